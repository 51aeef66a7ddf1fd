// SPDX-License-Identifier: MIT
// plughost render of IFF pictures that the tests make, against netpbm's ilbmtoppm as an
// independent reader (its PPM for the colours, its mask file for the transparency), the defects
// that it forgives, and the one-line reasons for files that it cannot render.
#include <gif_lib.h>

#include <gtest/gtest.h>
#include "encoders/gif_size.h"

#include <array>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>

#include "iff_writer.h"
#include "plughost_fixture.h"
#include "spread_bytes.h"

namespace {

using namespace plughost_fixture;

// A file that render refuses, and the reason its one line gives.
struct broken_file {
    const char *what;
    std::function<bytes()> make;
    std::string reason;
};

class iff_render : public plughost_test {
protected:
    // netpbm's rendering of the file: ilbmtoppm's PPM (raw or plain) with each sample scaled to
    // 0..255 and rounded, and the alpha of its mask file (white: transparent) where it writes one.
    bytes ilbmtoppm(const std::string &file) {
        const std::string ppm = path("netpbm.ppm"), mask = path("netpbm-mask.pbm");
        std::remove(mask.c_str());
        const std::string command = "ilbmtoppm -maskfile '" + mask + "' '" + file + "' > '" + ppm + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "ilbmtoppm failed on " << file << " (Debian: netpbm; the test command installs it)";
            return {};
        }
        const std::string text = read_text(ppm);
        std::istringstream header(text);
        std::string magic;
        unsigned width = 0, height = 0, most = 0;
        header >> magic >> width >> height >> most;
        std::vector<unsigned> samples;
        if (magic == "P3") {
            for (unsigned sample = 0; header >> sample;) {
                samples.push_back(sample);
            }
        } else {
            const std::size_t sample_bytes = most > 255 ? 2 : 1;
            for (auto at = static_cast<std::size_t>(header.tellg()) + 1; at + sample_bytes <= text.size(); at += sample_bytes) {
                samples.push_back(sample_bytes == 1
                                      ? static_cast<unsigned char>(text[at])
                                      : static_cast<unsigned char>(text[at]) << 8 | static_cast<unsigned char>(text[at + 1]));
            }
        }
        const std::string mask_text = fs::exists(mask) ? read_text(mask) : "";
        const std::size_t mask_row = (width + 7) / 8;
        bytes pixels;
        for (std::size_t i = 0; i + 2 < samples.size() && i / 3 < std::size_t{width} * height; i += 3) {
            for (int c = 0; c < 3; ++c) {
                pixels.push_back(static_cast<unsigned char>((samples[i + c] * 510 + most) / (2 * most)));
            }
            const std::size_t pixel = i / 3, x = pixel % width, y = pixel / width;
            bool opaque = true;
            if (!mask_text.empty()) {
                const unsigned char bits =
                    static_cast<unsigned char>(mask_text[mask_text.size() - mask_row * height + y * mask_row + x / 8]);
                opaque = ((bits >> (7 - x % 8)) & 1) != 0;
            }
            pixels.push_back(opaque ? 255 : 0);
        }
        return pixels;
    }

    // Renders `file` and compares it with `expected` (RGBA), or with ilbmtoppm's rendering of it.
    void expect_rendered(const std::string &name, const bytes &file, const std::vector<std::string> &options = {},
                         std::optional<bytes> expected = std::nullopt) {
        expect_rendered_telling(name, file, options, "", expected);
    }
    // The same for a picture of a LIST or CAT of others, telling how many and how to pick one.
    void expect_rendered_one_of(const std::string &name, const bytes &file, const std::vector<std::string> &options,
                                const std::string &told, const bytes &expected) {
        expect_rendered_telling(name, file, options, "plughost: note: " + path(name + ".iff") + ": " + told + "\n", expected);
    }
    // The same for a file whose `defect` render forgives, telling it in one warning line.
    void expect_forgiven(const std::string &name, const bytes &file, const std::string &defect,
                         std::optional<bytes> expected = std::nullopt) {
        expect_rendered_telling(name, file, {},
                                "plughost: warning: " + path(name + ".iff") + ": " + defect + " (--strict makes this an error)\n",
                                expected);
    }

    // Each file is refused with its reason in one line, and an output file already there is kept.
    template <typename Cases>
    void expect_refused(const Cases &cases, const std::vector<std::string> &options = {}) {
        for (const broken_file &each : cases) {
            write_bytes(path("broken.iff"), each.make());
            write_bytes(path("out.png"), {'k', 'e', 'e', 'p'});
            std::vector<std::string> words = {"render", path("broken.iff"), "-o", path("out.png")};
            words.insert(words.end(), options.begin(), options.end());
            const run_result result = run(words);
            EXPECT_EQ(result.err, "plughost: " + path("broken.iff") + ": " + each.reason + "\n") << each.what;
            EXPECT_EQ(result.status, 1) << each.what;
            EXPECT_EQ(read_text(path("out.png")), "keep") << each.what;
        }
    }

private:
    void expect_rendered_telling(const std::string &name, const bytes &file, const std::vector<std::string> &options,
                                 const std::string &told, std::optional<bytes> expected) {
        write_bytes(path(name + ".iff"), file);
        std::vector<std::string> words = {"render", path(name + ".iff"), "-o", path(name + ".png")};
        words.insert(words.end(), options.begin(), options.end());
        const run_result result = run(words);
        ASSERT_EQ(result.status, 0) << name << ": " << result;
        EXPECT_EQ(result.err, told) << name;
        const decoded_png ours = read_png_rgba(path(name + ".png"));
        const bytes theirs = expected ? *expected : ilbmtoppm(path(name + ".iff"));
        EXPECT_EQ(std::size_t{ours.width} * ours.height * 4, theirs.size()) << name;
        EXPECT_EQ(ours.pixels, theirs) << name;
    }
};

// A picture of `planes` planes whose values have runs, for ByteRun1, and noise, each value below `most`.
ilbm_plan picture_of(int planes, std::uint16_t width, std::uint16_t height, std::uint64_t most, std::uint32_t seed) {
    ilbm_plan plan;
    plan.width = width;
    plan.height = height;
    plan.planes = planes;
    const std::size_t pixels = std::size_t{width} * height;
    const bytes noise = spread_bytes(pixels * 4, seed);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t random = std::uint32_t{noise[4 * i]} | std::uint32_t{noise[4 * i + 1]} << 8 |
                                     std::uint32_t{noise[4 * i + 2]} << 16 | std::uint32_t{noise[4 * i + 3]} << 24;
        plan.pixels.push_back(static_cast<std::uint32_t>((i % 23 < 9 ? 1 : random) % most));
        plan.mask.push_back(noise[4 * i] >> 7);
    }
    return plan;
}

bytes colour_map_of(std::size_t colours, std::uint32_t seed) { return spread_bytes(3 * colours, seed); }

void append(bytes &to, const bytes &more) { to.insert(to.end(), more.begin(), more.end()); }

TEST_F(iff_render, gives_the_colour_indexed_pixels_and_transparency_that_ilbmtoppm_gives) {
    int made = 0;
    for (int planes = 1; planes <= 8; ++planes) {
        for (const int compression : {0, 1}) {
            for (const int masking : {0, 1, 2}) {
                // Some without a CMAP, for the grey ramp.
                const bool colour_map = (planes + masking) % 4 != 0;
                const auto width = static_cast<std::uint16_t>(1 + (planes * 13 + masking * 5 + compression * 3) % 41);
                ilbm_plan plan = picture_of(planes, width, 5, 1u << planes, static_cast<std::uint32_t>(planes * 7 + width));
                plan.compression = compression;
                plan.masking = masking;
                plan.transparent_colour = 1;
                if (colour_map) {
                    plan.colour_map = colour_map_of(std::size_t{1} << planes, static_cast<std::uint32_t>(planes));
                }
                expect_rendered("p" + std::to_string(planes) + "c" + std::to_string(compression) + "m" + std::to_string(masking),
                                build_ilbm(plan));
                ++made;
            }
        }
    }
    EXPECT_EQ(made, 48);
}

TEST_F(iff_render, gives_the_pixels_of_every_other_kind_of_ilbm_that_ilbmtoppm_gives) {
    struct kind {
        const char *name;
        std::function<ilbm_plan()> plan;
    };
    const auto with = [](ilbm_plan plan, std::function<void(ilbm_plan &)> change) {
        change(plan);
        return plan;
    };
    const kind kinds[] = {
        {"extra half-brite",
         [&] {
             return with(picture_of(6, 29, 4, 64, 11), [&](ilbm_plan &plan) {
                 plan.camg = 0x80;
                 plan.colour_map = colour_map_of(32, 12);
             });
         }},
        {"extra half-brite with a mask plane",
         [&] {
             return with(picture_of(6, 29, 4, 64, 13), [&](ilbm_plan &plan) {
                 plan.camg = 0x80;
                 plan.masking = 1;
                 plan.colour_map = colour_map_of(32, 14);
             });
         }},
        {"extra half-brite without a CMAP",
         [&] { return with(picture_of(6, 29, 4, 64, 53), [](ilbm_plan &plan) { plan.camg = 0x80; }); }},
        {"9 planes into a CMAP of 512 colours",
         [&] { return with(picture_of(9, 21, 3, 512, 15), [&](ilbm_plan &plan) { plan.colour_map = colour_map_of(512, 16); }); }},
        {"10 planes of grey", [&] { return picture_of(10, 19, 3, 1024, 17); }},
        {"16 planes of grey",
         [&] { return with(picture_of(16, 19, 3, 65536, 18), [](ilbm_plan &plan) { plan.compression = 1; }); }},
        {"deep 9", [&] { return picture_of(9, 23, 3, 512, 19); }},
        {"deep 12", [&] { return with(picture_of(12, 23, 3, 4096, 20), [](ilbm_plan &plan) { plan.compression = 1; }); }},
        {"deep 24", [&] { return with(picture_of(24, 33, 4, 1u << 24, 21), [](ilbm_plan &plan) { plan.compression = 1; }); }},
        {"deep 24 with a mask plane",
         [&] { return with(picture_of(24, 17, 3, 1u << 24, 22), [](ilbm_plan &plan) { plan.masking = 1; }); }},
        {"direct 5:6:5",
         [&] { return with(picture_of(16, 31, 3, 65536, 23), [](ilbm_plan &plan) {
                   plan.dcol = {{5, 6, 5}};
               }); }},
        {"direct 1:1:1 with a CMAP",
         [&] {
             return with(picture_of(3, 31, 3, 8, 24), [&](ilbm_plan &plan) {
                 plan.dcol = {{1, 1, 1}};
                 plan.colour_map = colour_map_of(8, 25);
             });
         }},
        {"direct 4:4:4", [&] { return with(picture_of(12, 31, 3, 4096, 26), [](ilbm_plan &plan) {
                                   plan.dcol = {{4, 4, 4}};
                               }); }},
        {"a colour map alone, 0 planes",
         [&] {
             return with(ilbm_plan{}, [&](ilbm_plan &plan) {
                 plan.planes = 0;
                 plan.colour_map = colour_map_of(7, 29);
                 plan.pixels = {0};
             });
         }},
        {"a colour map alone, 0 x 0 pixels",
         [&] {
             return with(ilbm_plan{}, [&](ilbm_plan &plan) {
                 plan.width = 0;
                 plan.height = 0;
                 plan.planes = 0;
                 plan.body = false;
                 plan.colour_map = colour_map_of(5, 57);
             });
         }},
        {"a colour map alone, no BODY",
         [&] {
             return with(ilbm_plan{}, [&](ilbm_plan &plan) {
                 plan.planes = 4;
                 plan.body = false;
                 plan.colour_map = colour_map_of(16, 30);
             });
         }},
        {"PBM",
         [&] {
             return with(picture_of(8, 12, 4, 200, 31), [&](ilbm_plan &plan) {
                 plan.form = "PBM ";
                 plan.colour_map = colour_map_of(200, 32);
             });
         }},
        {"PBM packed",
         [&] {
             return with(picture_of(8, 14, 4, 256, 33), [&](ilbm_plan &plan) {
                 plan.form = "PBM ";
                 plan.compression = 1;
                 plan.colour_map = colour_map_of(256, 34);
             });
         }},
    };
    for (const kind &each : kinds) {
        expect_rendered(each.name, build_ilbm(each.plan()));
    }
}

// RGBA of each pixel from rows of colours.
bytes opaque_pixels(const std::vector<std::array<unsigned char, 3>> &colours) {
    bytes pixels;
    for (const auto &colour : colours) {
        pixels.insert(pixels.end(), colour.begin(), colour.end());
        pixels.push_back(255);
    }
    return pixels;
}

// ilbmtoppm keeps the previous colour's low nibble where HAM6 modifies one (0x66 and blue 0xB give
// 0xB6) and starts each row from black; the display shows a 4-bit component as 17 times it
// (0xBB), and each row starts from the border colour, register 0.
TEST_F(iff_render, draws_hold_and_modify_as_the_display_showed_it) {
    ilbm_plan ham6;
    ham6.width = 6, ham6.height = 2, ham6.planes = 6, ham6.camg = 0x800, ham6.compression = 1;
    ham6.colour_map = colour_map_of(16, 58);
    std::copy_n(bytes{0x10, 0x20, 0x30, 0x66, 0x66, 0x66}.begin(), 6, ham6.colour_map.begin());
    // Control in the top 2 bits: 1 blue, 2 red, 3 green; 0 a register.
    ham6.pixels = {0x1B, 0x01, 0x1B, 0x23, 0x3F, 0x00, 0x20, 0x31, 0x10, 0x01, 0x38, 0x2F};
    expect_rendered("ham6", build_ilbm(ham6), {},
                    opaque_pixels({{0x10, 0x20, 0xBB},
                                   {0x66, 0x66, 0x66},
                                   {0x66, 0x66, 0xBB},
                                   {0x33, 0x66, 0xBB},
                                   {0x33, 0xFF, 0xBB},
                                   {0x10, 0x20, 0x30},
                                   {0x00, 0x20, 0x30},
                                   {0x00, 0x11, 0x30},
                                   {0x00, 0x11, 0x00},
                                   {0x66, 0x66, 0x66},
                                   {0x66, 0x88, 0x66},
                                   {0xFF, 0x88, 0x66}}));
    // HAM8: 6 bits replace the top of the 8-bit register, its low 2 bits stay.
    ilbm_plan ham8;
    ham8.width = 4, ham8.height = 1, ham8.planes = 8, ham8.camg = 0x800;
    ham8.colour_map = colour_map_of(64, 59);
    std::copy_n(bytes{0x13, 0x57, 0x9B, 0x66, 0x66, 0x66}.begin(), 6, ham8.colour_map.begin());
    ham8.pixels = {0x80 | 0x2A, 0x40 | 0x3F, 0x01, 0xC0 | 0x01};
    expect_rendered("ham8", build_ilbm(ham8), {},
                    opaque_pixels({{0xAB, 0x57, 0x9B}, {0xAB, 0x57, 0xFF}, {0x66, 0x66, 0x66}, {0x66, 0x06, 0x66}}));
    // HAM with 5 planes: the display reads the sixth as 0, so plane 5 alone is the control, over
    // 4 bits of data: a register, or blue (netpbm's reader takes planes 4 and 5 as the control).
    ilbm_plan ham5;
    ham5.width = 4, ham5.height = 1, ham5.planes = 5, ham5.camg = 0x800;
    ham5.colour_map = colour_map_of(16, 70);
    std::copy_n(bytes{0x12, 0x34, 0x56}.begin(), 3, ham5.colour_map.begin() + 3 * 3);
    std::copy_n(bytes{0x9A, 0xBC, 0xDE}.begin(), 3, ham5.colour_map.begin() + 3 * 15);
    ham5.pixels = {0x03, 0x1B, 0x0F, 0x10};
    expect_rendered("ham5", build_ilbm(ham5), {},
                    opaque_pixels({{0x12, 0x34, 0x56}, {0x12, 0x34, 0xBB}, {0x9A, 0xBC, 0xDE}, {0x9A, 0xBC, 0x00}}));
}

