// plughost render of IFF ILBM files that the tests make, against netpbm's ilbmtoppm as an
// independent reader, and the one-line reasons for files it cannot render.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "ilbm_writer.h"
#include "plughost_fixture.h"
#include "spread_bytes.h"

namespace {

using namespace plughost_fixture;

class ilbm_render : public plughost_test {};

struct rgb_picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bytes pixels;  // red, green, blue, scaled to 0..255
};

// netpbm's rendering of the file, read from its PPM (P6) output.
rgb_picture ilbmtoppm(const std::string &file, const std::string &ppm) {
    const std::string command = "ilbmtoppm '" + file + "' > '" + ppm + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "ilbmtoppm failed on " << file << " (Debian: netpbm; the test command installs it)";
        return {};
    }
    const std::string text = read_text(ppm);
    std::istringstream header(text);
    std::string magic;
    unsigned maxval = 0;
    rgb_picture picture;
    header >> magic >> picture.width >> picture.height >> maxval;
    const auto start = static_cast<std::size_t>(header.tellg()) + 1;
    for (std::size_t i = start; i < text.size(); ++i) {
        picture.pixels.push_back(static_cast<unsigned char>(static_cast<unsigned char>(text[i]) * 255u / maxval));
    }
    return picture;
}

rgb_picture png_as_rgb(const std::string &file) {
    const decoded_png png = read_png(file);
    rgb_picture picture{png.width, png.height, {}};
    for (const unsigned char index : png.pixels) {
        picture.pixels.insert(picture.pixels.end(), png.palette.begin() + 3 * index, png.palette.begin() + 3 * index + 3);
    }
    return picture;
}

ilbm_plan picture_of(int planes, int compression, int masking, bool colour_map, std::uint16_t width) {
    ilbm_plan plan;
    plan.width = width;
    plan.height = 5;
    plan.planes = planes;
    plan.compression = compression;
    plan.masking = masking;
    plan.transparent_colour = 1;
    const std::size_t pixels = std::size_t{plan.width} * plan.height;
    // Runs of one colour and single pixels, so that ByteRun1 has both to pack.
    const bytes noise = spread_bytes(pixels, static_cast<std::uint32_t>(planes * 7 + width));
    for (std::size_t i = 0; i < pixels; ++i) {
        plan.pixels.push_back(static_cast<unsigned char>((i % 23 < 12 ? 1 : noise[i]) & ((1u << planes) - 1)));
        plan.mask.push_back(noise[i] >> 7);
    }
    if (colour_map) {
        plan.colour_map = spread_bytes(3u << planes, static_cast<std::uint32_t>(planes));
    }
    return plan;
}

TEST_F(ilbm_render, gives_the_pixels_that_ilbmtoppm_gives) {
    int made = 0;
    for (int planes = 1; planes <= 8; ++planes) {
        for (const int compression : {0, 1}) {
            for (const int masking : {0, 1, 2}) {
                const bool colour_map = (planes + masking) % 4 != 0;
                const auto width = static_cast<std::uint16_t>(1 + (planes * 13 + masking * 5 + compression * 3) % 41);
                const std::string name = "p" + std::to_string(planes) + "c" + std::to_string(compression) + "m" +
                                         std::to_string(masking) + (colour_map ? "" : "-grey");
                write_bytes(path(name + ".iff"), build_ilbm(picture_of(planes, compression, masking, colour_map, width)));
                const run_result result = run({"render", path(name + ".iff"), "-o", path(name + ".png")});
                ASSERT_EQ(result.status, 0) << name << ": " << result;
                const rgb_picture ours = png_as_rgb(path(name + ".png"));
                const rgb_picture theirs = ilbmtoppm(path(name + ".iff"), path(name + ".ppm"));
                EXPECT_EQ(ours.width, width) << name;
                EXPECT_EQ(ours.width, theirs.width) << name;
                EXPECT_EQ(ours.height, theirs.height) << name;
                EXPECT_EQ(ours.pixels, theirs.pixels) << name;
                ++made;
            }
        }
    }
    EXPECT_EQ(made, 48);
}