// No Amiga showed hold-and-modify of other plane counts than 5, 6 and 8: such a picture is drawn
// with its top 2 planes as the control, and told.
TEST_F(iff_render, draws_hold_and_modify_of_planes_that_no_amiga_had_with_a_warning) {
    ilbm_plan plan;
    plan.width = 3, plan.height = 1, plan.planes = 4, plan.camg = 0x800;
    plan.colour_map = colour_map_of(4, 71);
    std::copy_n(bytes{0x10, 0x20, 0x30}.begin(), 3, plan.colour_map.begin() + 3);
    plan.pixels = {0x1, 0x6, 0xB};  // register 1; blue 2 of 2 bits (0xAA); red 3 (0xFF)
    expect_forgiven("ham4", build_ilbm(plan),
                    "its CAMG asks for hold-and-modify of 4 planes, which no Amiga showed (it had 5, 6 or 8); drawn with its "
                    "top 2 planes as the control and the 2 below as the data",
                    opaque_pixels({{0x10, 0x20, 0x30}, {0x10, 0x20, 0xAA}, {0xFF, 0x20, 0xAA}}));
}

// ilbmtoppm takes the stored entries 32 to 63; the hardware has 32 registers and shows their halves.
TEST_F(iff_render, draws_extra_half_brite_as_halves_of_registers_0_to_31_whatever_the_map_holds) {
    ilbm_plan plan;
    plan.width = 64, plan.height = 1, plan.planes = 6, plan.camg = 0x80;
    plan.colour_map = colour_map_of(64, 60);
    std::vector<std::array<unsigned char, 3>> colours;
    for (std::uint32_t value = 0; value < 64; ++value) {
        plan.pixels.push_back(value);
        const std::size_t entry = 3 * (value % 32);
        const int shift = value < 32 ? 0 : 1;
        colours.push_back({static_cast<unsigned char>(plan.colour_map[entry] >> shift),
                           static_cast<unsigned char>(plan.colour_map[entry + 1] >> shift),
                           static_cast<unsigned char>(plan.colour_map[entry + 2] >> shift)});
    }
    expect_rendered("ehb64", build_ilbm(plan), {}, opaque_pixels(colours));
}

// Registers beyond a short colour map are those of a picture without one: the grey ramp, here
// 17 times the index for 4 planes. A pixel that uses one is told once; a map that holds all the
// colours the pixels use, and a transparent colour beyond it, are not.
TEST_F(iff_render, fills_a_short_colour_map_with_the_defaults_and_tells_the_first_pixel_that_uses_one) {
    ilbm_plan plan;
    plan.width = 4, plan.height = 2, plan.planes = 4, plan.masking = 2, plan.transparent_colour = 12;
    plan.colour_map = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    plan.pixels = {0, 12, 2, 9, 15, 1, 3, 12};
    expect_forgiven("short", build_ilbm(plan),
                    "pixel 3 of row 0 has colour index 9; its colour map holds 3 colours, and colours 3 to 15 are those of a "
                    "picture without one",
                    bytes{1,   2,   3,   255, 204, 204, 204, 0,   7,  8,  9,  255, 153, 153, 153, 255,  //
                          255, 255, 255, 255, 4,   5,   6,   255, 51, 51, 51, 255, 204, 204, 204, 0});
    write_bytes(path("kept.png"), {'k', 'e', 'e', 'p'});
    const run_result strict = run({"render", path("short.iff"), "-o", path("kept.png"), "--strict"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err.rfind("plughost: " + path("short.iff") + ": pixel 3 of row 0 has colour index 9;", 0), 0u) << strict;
    EXPECT_EQ(read_text(path("kept.png")), "keep");

    plan.pixels = {0, 12, 2, 1, 1, 1, 0, 12};
    expect_rendered("all-colours-given", build_ilbm(plan), {},
                    bytes{1, 2, 3, 255, 204, 204, 204, 0,   7, 8, 9, 255, 4,   5,   6,   255,  //
                          4, 5, 6, 255, 4,   5,   6,   255, 1, 2, 3, 255, 204, 204, 204, 0});
    // A PBM's byte reaches 256 registers: its defaults are the grey levels.
    ilbm_plan pbm;
    pbm.form = "PBM ", pbm.width = 2, pbm.planes = 8, pbm.colour_map = {9, 8, 7}, pbm.pixels = {0, 200};
    write_bytes(path("short-pbm.iff"), build_ilbm(pbm));
    const run_result chunky = run({"render", path("short-pbm.iff"), "-o", path("short-pbm.png")});
    EXPECT_NE(chunky.err.find(": pixel 1 of row 0 has colour index 200; its colour map holds 1 colour, and colours 1 to 255 "
                              "are those of a picture without one"),
              std::string::npos)
        << chunky;
    EXPECT_EQ(read_png_rgba(path("short-pbm.png")).pixels, (bytes{9, 8, 7, 255, 200, 200, 200, 255}));
    pbm.colour_map.clear();
    expect_rendered("pbm-without-a-map", build_ilbm(pbm), {}, bytes{0, 0, 0, 255, 200, 200, 200, 255});
}

// Too few planes to hold and modify: all three other readers draw them as colour indices.
TEST_F(iff_render, draws_hold_and_modify_of_one_plane_as_colour_indices_with_a_warning) {
    ilbm_plan plan = picture_of(1, 13, 3, 2, 61);
    plan.colour_map = colour_map_of(2, 62);
    write_bytes(path("indexed.iff"), build_ilbm(plan));
    const bytes indexed = ilbmtoppm(path("indexed.iff"));
    plan.camg = 0x800;
    expect_forgiven("ham1", build_ilbm(plan),
                    "its CAMG asks for hold-and-modify, which needs 3 planes or more; its 1 plane is drawn as colour indices",
                    indexed);
}

TEST_F(iff_render, makes_the_transparent_colour_of_a_pbm_picture_transparent) {
    // ilbmtoppm draws the colours, but leaves a PBM picture's transparent colour opaque; it reads
    // rows of an odd width without the pad byte that makes each row even, so this width is even.
    ilbm_plan plan = picture_of(8, 14, 4, 256, 47);
    plan.form = "PBM ";
    plan.masking = 2;
    plan.transparent_colour = 1;
    plan.colour_map = colour_map_of(256, 48);
    write_bytes(path("opaque.iff"), build_ilbm([&] {
                    ilbm_plan opaque = plan;
                    opaque.masking = 0;
                    return opaque;
                }()));
    bytes expected = ilbmtoppm(path("opaque.iff"));
    for (std::size_t i = 0; i < plan.pixels.size(); ++i) {
        expected[4 * i + 3] = plan.pixels[i] == 1 ? 0 : 255;
    }
    expect_rendered("pbm-transparent", build_ilbm(plan), {}, expected);
}

TEST_F(iff_render, reads_each_pbm_row_padded_to_an_even_length) {
    ilbm_plan plan = picture_of(8, 13, 3, 5, 49);
    plan.form = "PBM ";
    plan.compression = 1;
    plan.colour_map = colour_map_of(5, 50);
    bytes expected;
    for (const std::uint64_t value : plan.pixels) {
        expected.insert(expected.end(), plan.colour_map.begin() + 3 * value, plan.colour_map.begin() + 3 * value + 3);
        expected.push_back(255);
    }
    expect_rendered("pbm-odd-width", build_ilbm(plan), {}, expected);
}

TEST_F(iff_render, gives_the_runs_of_rgbn_and_rgb8_that_ilbmtoppm_gives) {
    // Runs within a row, across rows, of a byte's and a word's length, some see-through.
    const std::vector<colour_run> runs = {{1, 2, 3, false, 5},   {15, 0, 9, true, 7},    {4, 5, 6, false, 30},
                                          {7, 8, 9, false, 200}, {9, 9, 9, true, 1},     {2, 14, 6, false, 700},
                                          {3, 3, 3, false, 0},   {11, 12, 13, false, 57}};
    expect_rendered("rgbn", build_rgbn(50, 20, false, runs));
    std::vector<colour_run> wide = runs;
    for (colour_run &run : wide) {
        run.red = static_cast<unsigned char>(run.red * 17 + 3), run.green = static_cast<unsigned char>(run.green * 13);
        run.blue = static_cast<unsigned char>(255 - run.blue);
    }
    expect_rendered("rgb8", build_rgbn(50, 20, true, wide));
}

TEST_F(iff_render, renders_32_planes_as_red_green_blue_and_alpha) {
    // ilbmtoppm does not read these; the lowest 8 planes are red, then green, blue and alpha.
    const ilbm_plan plan = picture_of(32, 9, 2, std::uint64_t{1} << 32, 35);
    bytes expected;
    for (const std::uint64_t value : plan.pixels) {
        for (int c = 0; c < 4; ++c) {
            expected.push_back(static_cast<unsigned char>(value >> (8 * c)));
        }
    }
    expect_rendered("deep32", build_ilbm(plan), {}, expected);
}

// 16 bits a component, as netpbm's ppmtoilbm writes them: ilbmtoppm reads 48 planes as a PPM of
// 65535 levels, whose samples the PNG holds as they are; 64 planes add alpha (ilbmtoppm reads none).
TEST_F(iff_render, renders_48_and_64_planes_as_16_bits_a_sample) {
    if (target().windows) {
        // WIC takes 16-bit samples in the machine's order; Wine's PNG encoder writes them as they lie in memory.
        GTEST_SKIP() << "Wine's PNG encoder swaps the bytes of WIC's 16-bit samples";
    }
    for (const int planes : {48, 64}) {
        ilbm_plan plan;
        plan.width = 19, plan.height = 3, plan.planes = planes, plan.compression = 1;
        const std::size_t pixels = std::size_t{plan.width} * plan.height;
        const bytes noise = spread_bytes(8 * pixels, static_cast<std::uint32_t>(planes));
        bytes samples;  // red, green, blue (alpha), the high byte first
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint64_t value = 0;
            for (int c = 0; c < planes / 16; ++c) {
                // Runs of one colour for ByteRun1 between the noise.
                const std::size_t at = 8 * (i % 7 < 3 ? 0 : i) + 2 * static_cast<std::size_t>(c);
                const auto sample = static_cast<std::uint16_t>(noise[at] << 8 | noise[at + 1]);
                value |= std::uint64_t{sample} << (16 * c);
                samples.insert(samples.end(), {static_cast<unsigned char>(sample >> 8), static_cast<unsigned char>(sample)});
            }
            plan.pixels.push_back(value);
        }
        const std::string name = "deep" + std::to_string(planes);
        write_bytes(path(name + ".iff"), build_ilbm(plan));
        const run_result result = run({"render", path(name + ".iff"), "-o", path(name + ".png")});
        ASSERT_EQ(result.status, 0) << result;
        const decoded_png png = read_png(path(name + ".png"));
        EXPECT_EQ(png.bit_depth, 16) << name;
        EXPECT_EQ(png.colour_type, planes == 64 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB) << name;
        EXPECT_EQ(png.pixels, samples) << name;
        if (planes == 48) {
            const std::string ppm = path("netpbm.ppm");
            ASSERT_EQ(std::system(("ilbmtoppm '" + path(name + ".iff") + "' > '" + ppm + "' 2>/dev/null").c_str()), 0);
            const std::string text = read_text(ppm);
            const std::string header = "P6\n19 3\n65535\n";
            ASSERT_EQ(text.rfind(header, 0), 0u) << text.substr(0, 20);
            EXPECT_EQ(bytes(text.begin() + static_cast<std::ptrdiff_t>(header.size()), text.end()), samples);
        }
    }
}

// The same pixels at each setting; best makes the smallest file.
TEST_F(iff_render, compresses_as_asked_with_the_same_pixels) {
    ilbm_plan plan = picture_of(24, 200, 60, 1u << 24, 63);
    plan.compression = 1;
    write_bytes(path("deep.iff"), build_ilbm(plan));
    std::map<std::string, std::uintmax_t> sizes;
    bytes first_pixels;
    for (const std::string setting : {"fast", "default", "best"}) {
        const std::string png = path(setting + ".png");
        const run_result result = run({"render", path("deep.iff"), "-o", png, "--compression", setting});
        ASSERT_EQ(result.status, 0) << setting << ": " << result;
        const bytes pixels = read_png_rgba(png).pixels;
        if (first_pixels.empty()) {
            first_pixels = pixels;
        }
        EXPECT_EQ(pixels, first_pixels) << setting;
        sizes[setting] = fs::file_size(png);
    }
    EXPECT_LT(sizes["best"], sizes["default"]);
    EXPECT_LT(sizes["best"], sizes["fast"]);
    const run_result refused = run({"render", path("deep.iff"), "-o", path("x.png"), "--compression", "tiny"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "plughost: render: --compression tiny is none of fast, default and best\n");
}

// ACBM holds the lines of an ILBM plane after plane: the same picture either way, read in bands
// by seeking (this one of 2500 rows takes three), so not from a pipe.
TEST_F(iff_render, renders_acbm_as_the_same_picture_in_ilbm) {
    const auto same_as_ilbm = [&](const std::string &name, ilbm_plan plan) {
        write_bytes(path(name + "-ilbm.iff"), build_ilbm(plan));
        ASSERT_EQ(run({"render", path(name + "-ilbm.iff"), "-o", path(name + "-ilbm.png")}).status, 0) << name;
        plan.form = "ACBM";
        plan.compression = 0;
        expect_rendered(name, build_ilbm(plan), {}, read_png_rgba(path(name + "-ilbm.png")).pixels);
    };
    ilbm_plan tall = picture_of(8, 1020, 2500, 256, 64);
    tall.colour_map = colour_map_of(256, 65);
    same_as_ilbm("acbm-tall", tall);
    ilbm_plan ham = picture_of(6, 37, 5, 64, 66);
    ham.camg = 0x800, ham.masking = 1, ham.colour_map = colour_map_of(16, 67);
    same_as_ilbm("acbm-ham6-masked", ham);

    ilbm_plan small = picture_of(3, 20, 4, 8, 68);
    small.form = "ACBM";
    small.colour_map = colour_map_of(8, 69);
    write_bytes(path("acbm.iff"), build_ilbm(small));
    const run_result piped = run({"render", "-", "-o", path("piped.png")}, path("acbm.iff"));
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err,
              "plughost: standard input: its planes lie one after the other in its ABIT, which plughost reads out of their "
              "order: standard input or a pipe cannot be read so; give the file\n");
    small.compression = 1;
    write_bytes(path("packed.iff"), build_ilbm(small));
    EXPECT_EQ(run({"render", path("packed.iff"), "-o", path("packed.png")}).err,
              "plughost: " + path("packed.iff") + ": its compression 1; an ACBM picture is stored as it is (0)\n");
    small.compression = 0;
    bytes cut = build_ilbm(small);
    cut.resize(cut.size() - 3);
    write_bytes(path("cut.iff"), cut);
    EXPECT_EQ(run({"render", path("cut.iff"), "-o", path("cut.png")}).err,
              "plughost: " + path("cut.iff") + ": its ABIT has 45 bytes before the file ends; the picture needs 48\n");
}

TEST_F(iff_render, takes_the_last_colour_map_before_the_body) {
    const ilbm_plan plan = [] {
        ilbm_plan made = picture_of(2, 16, 2, 4, 36);
        made.colour_map = colour_map_of(4, 37);
        return made;
    }();
    const bytes file = build_ilbm(plan);
    const bytes other_map = colour_map_of(4, 38);
    const auto cmap_chunk = [&] {
        bytes chunk = {'C', 'M', 'A', 'P', 0, 0, 0, 12};
        chunk.insert(chunk.end(), other_map.begin(), other_map.end());
        return chunk;
    }();
    const auto inserted = [&](std::size_t at) {
        bytes copy = file;
        copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(at), cmap_chunk.begin(), cmap_chunk.end());
        copy[7] = static_cast<unsigned char>(copy[7] + cmap_chunk.size());
        return copy;
    };
    const std::size_t body = std::string(file.begin(), file.end()).find("BODY");
    expect_rendered("second-cmap-before-body", inserted(body));
    expect_rendered("cmap-after-body", inserted(file.size()));
}

TEST_F(iff_render, renders_a_picture_of_a_list_or_cat_picked_by_index) {
    ilbm_plan first = picture_of(3, 20, 3, 8, 39);
    first.colour_map = colour_map_of(8, 40);
    const bytes one = build_ilbm(first), two = build_rgbn(9, 4, true, {{10, 20, 30, false, 36}});
    write_bytes(path("one.iff"), one);
    write_bytes(path("two.iff"), two);
    const bytes first_pixels = ilbmtoppm(path("one.iff")), second_pixels = ilbmtoppm(path("two.iff"));
    for (const std::string id : {"LIST", "CAT "}) {
        const bytes container = build_container(id, {one, two});
        const std::string held = "its " + std::string(id == "LIST" ? "LIST" : "CAT") + " holds 2 pictures; this is picture ";
        expect_rendered_one_of("first", container, {}, held + "0, --index 0 to 1 picks one", first_pixels);
        expect_rendered_one_of("second", container, {"--index", "1"}, held + "1, --index 0 to 1 picks one", second_pixels);
        write_bytes(path("c.iff"), container);
        EXPECT_EQ(run({"render", path("c.iff"), "-o", path("c.png"), "--index", "2"}).err,
                  "plughost: " + path("c.iff") + ": its IFF " + (id == "LIST" ? "LIST" : "CAT") +
                      " holds 2 pictures; --index 2 is beyond them\n");
    }
    // Pictures in a LIST inside a CAT count, FORMs of other types do not; a picture alone is no news.
    const bytes other_form = build_form("TEXT", {});
    expect_rendered_one_of("nested", build_container("CAT ", {one, build_container("LIST", {two, other_form, one})}), {},
                           "its CAT holds 3 pictures; this is picture 0, --index 0 to 2 picks one", first_pixels);
    expect_rendered("alone", build_container("LIST", {one, other_form}), {}, first_pixels);
}

// A container whose size is off is drawn as its FORMs lie, with a warning for whichever picture
// is drawn (an error with --strict): short of its contents, or longer than the file. (A good one
// is drawn with a note alone: renders_a_picture_of_a_list_or_cat_picked_by_index.)
TEST_F(iff_render, tells_a_container_whose_size_is_off_whichever_picture_it_draws) {
    ilbm_plan first = picture_of(3, 20, 3, 8, 76);
    first.colour_map = colour_map_of(8, 77);
    const bytes one = build_ilbm(first), two = build_rgbn(9, 4, true, {{10, 20, 30, false, 36}});
    const bytes good = build_container("CAT ", {one, two});
    const std::uint32_t size = static_cast<std::uint32_t>(good.size() - 8);
    const auto with_size = [&](std::uint32_t claimed) {
        bytes file = good;
        for (int k = 0; k < 4; ++k) {
            file[4 + static_cast<std::size_t>(k)] = static_cast<unsigned char>(claimed >> (24 - 8 * k));
        }
        return file;
    };
    const std::string claims = "its CAT claims " + std::to_string(size - 4) + " bytes; ";
    const struct {
        bytes file;
        const char *index;
        std::string told;
    } cases[] = {
        {with_size(size - 4), "0", claims + "its contents run 4 bytes past that"},
        {with_size(size - 4), "1", claims + "its FORM runs 4 bytes past that"},
        {with_size(size + 6), "0", "its CAT claims " + std::to_string(size + 6) + " bytes; the file ends 6 bytes short of that"},
    };
    for (const auto &each : cases) {
        write_bytes(path("cat.iff"), each.file);
        const run_result result = run({"render", path("cat.iff"), "-o", path("cat.png"), "--index", each.index});
        EXPECT_EQ(result.status, 0) << result;
        EXPECT_EQ(result.err, "plughost: warning: " + path("cat.iff") + ": " + each.told + " (--strict makes this an error)\n")
            << each.index;
        EXPECT_EQ(run({"render", path("cat.iff"), "-o", path("cat.png"), "--index", each.index, "--strict"}).status, 1);
    }
}

// A CMYK chunk gives the colours of a picture without a CMAP, as netpbm converts them, and is
// told; where the file has a CMAP too, that is the colours, untold.
TEST_F(iff_render, takes_the_colours_of_a_cmyk_chunk_where_there_is_no_cmap) {
    ilbm_plan plan = picture_of(2, 9, 2, 4, 79);
    plan.more_chunks = {{"CMYK", {0, 0, 0, 0, 255, 0, 0, 0, 0, 128, 0, 64, 10, 20, 30, 40}}};
    expect_forgiven("cmyk", build_ilbm(plan),
                    "it has no CMAP; its colours are those of its CMYK chunk, converted as netpbm converts them");
    plan.colour_map = colour_map_of(4, 80);
    expect_rendered("cmyk-and-cmap", build_ilbm(plan));
}

// A file of a colour map alone, without a BMHD, is that colour map as one row, as with a BMHD; a
// PBM without a BODY says so, and where the colour map is.
TEST_F(iff_render, draws_a_colour_map_alone_and_says_what_a_file_without_a_body_lacks) {
    ilbm_plan map_only;
    map_only.colour_map = colour_map_of(3, 78);
    map_only.body = false;
    bytes file = build_ilbm(map_only);
    const std::size_t bmhd = std::string(file.begin(), file.end()).find("BMHD");
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(bmhd), file.begin() + static_cast<std::ptrdiff_t>(bmhd + 28));
    file[7] = static_cast<unsigned char>(file[7] - 28);
    bytes expected;
    for (std::size_t k = 0; k < 9; k += 3) {
        expected.insert(expected.end(), {map_only.colour_map[k], map_only.colour_map[k + 1], map_only.colour_map[k + 2], 255});
    }
    expect_rendered("map-without-bmhd", file, {}, expected);

    map_only.form = "PBM ";
    write_bytes(path("pbm-map.iff"), build_ilbm(map_only));
    EXPECT_EQ(run({"render", path("pbm-map.iff"), "-o", path("pbm-map.png")}).err,
              "plughost: " + path("pbm-map.iff") +
                  ": it has no BODY chunk, only a colour map, which plughost palette FILE.iff writes\n");
}

TEST_F(iff_render, forgives_the_defects_that_real_files_have_with_a_warning) {
    // A packed picture whose BODY has an odd size, so that the file ends in a pad byte.
    bytes good;
    std::uint32_t body_size = 0;
    for (std::uint16_t height = 3; height < 60 && body_size % 2 == 0; ++height) {
        ilbm_plan plan = picture_of(4, 21, height, 16, 41);
        plan.colour_map = colour_map_of(16, 42);
        plan.compression = 1;
        good = build_ilbm(plan);
        const std::size_t body = std::string(good.begin(), good.end()).find("BODY");
        body_size = std::uint32_t{good[body + 4]} << 24 | std::uint32_t{good[body + 5]} << 16 |
                    std::uint32_t{good[body + 6]} << 8 | good[body + 7];
    }
    ASSERT_EQ(body_size % 2, 1u);
    write_bytes(path("good.iff"), good);
    const bytes pixels = ilbmtoppm(path("good.iff"));
    const std::uint32_t form = static_cast<std::uint32_t>(good.size() - 8);
    const auto with_form_size = [&](bytes file, std::uint32_t size) {
        file[4] = static_cast<unsigned char>(size >> 24), file[5] = static_cast<unsigned char>(size >> 16);
        file[6] = static_cast<unsigned char>(size >> 8), file[7] = static_cast<unsigned char>(size);
        return file;
    };
    struct damage {
        const char *what;
        bytes file;
        std::string warning;
    };
    bytes trailing = good;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k', '!'});
    const damage damages[] = {
        {"a FORM that claims 2 bytes more than the file", with_form_size(good, form + 2),
         "its FORM claims " + std::to_string(form + 2) + " bytes; the file ends 2 bytes short of that"},
        // The BODY ends before its pad byte, one byte past the FORM's end.
        {"a FORM that claims 2 bytes too few", with_form_size(good, form - 2), "its BODY runs 1 byte past the end of its FORM"},
        {"bytes after the FORM", trailing, "5 bytes after its FORM are left over"},
    };
    for (const damage &each : damages) {
        write_bytes(path("damaged.iff"), each.file);
        const run_result result = run({"render", path("damaged.iff"), "-o", path("damaged.png")});
        EXPECT_EQ(result.status, 0) << each.what;
        EXPECT_EQ(result.err,
                  "plughost: warning: " + path("damaged.iff") + ": " + each.warning + " (--strict makes this an error)\n")
            << each.what;
        EXPECT_EQ(read_png_rgba(path("damaged.png")).pixels, pixels) << each.what;
        write_bytes(path("kept.png"), {'k', 'e', 'e', 'p'});
        const run_result strict = run({"render", path("damaged.iff"), "-o", path("kept.png"), "--strict"});
        EXPECT_EQ(strict.status, 1) << each.what;
        EXPECT_EQ(strict.err, "plughost: " + path("damaged.iff") + ": " + each.warning + " (--strict)\n") << each.what;
        EXPECT_EQ(read_text(path("kept.png")), "keep") << each.what;
    }
    write_bytes(path("unpadded.iff"), bytes(good.begin(), good.end() - 1));
    const run_result result = run({"render", path("unpadded.iff"), "-o", path("unpadded.png")});
    EXPECT_EQ(result.err, "plughost: warning: " + path("unpadded.iff") + ": its BODY of " + std::to_string(body_size) +
                              " bytes lacks its pad byte at the end of the file (--strict makes this an error)\n");
    EXPECT_EQ(read_png_rgba(path("unpadded.png")).pixels, pixels);
}

TEST_F(iff_render, makes_the_transparent_colour_transparent_in_the_palette) {
    ilbm_plan plan = picture_of(2, 9, 5, 4, 43);
    plan.masking = 2;
    plan.transparent_colour = 1;
    plan.colour_map = colour_map_of(4, 44);
    write_bytes(path("t.iff"), build_ilbm(plan));
    ASSERT_EQ(run({"render", path("t.iff"), "-o", path("t.png")}).status, 0);
    // An indexed PNG whose transparency table makes colour 1 see-through; the palette is all there.
    const decoded_png png = read_png(path("t.png"));
    EXPECT_EQ(png.palette.size(), 12u);
    EXPECT_NE(read_text(path("t.png")).find("tRNS"), std::string::npos);
}

TEST_F(iff_render, palette_writes_the_colour_map_of_a_picture_in_every_format) {
    ilbm_plan plan = picture_of(9, 8, 2, 300, 51);
    plan.colour_map = colour_map_of(300, 52);
    const bytes rgbn = build_rgbn(4, 1, false, {{1, 2, 3, false, 4}});
    write_bytes(path("list.iff"), build_container("LIST", {rgbn, build_ilbm(plan)}));
    ASSERT_EQ(run({"palette", path("list.iff"), "--index", "1", "-o", path("map.raw")}).status, 0);
    EXPECT_EQ(read_text(path("map.raw")), std::string(plan.colour_map.begin(), plan.colour_map.end()));
    ASSERT_EQ(run({"palette", path("list.iff"), "--index", "1", "-o", path("map.gpl")}).status, 0);
    EXPECT_EQ(read_text(path("map.gpl")).rfind("GIMP Palette\nName: colormap_triple24 " + path("list.iff") + "\n", 0), 0u);
    ASSERT_EQ(run({"palette", path("list.iff"), "--index", "1", "-o", path("map.png")}).status, 0);
    EXPECT_EQ(read_png(path("map.png")).width, 16u * 16);
    ASSERT_EQ(run({"palette", path("list.iff"), "--index", "1", "-o", path("map.pal")}).status, 0);
    EXPECT_EQ(read_text(path("map.pal")).rfind("JASC-PAL\r\n0100\r\n300\r\n", 0), 0u);
    // A colour table holds 256 colours: more are refused, and no file is left.
    const run_result too_many = run({"palette", path("list.iff"), "--index", "1", "-o", path("map.act")});
    EXPECT_EQ(too_many.status, 1);
    EXPECT_EQ(too_many.err,
              "plughost: " + path("list.iff") + ": a palette of 300 colours; a colour table (.act) holds at most 256\n");
    EXPECT_FALSE(fs::exists(path("map.act")));
    const run_result none = run({"palette", path("list.iff"), "-o", path("none.raw")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "plughost: " + path("list.iff") + ": its picture has no colour map (CMAP)\n");
    EXPECT_EQ(run({"palette", path("list.iff"), "--offset", "3"}).status, 2);
}

// Palettes that change from line to line. A 12-bit entry `0000 rrrr gggg bbbb` shows each
// component as 17 times its value (0xB as 0xBB), as the display did.
std::array<unsigned char, 3> shown_12_bits(std::uint16_t word) {
    return {static_cast<unsigned char>((word >> 8 & 0xF) * 17), static_cast<unsigned char>((word >> 4 & 0xF) * 17),
            static_cast<unsigned char>((word & 0xF) * 17)};
}
bytes words_of(const std::vector<std::uint16_t> &words) {
    bytes out;
    for (const std::uint16_t word : words) {
        out.insert(out.end(), {static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)});
    }
    return out;
}
// 16 registers: `reg` is `word`, the others black.
std::vector<std::uint16_t> sixteen_with(std::size_t reg, std::uint16_t word, std::size_t other = 0,
                                        std::uint16_t other_word = 0) {
    std::vector<std::uint16_t> registers(16, 0);
    registers[reg] = word;
    registers[other] = other_word;
    return registers;
}