TEST_F(ilbm_render, makes_the_transparent_colour_transparent) {
    write_bytes(path("t.iff"), build_ilbm(picture_of(2, 1, 2, true, 9)));
    ASSERT_EQ(run({"render", path("t.iff"), "-o", path("t.png")}).status, 0);
    // libpng reads the transparency table as a chunk of its own; the palette is still all there.
    const decoded_png png = read_png(path("t.png"));
    EXPECT_EQ(png.palette.size(), 12u);
    EXPECT_NE(read_text(path("t.png")).find("tRNS"), std::string::npos);
}

struct broken_file {
    const char *what;
    std::function<bytes()> make;
    std::string reason;
};

TEST_F(ilbm_render, refuses_what_it_cannot_render_in_one_line) {
    const ilbm_plan good = picture_of(3, 1, 0, true, 20);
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
    const broken_file cases[] = {
        {"a text file", [] { return bytes{'h', 'e', 'l', 'l', 'o'}; }, ""},
        {"another FORM", patched(8, {'8', 'S', 'V', 'X'}), "it is an IFF FORM of type 8SVX, not ILBM"},
        {"a FORM longer than the file", patched(4, {0, 1, 0, 0}),
         "its FORM claims 65536 bytes; the file holds " + std::to_string(file.size() - 8) + " after its header"},
        {"a chunk longer than the FORM", patched(body + 4, {0, 0, 9, 0}),
         "its BODY chunk claims 2304 bytes; " + std::to_string(file.size() - body - 8) + " are left"},
        {"a BODY shorter than the picture",
         [&] {
             bytes copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(body + 8 + 6));
             const auto form = static_cast<std::uint32_t>(copy.size() - 8);
             copy[4] = 0, copy[5] = static_cast<unsigned char>(form >> 16), copy[6] = static_cast<unsigned char>(form >> 8),
             copy[7] = static_cast<unsigned char>(form);
             copy[body + 4] = 0, copy[body + 5] = 0, copy[body + 6] = 0, copy[body + 7] = 6;
             return copy;
         },
         "its BODY ends inside line 1 of the picture"},
        {"odd padding left out",
         [&] {
             bytes copy(file.begin(), file.end() - 1);
             copy.back() = 0;  // the BODY's last byte stays; its size is made odd
             const auto size = static_cast<std::uint32_t>(copy.size() - body - 8);
             copy[body + 7] = static_cast<unsigned char>(size), copy[body + 6] = static_cast<unsigned char>(size >> 8);
             const auto form = static_cast<std::uint32_t>(copy.size() - 8);
             copy[6] = static_cast<unsigned char>(form >> 8), copy[7] = static_cast<unsigned char>(form);
             return copy;
         },
         "its BODY chunk of " + std::to_string(file.size() - body - 9) + " bytes lacks its pad byte"},
        {"a ByteRun1 run past its line", patched(body + 8, {0x83}),
         "its ByteRun1 data runs past the end of line 0 (126 bytes where 4 are left)"},
        {"HAM", changed([](ilbm_plan &plan) { plan.camg = 0x800; }),
         "it is a HAM picture (CAMG 2048), which plughost does not render"},
        {"extra half-brite", changed([](ilbm_plan &plan) { plan.camg = 0x80; }),
         "it is an extra-half-brite picture (CAMG 128), which plughost does not render"},
        {"24 planes", changed([](ilbm_plan &plan) { plan.planes = 24; plan.pixels.assign(plan.pixels.size(), 0); }),
         "its picture has 24 planes; plughost renders 1 to 8"},
        {"another compression", changed([](ilbm_plan &plan) { plan.compression = 2; }),
         "its compression 2 is neither 0 (none) nor 1 (ByteRun1)"},
    };
    for (const broken_file &each : cases) {
        write_bytes(path("broken.iff"), each.make());
        write_bytes(path("out.png"), {'k', 'e', 'e', 'p'});
        const run_result result = run({"render", path("broken.iff"), "-o", path("out.png")});
        const std::string expected = each.reason.empty()
                                         ? "plughost: render: " + path("broken.iff") +
                                               " is no picture file that render knows (IFF ILBM); raw planes need "
                                               "--line-bytes, --line-gap, --rows, --planes and --palette\n"
                                         : "plughost: " + path("broken.iff") + ": " + each.reason + "\n";
        EXPECT_EQ(result.err, expected) << each.what;
        EXPECT_EQ(result.status, each.reason.empty() ? 2 : 1) << each.what;
        EXPECT_EQ(read_text(path("out.png")), "keep") << each.what;
    }
}

}  // namespace