// SHAM: a HAM6 picture's registers 0 to 15 anew on each line, before its pixels; each row starts
// from its own register 0. A laced picture's SHAM of half as many palettes has one for each two
// lines. CTBL: 16 registers a line of any picture of colour registers, drawn in RGB.
TEST_F(iff_render, draws_sham_and_ctbl_with_the_registers_of_each_line) {
    ilbm_plan ham;
    ham.width = 2, ham.height = 2, ham.planes = 6, ham.camg = 0x800;
    ham.colour_map = colour_map_of(16, 73);
    ham.pixels = {0x01, 0x1F, 0x01, 0x00};  // register 1, then blue 0xF; register 1, then register 0
    bytes sham = words_of({0});
    append(sham, words_of(sixteen_with(1, 0x123)));
    append(sham, words_of(sixteen_with(0, 0xF00, 1, 0x456)));
    ham.more_chunks = {{"SHAM", sham}};
    expect_rendered("sham", build_ilbm(ham), {},
                    opaque_pixels({{0x11, 0x22, 0x33}, {0x11, 0x22, 0xFF}, {0x44, 0x55, 0x66}, {0xFF, 0x00, 0x00}}));

    ilbm_plan laced = ham;
    laced.height = 4, laced.camg = 0x804;
    laced.pixels = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    const auto first = shown_12_bits(0x123), second = shown_12_bits(0x456);
    expect_rendered("sham-laced", build_ilbm(laced), {},
                    opaque_pixels({first, first, first, first, second, second, second, second}));

    ilbm_plan hires;
    hires.width = 3, hires.height = 2, hires.planes = 4;
    hires.colour_map = colour_map_of(16, 74);
    hires.pixels = {2, 3, 0, 2, 3, 0};
    bytes ctbl = words_of(sixteen_with(2, 0x0F0, 3, 0x00F));
    append(ctbl, words_of(sixteen_with(2, 0xABC, 3, 0x789)));
    hires.more_chunks = {{"CTBL", ctbl}};
    const bytes hires_pixels = opaque_pixels(
        {shown_12_bits(0x0F0), shown_12_bits(0x00F), {0, 0, 0}, shown_12_bits(0xABC), shown_12_bits(0x789), {0, 0, 0}});
    expect_rendered("ctbl", build_ilbm(hires), {}, hires_pixels);
    // Without a CMAP the registers start as grey levels, which have no defaults to tell.
    ilbm_plan grey = hires;
    grey.colour_map.clear();
    expect_rendered("ctbl-grey", build_ilbm(grey), {}, hires_pixels);

    // A SHAM short of the lines: the lines after its palettes keep the last, and are told.
    ham.more_chunks = {{"SHAM", bytes(sham.begin(), sham.end() - 32)}};
    expect_forgiven("sham-short", build_ilbm(ham),
                    "its SHAM has 1 of the 2 palettes of its lines; the lines after them keep the last",
                    opaque_pixels({first, {0x11, 0x22, 0xFF}, first, {0x00, 0x00, 0x00}}));
    // Colour cycling cannot follow registers that change from line to line.
    hires.more_chunks.push_back({"CRNG", {0, 0, 0x10, 0, 0, 1, 0, 3}});
    write_bytes(path("ctbl-cycled.iff"), build_ilbm(hires));
    EXPECT_EQ(run({"render", path("ctbl-cycled.iff"), "--cycle", "-o", path("ctbl-cycled.gif")}).err,
              "plughost: " + path("ctbl-cycled.iff") +
                  ": its palette changes from line to line (its CTBL), which --cycle does not animate; render it without "
                  "--cycle\n");
}

// PCHG's changes of 12 bits, its header's worked example: from line -1 (above the picture, so
// before row 0) register 0 blue; on line 1 register 1 red and register 17 (the second group)
// green; on line 3 register 1 black. The same changes packed with a Huffman code of PCHG's tree
// form give the same picture, and so do changes of 24 bits (register, alpha, red, blue, green).
TEST_F(iff_render, draws_pchg_changes_from_their_line_on_stored_packed_or_of_24_bits) {
    ilbm_plan plan;
    plan.width = 3, plan.height = 4, plan.planes = 5;
    plan.colour_map = colour_map_of(32, 75);
    plan.pixels = {0, 1, 17, 0, 1, 17, 0, 1, 17, 0, 1, 17};
    const std::array<unsigned char, 3> one{plan.colour_map[3], plan.colour_map[4], plan.colour_map[5]};
    const std::array<unsigned char, 3> seventeen{plan.colour_map[51], plan.colour_map[52], plan.colour_map[53]};
    const std::array<unsigned char, 3> blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
    const bytes expected = opaque_pixels({blue, one, seventeen, blue, red, green, blue, red, green, blue, black, green});
    const bytes header{0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x05, 0x00, 0x03,
                       0x00, 0x00, 0x00, 0x11, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04};
    const bytes changes{0xA8, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0x01,
                        0x01, 0x1F, 0x00, 0x10, 0xF0, 0x01, 0x00, 0x10, 0x00};
    bytes stored = header;
    append(stored, changes);
    plan.more_chunks = {{"PCHG", stored}};
    expect_rendered("pchg", build_ilbm(plan), {}, expected);

    // A tree of one symbol a level: code 1 for the first, 01 for the second, ..., six 0s for
    // the last, whose leaf is the word before the deepest node (bit 8 set).
    const bytes symbols{0x00, 0x01, 0x10, 0xA8, 0x0F, 0x1F, 0xF0};
    const bytes tree = words_of({0x01F0, 0x001F, 0x000F, 0x00A8, 0x0010, 0x0001, 0x0000});
    std::vector<bool> bits;
    for (const unsigned char byte : changes) {
        const auto level = static_cast<std::size_t>(std::find(symbols.begin(), symbols.end(), byte) - symbols.begin());
        bits.insert(bits.end(), level, false);
        if (level < symbols.size() - 1) {
            bits.push_back(true);
        }
    }
    bytes packed = header;
    packed[1] = 1;  // Huffman
    append(packed, {0, 0, 0, static_cast<unsigned char>(tree.size()), 0, 0, 0, static_cast<unsigned char>(changes.size())});
    append(packed, tree);
    for (std::size_t k = 0; k < bits.size(); k += 8) {
        unsigned char byte = 0;
        for (std::size_t b = 0; b < 8; ++b) {
            byte = static_cast<unsigned char>(byte << 1 | (k + b < bits.size() && bits[k + b] ? 1 : 0));
        }
        packed.push_back(byte);
    }
    plan.more_chunks = {{"PCHG", packed}};
    expect_rendered("pchg-packed", build_ilbm(plan), {}, expected);

    bytes wide = header;
    wide[3] = 2;  // 24-bit changes
    append(wide, {0xA8, 0x00, 0x00, 0x00});
    append(wide, {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00});
    append(wide, {0x00, 0x02, 0x00, 0x01, 0x80, 0xFF, 0x00, 0x00, 0x00, 0x11, 0x80, 0x00, 0x00, 0xFF});
    append(wide, {0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    plan.more_chunks = {{"PCHG", wide}};
    expect_rendered("pchg-24-bits", build_ilbm(plan), {}, expected);
}

// Vertical words (ILBM compression 2): a VDAT chunk, its word K (2 + the count of command bytes),
// the command bytes and the data words, with IFF's pad byte after an odd length where `padded`.
bytes vdat_chunk(const bytes &commands, const bytes &data, bool padded = true) {
    bytes contents{static_cast<unsigned char>((commands.size() + 2) >> 8), static_cast<unsigned char>(commands.size() + 2)};
    append(contents, commands);
    append(contents, data);
    const std::size_t length = contents.size();
    bytes chunk{'V', 'D', 'A', 'T', 0, 0, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    append(chunk, contents);
    if (padded && length % 2 == 1) {
        chunk.push_back(0);
    }
    return chunk;
}

// The words of a plane fill it a column of 16 pixels at a time, top to bottom, then the next
// column to the right; plane 0 comes first. Two planes of 32 x 3 pixels, with every command:
// plane 0 is the worked example of the format's description (a run of 3 from a command byte, 2
// words as they are from a negative one, a counted run of 1 from command 1), plane 1 six counted
// words as they are (command 0). Both VDATs have an odd length, which the Atari ST's writers
// leave unpadded and IFF pads: either is read.
TEST_F(iff_render, draws_vertical_words_a_column_at_a_time_with_or_without_pad_bytes) {
    const std::uint16_t words[2][2][3] = {{{0xAAAA, 0xAAAA, 0xAAAA}, {0x1234, 0x5678, 0xFFFF}},
                                          {{0x8000, 0x4000, 0x2000}, {0x1000, 0x0800, 0x0400}}};  // [plane][column][row]
    ilbm_plan plan;
    plan.width = 32, plan.height = 3, plan.planes = 2, plan.compression = 2;
    plan.colour_map = colour_map_of(4, 72);
    std::vector<std::array<unsigned char, 3>> colours;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::size_t value = 0;
            for (int plane = 0; plane < 2; ++plane) {
                value |= std::size_t{(words[plane][x / 16][y] >> (15 - x % 16)) & 1u} << plane;
            }
            colours.push_back({plan.colour_map[3 * value], plan.colour_map[3 * value + 1], plan.colour_map[3 * value + 2]});
        }
    }
    for (const bool padded : {true, false}) {
        plan.body_bytes = vdat_chunk({0x03, 0xFE, 0x01}, {0xAA, 0xAA, 0x12, 0x34, 0x56, 0x78, 0x00, 0x01, 0xFF, 0xFF}, padded);
        append(*plan.body_bytes,
               vdat_chunk({0x00}, {0x00, 0x06, 0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00, 0x08, 0x00, 0x04, 0x00}, padded));
        expect_rendered(padded ? "vdat-padded" : "vdat-unpadded", build_ilbm(plan), {}, opaque_pixels(colours));
    }
}

// The descriptions do not say whether a picture with a mask plane has a VDAT for it: where it
// has, that is the mask; where the BODY ends after the planes, every pixel is opaque, and told.
TEST_F(iff_render, takes_the_mask_plane_of_vertical_words_from_a_further_vdat_or_draws_opaque) {
    ilbm_plan plan;
    plan.width = 16, plan.height = 2, plan.planes = 1, plan.compression = 2, plan.masking = 1;
    plan.colour_map = {0, 0, 0, 255, 255, 255};
    plan.body_bytes = vdat_chunk({0x02}, {0xFF, 0x00});  // white on the left half of both rows
    const bytes plane_only = build_ilbm(plan);
    append(*plan.body_bytes, vdat_chunk({0x02}, {0x0F, 0xFF}));  // opaque from pixel 4 on
    bytes expected;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; ++x) {
            const unsigned char level = x < 8 ? 255 : 0;
            expected.insert(expected.end(), {level, level, level, static_cast<unsigned char>(x < 4 ? 0 : 255)});
        }
    }
    expect_rendered("vdat-masked", build_ilbm(plan), {}, expected);

    for (std::size_t k = 3; k < expected.size(); k += 4) {
        expected[k] = 255;
    }
    expect_forgiven("vdat-no-mask", plane_only,
                    "its BODY has no VDAT for its mask plane (BMHD masking 1); every pixel is drawn opaque", expected);
}

// FORM DEEP: a DGBL (the display's width and height, the compression, the aspect), a DPEL (each
// element's type and bits: 1 red, 2 green, 3 blue, 4 alpha, 5 yellow, 6 cyan, 7 magenta, 8
// black, 10 a Z-buffer), then the pixels in a DBOD.
bytes deep_globals(std::uint16_t width, std::uint16_t height, std::uint16_t compression) {
    return {static_cast<unsigned char>(width >> 8),
            static_cast<unsigned char>(width),
            static_cast<unsigned char>(height >> 8),
            static_cast<unsigned char>(height),
            static_cast<unsigned char>(compression >> 8),
            static_cast<unsigned char>(compression),
            1,
            1};
}
bytes deep_elements(const std::vector<std::pair<std::uint16_t, std::uint16_t>> &type_and_bits) {
    bytes out{0, 0, 0, static_cast<unsigned char>(type_and_bits.size())};
    for (const auto &[type, bits] : type_and_bits) {
        append(out, words_of({type, bits}));
    }
    return out;
}
bytes deep_file(std::uint16_t width, std::uint16_t height, std::uint16_t compression,
                const std::vector<std::pair<std::uint16_t, std::uint16_t>> &elements, const bytes &body,
                std::vector<std::pair<std::string, bytes>> more = {}, const std::string &type = "DEEP") {
    more.insert(more.begin(), {{"DGBL", deep_globals(width, height, compression)}, {"DPEL", deep_elements(elements)}});
    more.emplace_back("DBOD", body);
    return build_form(type, more);
}
bytes rgba_of(const std::vector<std::array<unsigned char, 4>> &pixels) {
    bytes out;
    for (const auto &pixel : pixels) {
        out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}
const std::vector<std::pair<std::uint16_t, std::uint16_t>> rgb_elements = {{1, 8}, {2, 8}, {3, 8}};
const std::vector<std::pair<std::uint16_t, std::uint16_t>> rgba_elements = {{1, 8}, {2, 8}, {3, 8}, {4, 8}};

// Stored pixels; runs of whole pixels that cross rows (a control byte c: c + 1 pixels as they
// are, or one pixel 1 - c times, -128 making 129 as most readers take it); 4-bit codes through
// a TVDC's deltas (the description's worked example in red), each line from a sum of 0 and a
// whole byte; elements of fewer bits than a byte, packed from the high bit on; inks.
TEST_F(iff_render, draws_deep_pixels_stored_in_runs_or_as_deltas_of_any_elements) {
    const bytes noise = spread_bytes(18, 90);
    bytes stored;
    for (std::size_t k = 0; k < 18; k += 3) {
        stored.insert(stored.end(), {noise[k], noise[k + 1], noise[k + 2], 255});
    }
    expect_rendered("deep-stored", deep_file(3, 2, 0, rgb_elements, noise), {}, stored);

    const bytes a{1, 2, 3, 4}, b{5, 6, 7, 8}, c{9, 10, 11, 12}, d{13, 14, 15, 16}, e{17, 18, 19, 20};
    bytes runs{2};
    for (const bytes &pixel : {a, b, c}) {
        append(runs, pixel);
    }
    runs.push_back(0xFD);  // 4 of d, from row 0 into row 1
    append(runs, d);
    runs.push_back(0x80);  // 129 of e, of which the picture takes 8
    append(runs, e);
    bytes expected_runs;
    for (const bytes *pixel : {&a, &b, &c, &d, &d, &d, &d, &e, &e, &e, &e, &e, &e, &e, &e}) {
        append(expected_runs, *pixel);
    }
    expect_rendered("deep-runs", deep_file(5, 3, 1, rgba_elements, runs), {}, expected_runs);

    // Deltas 0 (a run of the next code + 1), +1, +2, -1, and 0x0100: adds 0, and is no run.
    const bytes table = words_of({0, 1, 2, 0xFFFF, 0x0100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const bytes row{0x21, 0x02, 0x30, /* green */ 0x33, 0x41, 0x12, /* blue */ 0x05};
    bytes deltas = row;
    append(deltas, row);
    const bytes row_pixels =
        rgba_of({{2, 255, 0, 255}, {3, 254, 0, 255}, {3, 254, 0, 255}, {3, 255, 0, 255}, {3, 0, 0, 255}, {2, 2, 0, 255}});
    bytes expected_deltas = row_pixels;
    append(expected_deltas, row_pixels);
    expect_rendered("deep-deltas", deep_file(6, 2, 5, rgb_elements, deltas, {{"TVDC", table}}), {}, expected_deltas);

    // 5:6:5 in two bytes; 8:8:8:4 in four, the alpha in the high half of the last.
    expect_rendered("deep-565", deep_file(4, 1, 0, {{1, 5}, {2, 6}, {3, 5}}, {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0x84, 0x10}),
                    {}, rgba_of({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {132, 130, 132, 255}}));
    expect_rendered("deep-4-bit-alpha",
                    deep_file(3, 1, 0, {{1, 8}, {2, 8}, {3, 8}, {4, 4}}, {9, 8, 7, 0x80, 9, 8, 7, 0xF0, 9, 8, 7, 0x0F}), {},
                    rgba_of({{9, 8, 7, 136}, {9, 8, 7, 255}, {9, 8, 7, 0}}));

    const auto light = [](unsigned ink, unsigned black) {
        return static_cast<unsigned char>(255 - std::min(ink * (255 - black) / 255 + black, 255u));
    };
    expect_rendered("deep-inks",
                    deep_file(3, 1, 0, {{6, 8}, {7, 8}, {5, 8}, {8, 8}}, {255, 0, 0, 0, 0, 0, 0, 255, 100, 50, 25, 10}), {},
                    rgba_of({{0, 255, 255, 255}, {0, 0, 0, 255}, {light(100, 10), light(50, 10), light(25, 10), 255}}));

    // TVPaint's own name for the form; the elements render cannot show are told.
    expect_forgiven(
        "tvpp-z-buffer",
        deep_file(2, 1, 0, {{1, 8}, {10, 8}, {2, 8}, {42, 8}, {3, 8}}, {1, 99, 2, 99, 3, 4, 99, 5, 99, 6}, {}, "TVPP"),
        "its pixels' Z-buffer, one of type 42 elements are not shown", rgba_of({{1, 2, 3, 255}, {4, 5, 6, 255}}));
}

// Each DBOD covers the DLOC's rectangle before it (a DLOC stays in force), cut to the display;
// the DBODs up to the first DCHG make the picture, the rest uncovered and transparent. A picture
// covered whole without alpha is written as red, green and blue alone.
TEST_F(iff_render, places_deep_bodies_by_their_dlocs_up_to_the_first_frame_change) {
    const auto location = [](std::uint16_t w, std::uint16_t h, std::int16_t x, std::int16_t y) {
        return words_of({w, h, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
    };
    const bytes file = build_form("DEEP", {{"DGBL", deep_globals(4, 3, 0)},
                                           {"DPEL", deep_elements(rgb_elements)},
                                           {"DLOC", location(2, 2, -1, -1)},
                                           {"DBOD", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
                                           {"DLOC", location(3, 1, 2, 2)},
                                           {"DBOD", {5, 5, 5, 6, 6, 6, 7, 7, 7}},
                                           {"DBOD", {8, 8, 8, 9, 9, 9, 10, 10, 10}},
                                           {"DCHG", {0, 0, 0, 100}},
                                           {"DLOC", location(4, 3, 0, 0)},
                                           {"DBOD", bytes(36, 200)}});
    const std::array<unsigned char, 4> none{0, 0, 0, 0};
    expect_rendered(
        "deep-placed", file, {},
        rgba_of({{4, 4, 4, 255}, none, none, none, none, none, none, none, none, none, {8, 8, 8, 255}, {9, 9, 9, 255}}));
    EXPECT_EQ(read_png_rgba(path("deep-placed.png")).colour_type, 6);
    expect_rendered("deep-whole", deep_file(1, 1, 0, rgb_elements, {1, 2, 3}), {}, rgba_of({{1, 2, 3, 255}}));
    EXPECT_EQ(read_png_rgba(path("deep-whole.png")).colour_type, 2);
}

TEST_F(iff_render, refuses_the_deep_pictures_it_cannot_render_in_one_line) {
    const auto deep = [](std::uint16_t compression, std::vector<std::pair<std::uint16_t, std::uint16_t>> elements, bytes body,
                         std::vector<std::pair<std::string, bytes>> more = {}) {
        return [=] { return deep_file(3, 2, compression, elements, body, more); };
    };
    const bytes table = words_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    const broken_file cases[] = {
        {"no DGBL",
         [] {
             return build_form("DEEP", {{"DPEL", deep_elements(rgb_elements)}, {"DBOD", bytes(18)}});
         },
         "it has no DGBL chunk before its DBOD"},
        {"no DPEL",
         [] {
             return build_form("DEEP", {{"DGBL", deep_globals(3, 2, 0)}, {"DBOD", bytes(18)}});
         },
         "it has no DPEL chunk before its DBOD"},
        {"no DBOD",
         [] {
             return build_form("DEEP", {{"DGBL", deep_globals(3, 2, 0)}, {"DPEL", deep_elements(rgb_elements)}});
         },
         "it has no DBOD chunk"},
        {"a display of no pixels", [] { return deep_file(0, 2, 0, rgb_elements, {}); }, "its display is 0 x 2 pixels"},
        {"a display over the limit", [] { return deep_file(4097, 4096, 0, rgb_elements, {}); },
         "its display of 4097 x 4096 pixels is larger than the 16777216 (4096 x 4096) that plughost renders of a FORM DEEP"},
        {"Huffman", deep(2, rgb_elements, bytes(18)),
         "its compression 2 (Huffman) has no public description; plughost reads 0 (none), 1 (run length) and 5 (TVDC)"},
        {"JPEG", deep(4, rgb_elements, bytes(18)),
         "its compression 4 (JPEG) has no public description; plughost reads 0 (none), 1 (run length) and 5 (TVDC)"},
        {"a compression of no description", deep(0x0101, rgb_elements, bytes(18)),
         "its compression 257 is none of 0 (none), 1 (run length) and 5 (TVDC)"},
        {"deltas without their table", deep(5, rgb_elements, bytes(18)), "it has no TVDC chunk before its DBOD"},
        {"deltas of 4-bit elements", deep(5, {{1, 4}, {2, 4}, {3, 8}}, bytes(18), {{"TVDC", table}}),
         "its compression 5 (TVDC) makes samples of 8 bits, and its DPEL has elements of other sizes"},
        {"no colours", deep(0, {{10, 8}, {4, 8}}, bytes(18)),
         "its pixels have neither red, green and blue elements nor cyan, magenta and yellow ones"},
        {"an element of 17 bits", deep(0, {{1, 17}, {2, 8}, {3, 8}}, bytes(30)),
         "its DPEL's element 0 has 17 bits; plughost reads 1 to 16"},
        {"a DPEL that lists more than it has",
         [] {
             bytes elements = deep_elements(rgb_elements);
             elements[3] = 5;
             return build_form("DEEP", {{"DGBL", deep_globals(3, 2, 0)}, {"DPEL", elements}, {"DBOD", bytes(18)}});
         },
         "its DPEL lists 5 elements; plughost reads 1 to 3 in its 16 bytes"},
        {"a stored DBOD too short", deep(0, rgb_elements, bytes(17)), "its DBOD holds 17 bytes; the picture needs 18"},
        {"runs that end inside the picture", deep(1, rgb_elements, {0x05, 1, 2, 3, 4, 5, 6, 7}),
         "its DBOD ends inside row 0 of the picture (after 8 bytes)"},
    };
    expect_refused(cases);
}

// A file that ends inside its BODY, cut short as by a download that stopped: the rows it holds
// are drawn and the rest transparent, with one warning naming the first missing row; --strict
// refuses it as before. (A file cut inside row 0, or whose planes lie one after the other, is
// refused in any case: the refusals below.)
TEST_F(iff_render, draws_the_rows_that_a_cut_file_holds_and_the_rest_transparent) {
    ilbm_plan plan;
    plan.width = 32, plan.height = 5, plan.planes = 3;
    plan.colour_map = colour_map_of(8, 60);
    bytes expected;
    for (std::uint32_t row = 0; row < 5; ++row) {
        for (int x = 0; x < 32; ++x) {
            plan.pixels.push_back(row + 1);
            for (int c = 0; c < 3; ++c) {
                expected.push_back(row < 3 ? plan.colour_map[3 * (row + 1) + static_cast<std::size_t>(c)] : 0);
            }
            expected.push_back(row < 3 ? 255 : 0);
        }
    }
    const auto cut = [](const bytes &file, const std::string &chunk, std::size_t kept) {
        const std::size_t at = std::string(file.begin(), file.end()).find(chunk) + 8;
        const std::uint32_t size = std::uint32_t{file[at - 2]} << 8 | file[at - 1];
        return std::make_pair(bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at + kept)), size);
    };
    // A row of one colour is 3 lines of 4 bytes, or packed of one run of 2 bytes each.
    for (const int compression : {0, 1}) {
        plan.compression = compression;
        const std::size_t kept = (compression == 0 ? 12 : 6) * 3 + 1;
        const auto [file, size] = cut(build_ilbm(plan), "BODY", kept);
        const std::string name = compression == 0 ? "cut-stored" : "cut-byterun1";
        expect_forgiven(name, file,
                        "its BODY of " + std::to_string(size) + " bytes ends inside row 3 of the picture (after " +
                            std::to_string(kept) + " bytes, where the file ends); its 2 rows from there on are transparent",
                        expected);
        const run_result strict = run({"render", path(name + ".iff"), "-o", path(name + "-strict.png"), "--strict"});
        EXPECT_EQ(strict.status, 1) << name;
        EXPECT_EQ(strict.err, "plughost: " + path(name + ".iff") + ": " +
                                  (compression == 0 ? "its BODY has 37 bytes before the file ends; the picture needs 60"
                                                    : "its BODY ends inside row 3 of the picture (after 19 bytes)") +
                                  "\n")
            << name;
    }

    const auto [runs, runs_size] =
        cut(build_rgbn(4, 3, false, {{1, 2, 3, false, 4}, {4, 5, 6, false, 4}, {7, 8, 9, false, 4}}), "BODY", 5);
    bytes expected_runs;
    for (const unsigned char level : {1, 4}) {
        for (int x = 0; x < 4; ++x) {
            expected_runs.insert(expected_runs.end(),
                                 {static_cast<unsigned char>(level * 17), static_cast<unsigned char>((level + 1) * 17),
                                  static_cast<unsigned char>((level + 2) * 17), 255});
        }
    }
    expected_runs.resize(expected_runs.size() + 16, 0);
    expect_forgiven("cut-rgbn", runs,
                    "its BODY of " + std::to_string(runs_size) +
                        " bytes ends inside row 2 of the picture (after 5 bytes, where the file ends); that row is transparent",
                    expected_runs);

    const bytes noise = spread_bytes(27, 61);
    const auto [deep, deep_size] = cut(deep_file(3, 3, 0, rgb_elements, noise), "DBOD", 20);
    bytes expected_deep(36, 0);
    for (std::size_t pixel = 0; pixel < 6; ++pixel) {
        std::copy_n(&noise[3 * pixel], 3, &expected_deep[4 * pixel]);
        expected_deep[4 * pixel + 3] = 255;
    }
    expect_forgiven("cut-deep", deep,
                    "its DBOD of " + std::to_string(deep_size) +
                        " bytes ends inside row 2 of the picture (after 20 bytes, where the file ends); that row is transparent",
                    expected_deep);
}

TEST_F(iff_render, refuses_what_it_cannot_render_in_one_line) {
    ilbm_plan good = picture_of(3, 20, 5, 8, 45);
    good.colour_map = colour_map_of(8, 46);
    good.compression = 1;
    const bytes file = build_ilbm(good);
    const auto changed = [&](std::function<void(ilbm_plan &)> change) {
        return [=] {
            ilbm_plan plan = good;
            change(plan);
            return build_ilbm(plan);
        };
    };
    const auto patched = [&](std::size_t at, std::vector<unsigned char> with) {
        return [=] {
            bytes copy = file;
            std::copy(with.begin(), with.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
            return copy;
        };
    };
    const std::size_t body = std::string(file.begin(), file.end()).find("BODY");
    const std::uint32_t body_size = std::uint32_t{file[body + 6]} << 8 | file[body + 7];
    const broken_file cases[] = {
        {"a text file",
         [] {
             return bytes{'h', 'e', 'l', 'l', 'o'};
         },
         "not an IFF picture (it starts with 68 65 6C 6C)"},
        {"an empty file", [] { return bytes{}; }, "not an IFF picture (an empty file)"},
        {"a header cut short", [] { return bytes{'F', 'O', 'R', 'M', 0, 0}; },
         "not an IFF picture (its FORM header ends after 6 bytes of 12)"},
        {"another FORM", patched(8, {'8', 'S', 'V', 'X'}),
         "an IFF FORM of type 8SVX, which is no picture (ILBM, ACBM, PBM, RGBN, RGB8, DEEP, TVPP or ANIM)"},
        {"a LIST without pictures", [] { return build_container("LIST", {}); },
         "its IFF LIST holds no picture (ILBM, ACBM, PBM, RGBN, RGB8, DEEP, TVPP or ANIM)"},
        {"a stored BODY cut short",
         [&] {
             ilbm_plan plan = good;
             plan.compression = 0;
             const bytes stored = build_ilbm(plan);
             return bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(body + 8 + 6));
         },
         "its BODY has 6 bytes before the file ends; the picture needs 60"},
        {"a BODY that ends inside the picture", patched(body + 4, {0, 0, 0, 6}),
         "its BODY ends inside row 0 of the picture (after 6 bytes)"},
        {"a ByteRun1 run past its line", patched(body + 8, {0x83}),
         "its ByteRun1 data runs past the end of a line in row 0 (126 bytes where 4 are left)"},
        {"neither BODY nor CMAP", changed([](ilbm_plan &plan) {
             plan.body = false;
             plan.colour_map.clear();
         }),
         "it has no BODY and no colour map (CMAP)"},
        {"a huge picture claimed", patched(20, {0xFF, 0xFF, 0xFF, 0xFF}),
         "a picture of 65535 x 65535 pixels; plughost renders at most 268435456 (16384 x 16384)"},
        {"16384 x 16384 pixels in a small BODY", patched(20, {0x40, 0x00, 0x40, 0x00}),
         "its BODY holds " + std::to_string(body_size) + " bytes; the picture needs at least " +
             std::to_string(std::uint64_t{16384} * 3 * 2048 / 64) + " packed"},
        {"hold-and-modify of 11 planes", changed([](ilbm_plan &plan) {
             plan.camg = 0x800;
             plan.planes = 11;
         }),
         "a hold-and-modify picture of 11 planes; plughost renders 3 to 10"},
        {"20 planes", changed([](ilbm_plan &plan) {
             plan.planes = 20;
             plan.colour_map.clear();
         }),
         "its picture has 20 planes, which are neither colour indices (1 to 16 planes) nor deep colour (a multiple of 3 up to "
         "30, 32, 48 or 64)"},
        {"a DCOL wider than the planes", changed([](ilbm_plan &plan) {
             plan.dcol = {{2, 2, 2}};
         }),
         "its DCOL chunk gives 2, 2 and 2 bits for red, green and blue; each must be 1 to 16, and all within its 3 planes"},
        {"direct colour of more planes than a pixel's 32 bits", changed([](ilbm_plan &plan) {
             plan.planes = 33;
             plan.dcol = {{8, 8, 8}};
         }),
         "its DCOL picture has 33 planes; plughost renders direct colour of 32 planes at most"},
        {"another compression", changed([](ilbm_plan &plan) { plan.compression = 3; }),
         "its compression 3 is none of 0 (none), 1 (ByteRun1) and 2 (vertical words, VDAT)"},
        {"changes per line of neither size", changed([](ilbm_plan &plan) {
             plan.more_chunks = {{"PCHG", {0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1}}};
         }),
         "its PCHG's flags 4 say neither 12-bit (1) nor 24-bit (2) changes"},
        {"changes per line cut short", changed([](ilbm_plan &plan) {
             plan.more_chunks = {
                 {"PCHG", {0, 0, 0, 1, 0, 2, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0x80, 0, 0, 0, 2, 0, 0x1F}}};
         }),
         "its PCHG ends inside the changes of line 2"},
        {"vertical words with too few VDATs", changed([](ilbm_plan &plan) {
             plan.compression = 2;
             plan.body_bytes = bytes{};
             for (int plane = 0; plane < 2; ++plane) {
                 append(*plan.body_bytes, vdat_chunk({0x02, 0x02, 0x01}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00}));
             }
         }),
         "its BODY ends before the VDAT of plane 2 (compression 2 has one for each plane)"},
        {"vertical words of another chunk", changed([](ilbm_plan &plan) {
             plan.compression = 2;
             plan.body_bytes = bytes{'V', 'D', 'A', 'X', 0, 0, 0, 2, 0, 2};
         }),
         "its BODY has 56 44 41 58 where the VDAT of plane 0 should start (compression 2 has one for each plane)"},
        {"vertical words short of the plane", changed([](ilbm_plan &plan) {
             plan.compression = 2;
             plan.body_bytes = vdat_chunk({0x04}, {0x12, 0x34});
         }),
         "the VDAT of plane 0 gives 4 of the plane's 10 words"},
        {"vertical words whose data runs out", changed([](ilbm_plan &plan) {
             plan.compression = 2;
             plan.body_bytes = vdat_chunk({0x01, 0x00}, {0x00, 0x09, 0xAB, 0xCD, 0x00});
         }),
         "the VDAT of plane 0 has no data word left for its command 2 of 2"},
        {"vertical words with their data before the commands", changed([](ilbm_plan &plan) {
             plan.compression = 2;
             plan.body_bytes = bytes{'V', 'D', 'A', 'T', 0, 0, 0, 2, 0, 1};
         }),
         "the VDAT of plane 0 puts its data at byte 1, which must be 2 to its length, 2"},
        {"RGBN of another compression",
         [] {
             bytes rgbn = build_rgbn(2, 2, false, {{1, 1, 1, false, 4}});
             rgbn[20 + 10] = 1;
             return rgbn;
         },
         "its compression 1 is not 4, the runs of RGBN"},
    };
    expect_refused(cases);
}

}  // namespace

// The BMHD's aspect (a pixel's width to its height) is the PNG's pHYs: pixels a unit across in
// proportion to the height of one, down to its width.
TEST_F(iff_render, keeps_the_shape_of_the_pixels_in_the_png) {
    struct shape_case {
        unsigned char x_aspect, y_aspect;
        std::uint32_t across, down;  // in lowest terms; 0 to 0 for no pHYs
    };
    for (const shape_case &each : {shape_case{10, 11, 11, 10}, shape_case{44, 22, 1, 2}, shape_case{1, 1, 1, 1},
                                   shape_case{0, 11, 0, 0}, shape_case{10, 0, 0, 0}}) {
        ilbm_plan plan = picture_of(2, 5, 3, 4, 61);
        plan.colour_map = colour_map_of(4, 62);
        plan.x_aspect = each.x_aspect, plan.y_aspect = each.y_aspect;
        write_bytes(path("shape.iff"), build_ilbm(plan));
        ASSERT_EQ(run({"render", path("shape.iff"), "-o", path("shape.png")}).status, 0);
        const decoded_png png = read_png(path("shape.png"));
        const std::string what = std::to_string(each.x_aspect) + " to " + std::to_string(each.y_aspect);
        if (each.across == 0) {
            EXPECT_EQ(png.unit, -1) << what;
            continue;
        }
        // libpng writes the ratio alone; the Windows Imaging Component a resolution in metres.
        EXPECT_EQ(png.unit, target().windows ? 1 : 0) << what;
        EXPECT_EQ(std::uint64_t{png.pixels_a_unit_across} * each.down, std::uint64_t{png.pixels_a_unit_down} * each.across)
            << what << ": " << png.pixels_a_unit_across << " to " << png.pixels_a_unit_down;
        EXPECT_TRUE(target().windows || png.pixels_a_unit_across == each.across) << what;
    }
}

// --square-pixels repeats the rows of tall pixels and the columns of wide ones: each output pixel
// is the picture's pixel under its top left corner, and no pHYs is left to stretch it again.
TEST_F(iff_render, square_pixels_repeat_rows_of_tall_pixels_and_columns_of_wide_ones) {
    struct stretch_case {
        unsigned char x_aspect, y_aspect;
        std::uint32_t width, height;  // of 7 x 5 pixels of that shape
    };
    for (const stretch_case &each : {stretch_case{10, 11, 7, 6}, stretch_case{1, 2, 7, 10}, stretch_case{2, 1, 14, 5},
                                     stretch_case{5, 3, 12, 5}, stretch_case{1, 1, 7, 5}, stretch_case{0, 0, 7, 5}}) {
        ilbm_plan plan = picture_of(3, 7, 5, 8, 63);
        plan.colour_map = colour_map_of(8, 64);
        plan.x_aspect = each.x_aspect, plan.y_aspect = each.y_aspect;
        write_bytes(path("pixels.iff"), build_ilbm(plan));
        ASSERT_EQ(run({"render", path("pixels.iff"), "-o", path("as_stored.png")}).status, 0);
        const run_result square = run({"render", path("pixels.iff"), "-o", path("square.png"), "--square-pixels"});
        ASSERT_EQ(square.status, 0) << square;
        const decoded_png stored = read_png_rgba(path("as_stored.png"));
        const decoded_png shown = read_png_rgba(path("square.png"));
        const std::string what = std::to_string(each.x_aspect) + " to " + std::to_string(each.y_aspect);
        ASSERT_EQ(shown.width, each.width) << what;
        ASSERT_EQ(shown.height, each.height) << what;
        EXPECT_EQ(read_png(path("square.png")).unit, -1) << what;
        const bool wide = each.x_aspect > each.y_aspect, tall = each.y_aspect > each.x_aspect;
        for (std::uint32_t row = 0; row < shown.height; ++row) {
            for (std::uint32_t column = 0; column < shown.width; ++column) {
                const std::uint32_t from_column = wide ? column * each.y_aspect / each.x_aspect : column;
                const std::uint32_t from_row = tall ? row * each.x_aspect / each.y_aspect : row;
                const unsigned char *got = &shown.pixels[(std::size_t{row} * shown.width + column) * 4];
                const unsigned char *want = &stored.pixels[(std::size_t{from_row} * stored.width + from_column) * 4];
                ASSERT_EQ(bytes(got, got + 4), bytes(want, want + 4)) << what << ": pixel " << column << ", " << row;
            }
        }
    }
}

TEST_F(iff_render, refuses_square_pixels_beyond_the_limits) {
    ilbm_plan plan = picture_of(1, 2000, 2000, 1, 65);
    plan.compression = 1;
    plan.x_aspect = 1, plan.y_aspect = 255;
    write_bytes(path("narrow.iff"), build_ilbm(plan));
    const run_result result = run({"render", path("narrow.iff"), "-o", path("narrow.png"), "--square-pixels"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "plughost: " + path("narrow.iff") +
                              ": its picture of 2000 x 2000 pixels of 1 to 255 would be 2000 x 510000 square ones; plughost "
                              "renders at most 268435456 (16384 x 16384), each side at most 1000000\n");
    EXPECT_FALSE(fs::exists(path("narrow.png")));
}

// The average of the area of `picture` (red, green, blue, alpha, all opaque) under each pixel of
// a `width` x `height` output, worked out in floating point.
std::vector<double> area_averages(const decoded_png &picture, std::uint32_t width, std::uint32_t height) {
    std::vector<double> averages;
    const double across = double(picture.width) / width, down = double(picture.height) / height;
    const auto overlap = [](double a, double b, double c, double d) { return std::max(0.0, std::min(b, d) - std::max(a, c)); };
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t column = 0; column < width; ++column) {
            double sums[4] = {0, 0, 0, 0};
            for (auto y = static_cast<std::uint32_t>(row * down); y < picture.height && y < (row + 1) * down; ++y) {
                for (auto x = static_cast<std::uint32_t>(column * across); x < picture.width && x < (column + 1) * across; ++x) {
                    const double weight = overlap(x, x + 1, column * across, (column + 1) * across) *
                                          overlap(y, y + 1, row * down, (row + 1) * down);
                    for (int c = 0; c < 4; ++c) {
                        sums[c] += weight * picture.pixels[(std::size_t{y} * picture.width + x) * 4 + c];
                    }
                }
            }
            for (const double sum : sums) {
                averages.push_back(sum / (across * down));
            }
        }
    }
    return averages;
}

void expect_near_averages(const decoded_png &fitted, const std::vector<double> &averages, const std::string &what) {
    ASSERT_EQ(fitted.pixels.size(), averages.size()) << what;
    for (std::size_t k = 0; k < averages.size(); ++k) {
        ASSERT_NEAR(fitted.pixels[k], averages[k], 0.51) << what << ": byte " << k;
    }
}

// The thumbnailer's entry, run as a file manager runs it: its Exec line with the input, the output
// and the size put in, the program found on the PATH.
TEST_F(iff_render, the_thumbnailer_entry_makes_a_thumbnail_of_the_sample) {
    if (target().windows) {
        GTEST_SKIP() << "thumbnailer entries are for the desktops of freedesktop.org";
    }
    std::istringstream entry(read_text(THUMBNAILER_PATH));
    std::map<std::string, std::string> keys;
    std::string line;
    std::getline(entry, line);
    EXPECT_EQ(line, "[Thumbnailer Entry]");
    while (std::getline(entry, line)) {
        keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    EXPECT_EQ(keys["TryExec"], "plughost");
    EXPECT_NE(keys["MimeType"].find("image/x-ilbm;"), std::string::npos);
    std::vector<std::string> command;
    std::istringstream words(keys["Exec"]);
    for (std::string word; words >> word;) {
        command.push_back(word == "%i"   ? samples + "/picture_320x200x4.iff"
                          : word == "%o" ? path("thumbnail.png")
                          : word == "%s" ? "128"
                                         : word);
    }
    ASSERT_FALSE(command.empty());
    ASSERT_EQ(command[0], "plughost");
    command[0] = PLUGHOST_PATH;
    const run_result result = finish(start_command(command));
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.err, "");
    // The sample's pixels are 10 to 11: shown, 3200 x 2200, which fits in 128 x 88.
    ASSERT_EQ(run({"render", samples + "/picture_320x200x4.iff", "-o", path("whole.png")}).status, 0);
    const decoded_png thumbnail = read_png(path("thumbnail.png"));
    EXPECT_EQ(thumbnail.colour_type, PNG_COLOR_TYPE_RGBA);
    ASSERT_EQ(thumbnail.width, 128u);
    ASSERT_EQ(thumbnail.height, 88u);
    expect_near_averages(thumbnail, area_averages(read_png_rgba(path("whole.png")), 128, 88), "the sample");
}

// --size N fits the picture as shown in N x N: smaller by the average of each area, and where it
// fits already its own pixels, the rows of tall pixels or columns of wide ones repeated.
TEST_F(iff_render, size_fits_the_picture_as_shown_with_the_average_of_each_area) {
    struct fit_case {
        std::uint16_t width, height;
        unsigned char x_aspect, y_aspect;
        const char *side;
        std::uint32_t fitted_width, fitted_height;
    };
    for (const fit_case &each :
         {fit_case{37, 23, 1, 1, "10", 10, 6}, fit_case{37, 23, 10, 11, "16", 16, 11}, fit_case{23, 37, 0, 0, "7", 4, 7},
          fit_case{9, 5, 1, 1, "1", 1, 1}, fit_case{9, 5, 1, 2, "64", 9, 10}, fit_case{9, 5, 3, 1, "64", 27, 5}}) {
        ilbm_plan plan = picture_of(4, each.width, each.height, 16, 71);
        plan.colour_map = colour_map_of(16, 72);
        plan.x_aspect = each.x_aspect, plan.y_aspect = each.y_aspect;
        write_bytes(path("fit.iff"), build_ilbm(plan));
        const std::string what = std::to_string(each.width) + " x " + std::to_string(each.height) + " of " +
                                 std::to_string(each.x_aspect) + " to " + std::to_string(each.y_aspect) + " in " + each.side;
        const run_result result = run({"render", path("fit.iff"), "-o", path("fit.png"), "--size", each.side});
        ASSERT_EQ(result.status, 0) << what << ": " << result;
        const decoded_png fitted = read_png(path("fit.png"));
        ASSERT_EQ(fitted.width, each.fitted_width) << what;
        ASSERT_EQ(fitted.height, each.fitted_height) << what;
        EXPECT_EQ(fitted.unit, -1) << what;
        ASSERT_EQ(run({"render", path("fit.iff"), "-o", path("whole.png")}).status, 0);
        expect_near_averages(fitted, area_averages(read_png_rgba(path("whole.png")), each.fitted_width, each.fitted_height),
                             what);
    }
}

// A transparent pixel adds to the opacity of the area it is in, not to its colour.
TEST_F(iff_render, size_averages_colours_by_their_opacity) {
    ilbm_plan plan = picture_of(1, 2, 1, 2, 73);
    plan.pixels = {0, 1};
    plan.colour_map = {200, 100, 50, 10, 20, 30};
    plan.masking = 2;
    plan.transparent_colour = 1;
    plan.x_aspect = plan.y_aspect = 1;
    write_bytes(path("half.iff"), build_ilbm(plan));
    ASSERT_EQ(run({"render", path("half.iff"), "-o", path("half.png"), "--size", "1"}).status, 0);
    EXPECT_EQ(read_png(path("half.png")).pixels, (bytes{200, 100, 50, 128}));
}

// Many files into a folder: each as its own run with the same options, a failed one told in its
// own line, a summary, and the status 1 since one failed.
TEST_F(iff_render, renders_many_files_into_a_folder_each_as_a_run_of_its_own) {
    std::vector<std::string> inputs;
    for (std::uint32_t k = 0; k < 3; ++k) {
        ilbm_plan plan = picture_of(3, static_cast<std::uint16_t>(20 + k), 12, 8, 80 + k);
        plan.colour_map = colour_map_of(8, 90 + k);
        inputs.push_back(path("picture" + std::to_string(k) + ".iff"));
        write_bytes(inputs.back(), build_ilbm(plan));
    }
    write_bytes(path("junk.iff"), {'j', 'u', 'n', 'k'});
    inputs.insert(inputs.begin() + 1, path("junk.iff"));
    // A name that starts with -, given after --, is a file too.
    fs::rename(path("picture2.iff"), path("-picture2.iff"));
    inputs.back() = "-picture2.iff";
    std::vector<std::string> words = {"render", "--output-dir", path("out"), "-j", "2", "--size", "10", "--"};
    words.insert(words.end(), inputs.begin(), inputs.end());
    const run_result result = finish(start(words, work.string()));
    EXPECT_EQ(result.status, 1) << result;
    EXPECT_EQ(result.err, "plughost: " + path("junk.iff") + ": not an IFF picture (it starts with 6A 75 6E 6B)\n" +
                              "plughost: render: 3 of 4 pictures rendered into " + path("out") + ", 1 failed\n");
    EXPECT_FALSE(fs::exists(path("out/junk.png")));
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::string name = (k == 2 ? "-picture" : "picture") + std::to_string(k);
        ASSERT_EQ(run({"render", "--size", "10", "-o", path(name + ".png"), "--", path(name + ".iff")}).status, 0);
        const decoded_png alone = read_png(path(name + ".png"));
        const decoded_png in_folder = read_png(path("out/" + name + ".png"));
        EXPECT_EQ(in_folder.width, 10u) << name;
        EXPECT_EQ(in_folder.pixels, alone.pixels) << name;
    }
}

TEST_F(iff_render, palette_writes_the_colour_maps_of_many_files_into_a_folder) {
    for (std::uint32_t k = 0; k < 2; ++k) {
        ilbm_plan plan = picture_of(2, 8, 2, 4, 100 + k);
        plan.colour_map = colour_map_of(4, 110 + k);
        write_bytes(path("map" + std::to_string(k) + ".iff"), build_ilbm(plan));
    }
    const run_result result =
        run({"palette", path("map0.iff"), path("map1.iff"), "--output-dir", path("maps"), "--format", "jasc"});
    ASSERT_EQ(result.status, 0) << result;
    EXPECT_EQ(result.err, "plughost: palette: 2 of 2 colour maps written into " + path("maps") + "\n");
    for (const char *name : {"map0", "map1"}) {
        ASSERT_EQ(run({"palette", path(std::string(name) + ".iff"), "-o", path(std::string(name) + ".pal")}).status, 0);
        EXPECT_EQ(read_text(path("maps/" + std::string(name) + ".pal")), read_text(path(std::string(name) + ".pal"))) << name;
    }
}

// An animated GIF as giflib reads it: each frame's colour table, indices and delay.
struct gif_frame {
    bytes palette;  // triplets, as many as the table has
    bytes indices;
    int centiseconds = -1;
};
std::vector<gif_frame> read_gif(const std::string &file, std::uint32_t &width, std::uint32_t &height) {
    std::vector<gif_frame> frames;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(file.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        if (gif != nullptr) {
            DGifCloseFile(gif, &error);
        }
        return frames;
    }
    width = static_cast<std::uint32_t>(gif->SWidth), height = static_cast<std::uint32_t>(gif->SHeight);
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage &image = gif->SavedImages[k];
        gif_frame frame;
        const ColorMapObject *map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
        for (int c = 0; map != nullptr && c < map->ColorCount; ++c) {
            frame.palette.insert(frame.palette.end(), {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
        }
        const std::size_t pixels = std::size_t(image.ImageDesc.Width) * std::size_t(image.ImageDesc.Height);
        frame.indices.assign(image.RasterBits, image.RasterBits + pixels);
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif, k, &control) == GIF_OK) {
            frame.centiseconds = control.DelayTime;
        }
        frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return frames;
}

bytes big_endian_bytes(std::initializer_list<std::pair<std::uint32_t, int>> fields) {
    bytes out;
    for (const auto &[value, count] : fields) {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) {
            out.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    return out;
}
bytes crng(std::uint16_t rate, std::uint16_t flags, unsigned char low, unsigned char high) {
    return big_endian_bytes({{0, 2}, {rate, 2}, {flags, 2}, {low, 1}, {high, 1}});
}
bytes ccrt(std::int16_t direction, unsigned char start, unsigned char end, std::uint32_t seconds, std::uint32_t microseconds) {
    return big_endian_bytes(
        {{static_cast<std::uint16_t>(direction), 2}, {start, 1}, {end, 1}, {seconds, 4}, {microseconds, 4}, {0, 2}});
}

// The palette of `registers` with `moves` applied: register -> the register whose colour it shows.
bytes moved(const bytes &registers, const std::map<int, int> &moves) {
    bytes palette = registers;
    for (const auto &[to, from] : moves) {
        std::copy_n(registers.begin() + 3 * from, 3, palette.begin() + 3 * to);
    }
    return palette;
}

struct cycle_case {
    const char *what;
    std::vector<std::pair<std::string, bytes>> chunks;
    std::vector<int> centiseconds;          // of each frame
    std::vector<std::map<int, int>> moves;  // of each frame: register -> the colour it shows
};

// --cycle: each frame the same indices, the palette turned as the cycles say, at their rates.
TEST_F(iff_render, cycle_writes_the_colour_cycles_as_an_animated_gif) {
    const std::vector<cycle_case> cases = {
        // 60 steps a second over registers 1 to 3, towards higher registers: steps at 16.667 ms.
        {"CRNG forwards", {{"CRNG", crng(16384, 1, 1, 3)}}, {2, 1, 2}, {{}, {{2, 1}, {3, 2}, {1, 3}}, {{3, 1}, {1, 2}, {2, 3}}}},
        {"CRNG backwards, and one not active",
         {{"CRNG", crng(16384, 0, 5, 7)}, {"CRNG", crng(16384, 3, 1, 3)}},
         {2, 1, 2},
         {{}, {{1, 2}, {2, 3}, {3, 1}}, {{1, 3}, {2, 1}, {3, 2}}}},
        {"CCRT backwards every quarter second",
         {{"CCRT", ccrt(-1, 4, 6, 0, 250000)}},
         {25, 25, 25},
         {{}, {{4, 5}, {5, 6}, {6, 4}}, {{4, 6}, {5, 4}, {6, 5}}}},
        {"two CCRT that come round together after 1 s",
         {{"CCRT", ccrt(1, 1, 2, 0, 500000)}, {"CCRT", ccrt(1, 4, 5, 0, 250000)}},
         {25, 25, 25, 25},
         {{}, {{4, 5}, {5, 4}}, {{1, 2}, {2, 1}}, {{1, 2}, {2, 1}, {4, 5}, {5, 4}}}},
    };
    for (const cycle_case &each : cases) {
        ilbm_plan plan = picture_of(3, 9, 4, 8, 120);
        plan.colour_map = colour_map_of(8, 121);
        plan.more_chunks = each.chunks;
        write_bytes(path("cycles.iff"), build_ilbm(plan));
        const run_result result = run({"render", path("cycles.iff"), "--cycle", "-o", path("cycles.gif")});
        ASSERT_EQ(result.status, 0) << each.what << ": " << result;
        EXPECT_EQ(result.err, "") << each.what;
        ASSERT_EQ(run({"render", path("cycles.iff"), "-o", path("still.png")}).status, 0);
        const decoded_png still = read_png(path("still.png"));
        std::uint32_t width = 0, height = 0;
        const std::vector<gif_frame> frames = read_gif(path("cycles.gif"), width, height);
        ASSERT_EQ(frames.size(), each.moves.size()) << each.what;
        // The size that --cycle tells before it writes a large GIF is the size giflib writes.
        EXPECT_TRUE(target().windows || fs::file_size(path("cycles.gif")) == gif_bytes(still.pixels, 8, frames.size()))
            << each.what << ": " << fs::file_size(path("cycles.gif")) << " bytes";
        EXPECT_EQ(width, 9u);
        EXPECT_EQ(height, 4u);
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const std::string what = std::string(each.what) + ", frame " + std::to_string(k);
            EXPECT_EQ(frames[k].indices, still.pixels) << what;
            EXPECT_EQ(bytes(frames[k].palette.begin(), frames[k].palette.begin() + 24), moved(plan.colour_map, each.moves[k]))
                << what;
            // Wine's encoder writes no delays.
            EXPECT_TRUE(target().windows || frames[k].centiseconds == each.centiseconds[k])
                << what << ": " << frames[k].centiseconds;
        }
    }
}

// A GIF beyond 100 MiB is told, and made only with --yes; the size told is the size written.
TEST_F(iff_render, cycle_tells_a_large_gif_before_writing_it) {
    // 1024 x 1024 pixels of noise, 200 frames: a colour cycle of 200 registers.
    ilbm_plan plan = picture_of(8, 1024, 1024, 256, 140);
    plan.colour_map = colour_map_of(256, 141);
    plan.more_chunks = {{"CRNG", crng(16384, 1, 1, 200)}};
    write_bytes(path("large.iff"), build_ilbm(plan));
    const run_result refused = run({"render", path("large.iff"), "--cycle", "-o", path("large.gif")});
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(run({"render", path("large.iff"), "-o", path("still.png")}).status, 0);
    const std::uint64_t mebibytes = (gif_bytes(read_png(path("still.png")).pixels, 256, 200) + (1 << 20) - 1) >> 20;
    EXPECT_GT(mebibytes, 100u);
    EXPECT_EQ(refused.err, "plughost: " + path("large.iff") +
                               ": its animation of 200 frames of 1024 x 1024 pixels would be a GIF of " +
                               std::to_string(mebibytes) + " MiB, more than --cycle writes unasked (100 MiB); --yes writes it\n");
    EXPECT_FALSE(fs::exists(path("large.gif")));
    // Codes of every width, the table started again many times: the size told is exact.
    ilbm_plan medium = picture_of(8, 320, 256, 256, 142);
    medium.colour_map = colour_map_of(256, 143);
    medium.more_chunks = {{"CRNG", crng(16384, 1, 1, 3)}};
    write_bytes(path("medium.iff"), build_ilbm(medium));
    ASSERT_EQ(run({"render", path("medium.iff"), "--cycle", "--yes", "-o", path("medium.gif")}).status, 0);
    ASSERT_EQ(run({"render", path("medium.iff"), "-o", path("medium.png")}).status, 0);
    EXPECT_TRUE(target().windows || fs::file_size(path("medium.gif")) == gif_bytes(read_png(path("medium.png")).pixels, 256, 3))
        << fs::file_size(path("medium.gif"));
    const run_result meaningless = run({"render", path("large.iff"), "--yes", "-o", path("large.png")});
    EXPECT_EQ(meaningless.status, 2);
    EXPECT_EQ(meaningless.err,
              "plughost: render: --yes lets --cycle write a GIF of any size; without --cycle it has nothing to allow\n");
}

// A DRNG's cells hold registers and colours of their own, which move through them.
TEST_F(iff_render, cycle_moves_the_colours_of_a_drng_through_its_registers) {
    ilbm_plan plan = picture_of(2, 6, 3, 4, 130);
    plan.colour_map = colour_map_of(4, 131);
    // Cells 0 to 4: register 1, orange, nothing, register 2, blue; 60 steps a second.
    plan.more_chunks = {{"DRNG", {0, 4, 0x40, 0x00, 0, 1, 2, 2, 1, 250, 160, 0, 4, 0, 0, 255, 0, 1, 3, 2}}};
    write_bytes(path("drng.iff"), build_ilbm(plan));
    ASSERT_EQ(run({"render", path("drng.iff"), "--cycle", "-o", path("drng.gif")}).status, 0);
    std::uint32_t width = 0, height = 0;
    const std::vector<gif_frame> frames = read_gif(path("drng.gif"), width, height);
    ASSERT_EQ(frames.size(), 4u);
    const bytes orange = {250, 160, 0}, blue = {0, 0, 255};
    const bytes one(plan.colour_map.begin() + 3, plan.colour_map.begin() + 6),
        two(plan.colour_map.begin() + 6, plan.colour_map.begin() + 9);
    // What registers 1 and 2 show, step by step: the cells' contents moved on one cell a step.
    const std::vector<std::pair<bytes, bytes>> shown = {{one, two}, {blue, orange}, {two, one}, {orange, blue}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(bytes(frames[k].palette.begin() + 3, frames[k].palette.begin() + 6), shown[k].first) << k;
        EXPECT_EQ(bytes(frames[k].palette.begin() + 6, frames[k].palette.begin() + 9), shown[k].second) << k;
        EXPECT_EQ(bytes(frames[k].palette.begin() + 9, frames[k].palette.begin() + 12),
                  bytes(plan.colour_map.begin() + 9, plan.colour_map.end()))
            << k;
    }
}

// On an extra half-brite screen colours 32 to 63 are halves of registers 0 to 31 and follow them.
TEST_F(iff_render, cycle_turns_the_halves_of_extra_half_brite_with_their_registers) {
    ilbm_plan plan = picture_of(6, 8, 2, 64, 140);
    plan.colour_map = colour_map_of(32, 141);
    plan.camg = 0x80;
    plan.more_chunks = {{"CCRT", ccrt(1, 0, 1, 1, 0)}};
    write_bytes(path("ehb.iff"), build_ilbm(plan));
    ASSERT_EQ(run({"render", path("ehb.iff"), "--cycle", "-o", path("ehb.gif")}).status, 0);
    std::uint32_t width = 0, height = 0;
    const std::vector<gif_frame> frames = read_gif(path("ehb.gif"), width, height);
    ASSERT_EQ(frames.size(), 2u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(frames[1].palette[c], plan.colour_map[3 + c]);
        EXPECT_EQ(frames[1].palette[96 + c], plan.colour_map[3 + c] >> 1);
        EXPECT_EQ(frames[1].palette[99 + c], plan.colour_map[c] >> 1);
    }
}

TEST_F(iff_render, cycle_refuses_pictures_it_cannot_animate_in_one_line) {
    ilbm_plan still = picture_of(2, 4, 2, 4, 150);
    still.colour_map = colour_map_of(4, 151);
    still.more_chunks = {{"CRNG", crng(8192, 0, 0, 3)}};
    write_bytes(path("still.iff"), build_ilbm(still));
    const run_result none = run({"render", path("still.iff"), "--cycle", "-o", path("still.gif")});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "plughost: " + path("still.iff") +
                            ": its picture has no active colour cycle (CRNG, CCRT or DRNG) that moves any colour\n");
    ilbm_plan ham = picture_of(6, 4, 2, 64, 152);
    ham.colour_map = colour_map_of(16, 153);
    ham.camg = 0x800;
    ham.more_chunks = {{"CRNG", crng(8192, 1, 0, 3)}};
    write_bytes(path("ham.iff"), build_ilbm(ham));
    const run_result held = run({"render", path("ham.iff"), "--cycle", "-o", path("ham.gif")});
    EXPECT_EQ(held.status, 1);
    EXPECT_NE(held.err.find("--cycle takes pictures of colour indices"), std::string::npos) << held.err;
    EXPECT_FALSE(fs::exists(path("still.gif")));
    EXPECT_FALSE(fs::exists(path("ham.gif")));
}

// FORM ANIM: a first frame of an ILBM, then frames of an ANHD (operation, time since the frame
// before in 1/60 s, which frame back the changes start from, option bits) and a DLTA of the
// changes to the planes. 16 x 4 pixels of 2 planes: a line is one column of 2 bytes.
bytes anim_header(int operation, std::uint32_t jiffies, std::uint32_t bits = 0, int interleave = 0) {
    bytes header = big_endian_bytes({{static_cast<std::uint32_t>(operation), 1}, {0, 1}, {0, 4}, {0, 4}, {0, 4}, {jiffies, 4}});
    header.insert(header.end(), {static_cast<unsigned char>(interleave), 0});
    append(header, big_endian_bytes({{bits, 4}}));
    header.resize(40, 0);
    return header;
}
// A frame's FORM as the contents of its chunk in the ANIM.
std::pair<std::string, bytes> anim_frame(const std::vector<std::pair<std::string, bytes>> &chunks) {
    const bytes form = build_form("ILBM", chunks);
    return {"FORM", bytes(form.begin() + 8, form.end())};
}
// A table of `entries` offsets into the DLTA, the others 0.
bytes delta_offsets(std::size_t entries, const std::map<std::size_t, std::uint32_t> &offsets) {
    bytes table;
    for (std::size_t k = 0; k < entries; ++k) {
        append(table, big_endian_bytes({{offsets.count(k) ? offsets.at(k) : 0, 4}}));
    }
    return table;
}

// A first frame of 16 x 4 pixels of 2 planes, each pixel of colour `value`.
ilbm_plan anim_first_frame(std::uint64_t value, std::uint32_t seed) {
    ilbm_plan first;
    first.width = 16, first.height = 4, first.planes = 2;
    first.colour_map = colour_map_of(4, seed);
    first.pixels.assign(64, value);
    return first;
}

// The planes of each frame ([plane][row], a word of 16 pixels) as RGBA through `colours`.
using frame_words = std::array<std::array<std::uint16_t, 4>, 2>;
bytes frame_pixels(const frame_words &planes, const bytes &colours) {
    bytes out;
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 16; ++x) {
            std::size_t value = 0;
            for (int plane = 0; plane < 2; ++plane) {
                value |= std::size_t{(planes[plane][row] >> (15 - x)) & 1u} << plane;
            }
            out.insert(out.end(), {colours[3 * value], colours[3 * value + 1], colours[3 * value + 2], 255});
        }
    }
    return out;
}

// Each delta starts from the frame two before (the player's two buffers; frame 1 from a copy of
// frame 0), or from the one before where the ANHD says 1: bytes (5; the description's worked
// example, then XOR), words with their values in a list of their own (7), longs (8; a line of
// one word has it as a column of words), and a CMAP that is the colours from its frame on.
TEST_F(iff_render, draws_each_frame_of_an_anim_from_its_deltas) {
    ilbm_plan first;
    first.width = 16, first.height = 4, first.planes = 2, first.compression = 1;
    first.colour_map = colour_map_of(4, 170);
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 16; ++x) {
            first.pixels.push_back(x >= 4 && x < 12 ? 2 : 0);  // plane 1: 0x0FF0
        }
    }
    const bytes frame0 = build_ilbm(first);
    const bytes later_colours = colour_map_of(4, 171);
    const bytes byte_delta = [] {
        bytes delta = delta_offsets(16, {{0, 64}});
        append(delta, {2, 0x01, 0x82, 0xAA, 0x55, 1, 0x00, 4, 0xFF});
        return delta;
    }();
    const bytes split_delta = [] {
        bytes delta = delta_offsets(16, {{1, 64}, {9, 70}});
        append(delta, {3, 0x00, 1, 0x01, 0x82, 0});         // the changes: a run of 1, skip 1, 2 values
        append(delta, words_of({0xAAAA, 0x1234, 0x5678}));  // the values
        return delta;
    }();
    const bytes long_delta = [] {
        bytes delta = delta_offsets(16, {{0, 64}});
        append(delta, words_of({1, 0x8001, 0xBEEF}));  // 1 change: 1 value, in words
        return delta;
    }();
    const bytes xor_delta = [] {
        bytes delta = delta_offsets(16, {{1, 64}});
        append(delta, {1, 0x00, 4, 0xFF, 0});
        return delta;
    }();
    const bytes anim =
        build_form("ANIM", {{"FORM", bytes(frame0.begin() + 8, frame0.end())},
                            anim_frame({{"ANHD", anim_header(5, 6)}, {"DLTA", byte_delta}}),
                            anim_frame({{"ANHD", anim_header(7, 12)}, {"DLTA", split_delta}}),
                            anim_frame({{"ANHD", anim_header(8, 3, 1)}, {"DLTA", long_delta}}),
                            anim_frame({{"ANHD", anim_header(5, 60, 2, 1)}, {"DLTA", xor_delta}}),
                            anim_frame({{"ANHD", anim_header(5, 1)}, {"CMAP", later_colours}, {"DLTA", delta_offsets(16, {})}})});
    const frame_words frames[] = {
        {{{0, 0, 0, 0}, {0x0FF0, 0x0FF0, 0x0FF0, 0x0FF0}}},
        {{{0x00FF, 0xAAFF, 0x55FF, 0x00FF}, {0x0FF0, 0x0FF0, 0x0FF0, 0x0FF0}}},
        {{{0, 0, 0, 0}, {0xAAAA, 0x0FF0, 0x1234, 0x5678}}},
        {{{0xBEEF, 0xAAFF, 0x55FF, 0x00FF}, {0x0FF0, 0x0FF0, 0x0FF0, 0x0FF0}}},
        {{{0xBEEF, 0xAAFF, 0x55FF, 0x00FF}, {0xF0F0, 0xF0F0, 0xF0F0, 0xF0F0}}},
        {{{0xBEEF, 0xAAFF, 0x55FF, 0x00FF}, {0x0FF0, 0x0FF0, 0x0FF0, 0x0FF0}}},
    };
    // Each frame as a PNG, with a note of the others.
    const auto others = [](std::size_t k) {
        return "its ANIM holds 6 frames; this is frame " + std::to_string(k) +
               ", --index 0 to 5 picks one, -o FILE.gif draws them all";
    };
    for (std::size_t k = 0; k < 6; ++k) {
        expect_rendered_one_of("anim-" + std::to_string(k), anim, {"--index", std::to_string(k)}, others(k),
                               frame_pixels(frames[k], k < 5 ? first.colour_map : later_colours));
    }
    expect_rendered_one_of("anim-first", anim, {}, others(0), frame_pixels(frames[0], first.colour_map));
    const run_result beyond = run({"render", path("anim-first.iff"), "--index", "6", "-o", path("beyond.png")});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.err, "plughost: " + path("anim-first.iff") + ": its ANIM holds 6 frames; --index 6 is beyond them\n");

    // Its palette is that of the frame, as a still's of the same colours.
    ilbm_plan still = first;
    still.colour_map = later_colours;
    write_bytes(path("still.iff"), build_ilbm(still));
    ASSERT_EQ(run({"palette", path("still.iff"), "-o", path("still.act")}).status, 0);
    ASSERT_EQ(run({"palette", path("anim-first.iff"), "--index", "5", "-o", path("frame-5.act")}).status, 0);
    EXPECT_EQ(read_text(path("frame-5.act")), read_text(path("still.act")));

    // Into a GIF, each frame is shown until the next one's time, the last for its own.
    ASSERT_EQ(run({"render", path("anim-first.iff"), "-o", path("anim.gif")}).status, 0);
    std::uint32_t width = 0, height = 0;
    const std::vector<gif_frame> shown = read_gif(path("anim.gif"), width, height);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 4u);
    const int centiseconds[] = {10, 20, 5, 100, 2, 2};  // 1/60 s each of 6, 12, 3, 60, 1, 1, and at least 2
    for (std::size_t k = 0; k < 6; ++k) {
        bytes rgba;
        for (const unsigned char index : shown[k].indices) {
            rgba.insert(rgba.end(), shown[k].palette.begin() + 3 * index, shown[k].palette.begin() + 3 * index + 3);
            rgba.push_back(255);
        }
        EXPECT_EQ(rgba, frame_pixels(frames[k], k < 5 ? first.colour_map : later_colours)) << "frame " << k;
        // Wine's GIF encoder writes no metadata, so no delays.
        EXPECT_TRUE(target().windows || shown[k].centiseconds == centiseconds[k])
            << "frame " << k << ": " << shown[k].centiseconds;
    }
}

// A looping ANIM ends with two frames that repeat its first two, for its player to go on from
// the third: the GIF, which starts again from its first, leaves them out.
TEST_F(iff_render, leaves_out_the_two_frames_that_make_an_anim_loop) {
    const bytes frame0 = build_ilbm(anim_first_frame(0, 172));
    const auto fill = [](std::size_t plane, unsigned char value) {
        bytes delta = delta_offsets(16, {{plane, 64}});
        append(delta, {1, 0x00, 4, value, 1, 0x00, 4, value});
        return std::make_pair(std::string("DLTA"), delta);
    };
    const std::vector<std::pair<std::string, bytes>> changes[] = {
        {{"ANHD", anim_header(5, 6)}, fill(0, 0xFF)},  // frame 1: plane 0 set
        {{"ANHD", anim_header(5, 6)}, fill(1, 0xFF)},  // frame 2, from frame 0: plane 1 set
        {{"ANHD", anim_header(5, 6)}, fill(1, 0xFF)},  // frame 3, from frame 1: both
        {{"ANHD", anim_header(5, 6)}, fill(1, 0x00)},  // frame 4, from frame 2: none, as frame 0
        {{"ANHD", anim_header(5, 6)}, fill(1, 0x00)},  // frame 5, from frame 3: plane 0, as frame 1
    };
    std::vector<std::pair<std::string, bytes>> frames = {{"FORM", bytes(frame0.begin() + 8, frame0.end())}};
    for (const auto &change : changes) {
        frames.push_back(anim_frame(change));
    }
    write_bytes(path("loop.iff"), build_form("ANIM", frames));
    ASSERT_EQ(run({"render", path("loop.iff"), "-o", path("loop.gif")}).status, 0);
    std::uint32_t width = 0, height = 0;
    const std::vector<gif_frame> shown = read_gif(path("loop.gif"), width, height);
    ASSERT_EQ(shown.size(), 4u);
    const unsigned char values[] = {0, 1, 2, 3};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(shown[k].indices, bytes(64, values[k])) << "frame " << k;
    }

    // Without its last frame it does not loop, and every frame is kept.
    frames.pop_back();
    write_bytes(path("open.iff"), build_form("ANIM", frames));
    ASSERT_EQ(run({"render", path("open.iff"), "-o", path("open.gif")}).status, 0);
    EXPECT_EQ(read_gif(path("open.gif"), width, height).size(), 5u);
}

TEST_F(iff_render, refuses_the_anims_it_cannot_render_in_one_line) {
    const ilbm_plan first = anim_first_frame(1, 173);
    const bytes frame0 = build_ilbm(first);
    const auto anim = [&](std::vector<std::pair<std::string, bytes>> frame) {
        return [=] { return build_form("ANIM", {{"FORM", bytes(frame0.begin() + 8, frame0.end())}, anim_frame(frame)}); };
    };
    bytes cut_delta = delta_offsets(16, {{0, 64}});
    append(cut_delta, {2, 0x01, 0x83, 0xAA});
    const broken_file cases[] = {
        {"XOR of an ILBM", anim({{"ANHD", anim_header(1, 6)}, {"BODY", bytes(16)}}),
         "its frame 1 is of ANIM operation 1 (XOR of an ILBM), which plughost does not read; it reads 0 (a whole BODY), 5, 7 "
         "and 8"},
        {"Eric Graham's", anim({{"ANHD", anim_header(74, 6)}, {"DLTA", bytes(4)}}),
         "its frame 1 is of ANIM operation 74 (Eric Graham's), which plughost does not read; it reads 0 (a whole BODY), 5, 7 "
         "and 8"},
        {"changes cut short", anim({{"ANHD", anim_header(5, 6)}, {"DLTA", cut_delta}}),
         "its frame 1's DLTA ends inside the changes of plane 0"},
        {"an offset beyond the changes", anim({{"ANHD", anim_header(5, 6)}, {"DLTA", delta_offsets(16, {{1, 900}})}}),
         "its frame 1's DLTA gives offset 900 for plane 1, beyond its 64 bytes"},
        {"no changes", anim({{"ANHD", anim_header(5, 6)}}), "its frame 1 has no DLTA chunk for its ANIM operation 5"},
        {"changes three frames back", anim({{"ANHD", anim_header(5, 6, 0, 3)}, {"DLTA", delta_offsets(16, {})}}),
         "its frame 1 changes the frame 3 before it; plughost reads 1 and 2 (0)"},
        {"no frame", [] { return build_form("ANIM", {}); }, "its ANIM holds no frame (a FORM ILBM)"},
    };
    expect_refused(cases, {"--index", "1"});

    // A GIF holds a palette of 256 colours, and every frame.
    ilbm_plan ham = first;
    ham.planes = 6, ham.camg = 0x800;
    ham.pixels.assign(64, 5);
    const bytes ham_frame = build_ilbm(ham);
    write_bytes(path("ham.iff"), build_form("ANIM", {{"FORM", bytes(ham_frame.begin() + 8, ham_frame.end())}}));
    const run_result held = run({"render", path("ham.iff"), "-o", path("ham.gif")});
    EXPECT_EQ(held.status, 1);
    EXPECT_NE(held.err.find("which a GIF cannot hold; render a frame as a PNG with --index N"), std::string::npos) << held.err;
    write_bytes(path("still.iff"), frame0);
    const run_result still = run({"render", path("still.iff"), "-o", path("still.gif")});
    EXPECT_EQ(still.status, 2);
    EXPECT_EQ(still.err, "plughost: render: " + path("still.gif") +
                             " names the gif format, which render writes for --cycle and of animations (ANIM) alone; name "
                             "the output .png\n");
    EXPECT_FALSE(fs::exists(path("ham.gif")));
    EXPECT_FALSE(fs::exists(path("still.gif")));
}
