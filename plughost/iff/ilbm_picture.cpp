// SPDX-License-Identifier: MIT
// FORM ILBM, and ACBM (the same planes one after the other in an ABIT, uncompressed): rows of
// bitplane lines, read as the Amiga showed them: colour indices into the CMAP
// (or a grey ramp where there is none, as netpbm's ilbmtoppm has it), extra half-brite (32
// registers and their halves), hold-and-modify (from the border colour, register 0, at each
// row's start; a 4-bit component as the display's 4-bit DACs show it, HAM8's 6 bits over the
// previous colour's low 2; with 5 planes the sixth, which the display reads as 0, completes the
// control, as for HAM6), deep colour (a third of the planes to each of red, green and blue,
// red in the lowest; 48 and 64 planes as 16 bits a sample, the fourth 16 alpha) and the direct
// colour of a DCOL chunk; a mask plane or a transparent colour
// make pixels transparent. Registers that a short CMAP leaves out are those of a picture without
// one. A file without a BODY, or of 0 planes, is its colour map as a picture of one row.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/failure.h"
#include "iff/body_reader.h"
#include "iff/colour_defaults.h"
#include "iff/contiguous_planes.h"
#include "iff/iff_picture.h"
#include "iff/line_palettes.h"
#include "iff/plane_pixels.h"
#include "iff/vertical_words.h"

namespace {

constexpr std::uint32_t camg_hold_and_modify = 0x800;
constexpr std::uint32_t camg_extra_half_brite = 0x80;
constexpr std::uint32_t camg_laced = 0x4;
constexpr int most_index_planes = 16;
constexpr int deep_alpha_planes = 32;
// Deep colour of 16 bits a component, as netpbm's ppmtoilbm writes it: red, green, blue (alpha).
constexpr int wide_component_planes = 16;
constexpr int wide_deep_planes = 48, wide_deep_alpha_planes = 64;

enum class colour_mode { colour_map, grey, extra_half_brite, hold_and_modify, deep, deep_alpha, wide_deep, direct };

std::uint32_t display_mode(const iff_chunks &chunks) {
    return chunks.camg && chunks.camg->size() >= 4 ? big_endian(chunks.camg->data(), 4) : 0;
}

constexpr std::size_t half_brite_registers = 32;

// The data bits of a hold-and-modify pixel, below its two control bits. The display had HAM6
// (OCS) and HAM8 (AGA); with 5 planes it supplied the sixth plane's bits as 0, so that such a
// picture is HAM6 whose pixels only set a register or modify blue.
int hold_and_modify_data_bits(int planes) { return planes == 5 ? 4 : planes - 2; }

// Hold-and-modify's base colours where the CMAP has none: a grey ramp of `bits`-bit levels, cut
// to whole steps.
std::vector<unsigned char> base_ramp(int bits) {
    const std::uint32_t most = (std::uint32_t{1} << bits) - 1;
    std::vector<unsigned char> ramp;
    for (std::uint32_t level = 0; level <= most; ++level) {
        ramp.insert(ramp.end(), 3, static_cast<unsigned char>(level * 255 / most));
    }
    return ramp;
}

// A component that a hold-and-modify pixel sets to `data` of `bits` bits, `old` before. With 6
// or more bits (HAM8's AGA registers of 8 bits) they replace the top bits and the old low ones
// stay; with fewer, the value is the component at the precision the display has, which shows a
// 4-bit one as 17 times it (0xB as 0xBB): its bits repeated down to the lowest.
unsigned char modified(unsigned char old, std::uint32_t data, int bits) {
    if (bits >= 6) {
        const auto low_bits = static_cast<unsigned char>((1u << (8 - bits)) - 1);
        return static_cast<unsigned char>(data << (8 - bits) | (old & low_bits));
    }
    std::uint32_t repeated = 0;
    int filled = 0;
    for (; filled < 8; filled += bits) {
        repeated = repeated << bits | data;
    }
    return static_cast<unsigned char>(repeated >> (filled - 8));
}

class ilbm_picture final : public iff_picture {
public:
    // `contiguous`: the planes lie one after the other (ACBM), not row by row. What it forgives
    // in reading the BODY goes to `defects`.
    ilbm_picture(iff_reader &file, const bitmap_header &bmhd, colour_mode mode, bool contiguous,
                 std::vector<std::string> &defects)
        : name_(file.name()), bmhd_(bmhd), mode_(mode), values_(bmhd.width) {
        width = bmhd.width;
        height = bmhd.height;
        half_brite = mode == colour_mode::extra_half_brite;
        line_bytes = (std::size_t{width} + 15) / 16 * 2;
        mask_plane_ = bmhd.masking == 1;
        planar_lines = bmhd.planes + (mask_plane_ ? 1 : 0);
        if (contiguous) {
            contiguous_.emplace(file, line_bytes, planar_lines, height);
        } else if (bmhd.compression == 2) {
            vertical_.emplace(file, line_bytes, bmhd.planes, mask_plane_, height, defects);
        } else {
            interleaved_.emplace(file, bmhd.compression == 1, height);
        }
        if (bmhd.masking == 2 && indexed_mode()) {
            transparent_ = bmhd.transparent_colour;
        }
        const iff_chunks &chunks = file.chunks();
        const bool registers = indexed_mode() || mode == colour_mode::hold_and_modify;
        if (chunks.cmap && registers) {
            colour_map = *chunks.cmap;
        }
        cmap_colours_ = colour_map.size() / 3;
        if (registers) {
            lines_ = line_palettes::read(chunks, height, (display_mode(chunks) & camg_laced) != 0, name_, defects);
        } else {
            for (const std::string &id : line_palettes::present(chunks)) {
                defects.push_back("its " + id + " is ignored: a picture of direct or deep colour has no colour registers");
            }
        }
        if (lines_) {
            // The colours of the changes go through the palette plug-in after those of the CMAP.
            colour_map.insert(colour_map.end(), lines_->triplets().begin(), lines_->triplets().end());
            line_palette_chunk = lines_->chunk();
        }
        if (mode == colour_mode::direct) {
            const auto &dcol = *chunks.dcol;
            red_bits_ = dcol[0], green_bits_ = dcol[1], blue_bits_ = dcol[2];
        }
    }

    png_header header(const std::vector<unsigned char> &decoded) override {
        const auto cmap_end = decoded.begin() + static_cast<std::ptrdiff_t>(std::min(decoded.size(), 3 * cmap_colours_));
        const std::vector<unsigned char> colours(decoded.begin(), cmap_end);
        line_colours_.assign(cmap_end, decoded.end());
        table_ = colours;
        const int planes = bmhd_.planes;
        if (mode_ == colour_mode::grey) {
            table_ = grey_ramp(std::size_t{1} << planes);
        } else if (mode_ == colour_mode::colour_map) {
            registers_ = std::size_t{1} << planes;
            held_ = fill_registers(table_, registers_, grey_ramp(registers_));
        } else if (mode_ == colour_mode::extra_half_brite) {
            // The hardware has 32 registers: values 32 to 63 are their halves, whatever else the map holds.
            registers_ = half_brite_registers;
            held_ = fill_registers(table_, registers_, grey_ramp(2 * registers_));
            table_.resize(3 * half_brite_registers);
            for (std::size_t i = 0; i < 3 * half_brite_registers; ++i) {
                table_.push_back(static_cast<unsigned char>(table_[i] >> 1));
            }
        } else if (mode_ == colour_mode::hold_and_modify) {
            const int data_bits = hold_and_modify_data_bits(planes);
            registers_ = std::size_t{1} << data_bits;
            const std::size_t held = fill_registers(table_, registers_, base_ramp(data_bits));
            held_ = colours.empty() ? registers_ : held;
        }
        if (lines_) {
            // The registers that the lines' palettes set are the file's, not defaults (a picture
            // of grey levels has no defaults to tell).
            if (held_ != SIZE_MAX) {
                held_ = std::max(held_, std::min(lines_->registers_set(), registers_));
            }
            base_table_ = table_;
        }
        if (mode_ == colour_mode::deep) {
            const std::uint32_t most = (1u << (planes / 3)) - 1;
            for (std::uint32_t level = 0; level <= most; ++level) {
                levels_.push_back(scaled(level, most));
            }
        }
        png_header png{width, height, png_pixels::rgb, {}, {}};
        const std::size_t entries = table_.size() / 3;
        if (indexed_mode() && !lines_ && !mask_plane_ && entries <= 256 && planes <= 8) {
            png.pixels = png_pixels::indexed;
            png.palette = table_;
            // A transparent colour beyond the colour map is black, as netpbm shows it.
            if (transparent_ && *transparent_ >= entries && *transparent_ < 256) {
                png.palette.resize(3 * (std::size_t{*transparent_} + 1), 0);
            }
            png.transparent_index = transparent_;
        } else if (mask_plane_ || transparent_ || mode_ == colour_mode::deep_alpha || planes == wide_deep_alpha_planes) {
            png.pixels = png_pixels::rgba;
        }
        if (mode_ == colour_mode::wide_deep) {
            png.bit_depth = 16;
        }
        pixels_ = png.pixels;
        return png;
    }

    void read_row(unsigned char *stored, std::uint32_t row) override {
        if (contiguous_) {
            contiguous_->read_row(stored, row);
            return;
        }
        if (vertical_) {
            vertical_->read_row(stored, row);
            return;
        }
        for (int line = 0; line < planar_lines; ++line) {
            interleaved_->line(stored + static_cast<std::size_t>(line) * line_bytes, line_bytes, row);
        }
    }

    void convert(const unsigned char *stored, unsigned char *pixels, std::uint32_t row) override {
        if (lines_) {
            change_registers(row);
        }
        if (mode_ == colour_mode::wide_deep) {
            convert_wide(stored, pixels);
            return;
        }
        pixel_values(stored, line_bytes, bmhd_.planes, width, values_);
        const auto step = static_cast<std::size_t>(pixels_);
        const unsigned char *mask = mask_plane_ ? stored + static_cast<std::size_t>(bmhd_.planes) * line_bytes : nullptr;
        // Each hold-and-modify row starts from the border colour, register 0.
        std::array<unsigned char, 3> held{};
        if (mode_ == colour_mode::hold_and_modify) {
            std::copy_n(table_.begin(), 3, held.begin());
        }
        const int ham_bits = hold_and_modify_data_bits(bmhd_.planes);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t value = values_[x];
            unsigned char *pixel = pixels + x * step;
            if (value >= held_ && mode_ != colour_mode::hold_and_modify && value != transparent_) {
                note_default_register(x, row, mode_ == colour_mode::extra_half_brite ? value % half_brite_registers : value);
            }
            if (pixels_ == png_pixels::indexed) {
                pixel[0] = static_cast<unsigned char>(value);
                continue;
            }
            unsigned char alpha = 255;
            switch (mode_) {
            case colour_mode::colour_map:
            case colour_mode::grey:
            case colour_mode::extra_half_brite:
                std::copy_n(&table_[3 * std::size_t{value}], 3, pixel);
                if (value == transparent_) {
                    alpha = 0;
                }
                break;
            case colour_mode::hold_and_modify: {
                const std::uint32_t data = value & ((1u << ham_bits) - 1);
                const std::uint32_t control = value >> ham_bits;
                if (control == 0) {
                    if (data >= held_) {
                        note_default_register(x, row, data);
                    }
                    std::copy_n(&table_[3 * std::size_t{data}], 3, held.begin());
                } else {
                    const int component = control == 1 ? 2 : control == 2 ? 0 : 1;  // blue, red, green
                    held[component] = modified(held[component], data, ham_bits);
                }
                std::copy(held.begin(), held.end(), pixel);
                break;
            }
            case colour_mode::deep: {
                const int bits = bmhd_.planes / 3;
                const std::uint32_t most = (1u << bits) - 1;
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = levels_[(value >> (bits * c)) & most];
                }
                break;
            }
            case colour_mode::deep_alpha:
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = static_cast<unsigned char>(value >> (8 * c));
                }
                alpha = static_cast<unsigned char>(value >> 24);
                break;
            case colour_mode::direct:
                direct_colour(value, pixel);
                break;
            case colour_mode::wide_deep:  // by convert_wide
                break;
            }
            if (mask != nullptr && ((mask[x / 8] >> (7 - x % 8)) & 1) == 0) {
                alpha = 0;
            }
            if (pixels_ == png_pixels::rgba) {
                pixel[3] = alpha;
            }
        }
    }

private:
    bool indexed_mode() const {
        return mode_ == colour_mode::colour_map || mode_ == colour_mode::grey || mode_ == colour_mode::extra_half_brite;
    }

    // Each component first to the precision of the widest one, then to 0 to 255, as netpbm
    // writes such a picture and then reads it as eight bits.
    void direct_colour(std::uint32_t value, unsigned char *pixel) const {
        const int widest = std::max({red_bits_, green_bits_, blue_bits_});
        const std::uint32_t most = (std::uint32_t{1} << widest) - 1;
        int shift = 0;
        for (const int bits : {red_bits_, green_bits_, blue_bits_}) {
            const std::uint32_t own_most = (std::uint32_t{1} << bits) - 1;
            const std::uint32_t component = (value >> shift) & own_most;
            const std::uint32_t at_widest = bits == widest
                                                ? component
                                                : static_cast<std::uint32_t>((std::uint64_t{component} * 2 * most + own_most) /
                                                                             (2 * std::uint64_t{own_most}));
            *pixel++ = scaled(at_widest, most);
            shift += bits;
        }
    }

    // 16 planes a component, each sample two bytes with the high one first; alpha from the
    // fourth 16 planes or from a mask plane.
    void convert_wide(const unsigned char *stored, unsigned char *pixels) {
        const std::size_t samples = static_cast<std::size_t>(pixels_);
        const int components = bmhd_.planes / wide_component_planes;
        for (int c = 0; c < components; ++c) {
            pixel_values(stored + static_cast<std::size_t>(c) * wide_component_planes * line_bytes, line_bytes,
                         wide_component_planes, width, values_);
            for (std::uint32_t x = 0; x < width; ++x) {
                unsigned char *sample = pixels + 2 * (x * samples + static_cast<std::size_t>(c));
                sample[0] = static_cast<unsigned char>(values_[x] >> 8);
                sample[1] = static_cast<unsigned char>(values_[x]);
            }
        }
        if (mask_plane_) {
            const unsigned char *mask = stored + static_cast<std::size_t>(bmhd_.planes) * line_bytes;
            for (std::uint32_t x = 0; x < width; ++x) {
                const auto alpha = static_cast<unsigned char>(((mask[x / 8] >> (7 - x % 8)) & 1) != 0 ? 0xFF : 0);
                pixels[2 * (x * samples + 3)] = alpha;
                pixels[2 * (x * samples + 3) + 1] = alpha;
            }
        }
    }

    // The registers as the lines' palettes have changed them by row `row`: from the CMAP's on,
    // the changes of each row before it and its own; extra half-brite's halves follow theirs.
    void change_registers(std::uint32_t row) {
        if (row < next_row_) {
            table_ = base_table_;
            changes_made_ = 0;
        }
        const bool halves = mode_ == colour_mode::extra_half_brite;
        const std::size_t registers = halves ? half_brite_registers : table_.size() / 3;
        for (const std::size_t end = lines_->changes_through(row); changes_made_ < end; ++changes_made_) {
            const std::size_t reg = lines_->register_of(changes_made_);
            if (reg >= registers) {
                continue;
            }
            for (std::size_t c = 0; c < 3; ++c) {
                const unsigned char value = line_colours_[3 * changes_made_ + c];
                table_[3 * reg + c] = value;
                if (halves) {
                    table_[3 * (reg + half_brite_registers) + c] = static_cast<unsigned char>(value >> 1);
                }
            }
        }
        next_row_ = row + 1;
    }

    // The first pixel of a register that the colour map leaves out is told once.
    void note_default_register(std::uint32_t x, std::uint32_t row, std::uint32_t index) {
        if (!default_told_ && index >= held_) {
            default_told_ = true;
            defects.push_back(default_register_used(x, row, index, held_, registers_));
        }
    }

    std::string name_;
    bitmap_header bmhd_;
    colour_mode mode_;
    bool mask_plane_ = false;
    std::optional<std::uint32_t> transparent_;
    int red_bits_ = 0, green_bits_ = 0, blue_bits_ = 0;
    std::optional<body_reader> interleaved_;
    std::optional<contiguous_planes> contiguous_;
    std::optional<vertical_words> vertical_;
    std::size_t cmap_colours_ = 0;  // the first of the colour map's colours are the CMAP's
    std::optional<line_palettes> lines_;
    std::vector<unsigned char> line_colours_;  // the colours of the lines' changes, decoded
    std::vector<unsigned char> base_table_;    // the registers before the changes
    std::size_t changes_made_ = 0;
    std::uint32_t next_row_ = 0;
    std::vector<std::uint32_t> values_;
    std::vector<unsigned char> table_;  // what the colour indices give
    std::size_t registers_ = 0;         // the registers that the values index
    std::size_t held_ = SIZE_MAX;       // how many of them the colour map gives
    bool default_told_ = false;
    std::vector<unsigned char> levels_;  // a deep component's value as 0 to 255
    png_pixels pixels_ = png_pixels::rgb;
};

// A colour map alone: its colours as one row.
class colour_map_picture final : public iff_picture {
public:
    explicit colour_map_picture(const std::vector<unsigned char> &cmap) {
        colour_map = cmap;
        width = static_cast<std::uint32_t>(colour_map.size() / 3);
        height = 1;
    }

    png_header header(const std::vector<unsigned char> &colours) override {
        colours_ = colours;
        if (width <= 256) {
            return {width, height, png_pixels::indexed, colours, {}};
        }
        return {width, height, png_pixels::rgb, {}, {}};
    }

    void read_row(unsigned char *, std::uint32_t) override {}

    void convert(const unsigned char *, unsigned char *pixels, std::uint32_t) override {
        for (std::uint32_t x = 0; x < width; ++x) {
            if (width <= 256) {
                pixels[x] = static_cast<unsigned char>(x);
            } else {
                std::copy_n(&colours_[3 * std::size_t{x}], 3, pixels + 3 * std::size_t{x});
            }
        }
    }

private:
    std::vector<unsigned char> colours_;
};

// How the picture's values become colours; what it forgives goes to `defects`.
colour_mode mode_of(const iff_reader &file, const bitmap_header &bmhd, std::vector<std::string> &defects) {
    const iff_chunks &chunks = file.chunks();
    const int planes = bmhd.planes;
    const std::uint32_t camg = display_mode(chunks);
    const bool has_colour_map = chunks.cmap && !chunks.cmap->empty();
    if (chunks.dcol) {
        // A pixel's value is read as 32 bits.
        if (planes > 32) {
            fail(file.name() + ": its DCOL picture has " + std::to_string(planes) +
                 " planes; plughost renders direct colour of 32 planes at most");
        }
        const auto &dcol = *chunks.dcol;
        if (dcol.size() < 3 || dcol[0] < 1 || dcol[1] < 1 || dcol[2] < 1 || dcol[0] > 16 || dcol[1] > 16 || dcol[2] > 16 ||
            dcol[0] + dcol[1] + dcol[2] > planes) {
            fail(file.name() + ": its DCOL chunk gives " +
                 (dcol.size() < 3 ? std::string("too few component sizes")
                                  : std::to_string(dcol[0]) + ", " + std::to_string(dcol[1]) + " and " + std::to_string(dcol[2]) +
                                        " bits for red, green and blue") +
                 "; each must be 1 to 16, and all within its " + std::to_string(planes) + " planes");
        }
        return colour_mode::direct;
    }
    if ((camg & camg_hold_and_modify) != 0) {
        if (planes > 10) {
            fail(file.name() + ": a hold-and-modify picture of " + std::to_string(planes) + " planes; plughost renders 3 to 10");
        }
        if (planes >= 3) {
            if (planes != 5 && planes != 6 && planes != 8) {
                defects.push_back("its CAMG asks for hold-and-modify of " + std::to_string(planes) +
                                  " planes, which no Amiga showed (it had 5, 6 or 8); drawn with its top 2 planes as the "
                                  "control and the " +
                                  std::to_string(planes - 2) + " below as the data");
            }
            return colour_mode::hold_and_modify;
        }
        // Too few planes to hold and modify anything: every value is a colour index.
        defects.push_back("its CAMG asks for hold-and-modify, which needs 3 planes or more; its " + std::to_string(planes) +
                          (planes == 1 ? " plane is" : " planes are") + " drawn as colour indices");
    }
    // Without a CMAP there is nothing to halve: a grey ramp, as netpbm has it.
    if ((camg & camg_extra_half_brite) != 0 && planes == 6 && has_colour_map) {
        return colour_mode::extra_half_brite;
    }
    if (has_colour_map && planes <= most_index_planes) {
        return colour_mode::colour_map;
    }
    if (planes == deep_alpha_planes) {
        return colour_mode::deep_alpha;
    }
    if (planes == wide_deep_planes || planes == wide_deep_alpha_planes) {
        return colour_mode::wide_deep;
    }
    if (planes > 8 && planes % 3 == 0 && planes <= 30) {
        return colour_mode::deep;
    }
    if (planes <= most_index_planes) {
        return colour_mode::grey;
    }
    fail(file.name() + ": its picture has " + std::to_string(planes) +
         " planes, which are neither colour indices (1 to 16 planes) nor deep colour (a multiple of 3 up to 30, 32, 48 or "
         "64)");
}

}  // namespace

namespace {

std::unique_ptr<iff_picture> open_bitplanes(iff_reader &file, bool contiguous) {
    const iff_chunks &chunks = file.chunks();
    if (!chunks.has_body || read_bitmap_fields(file).planes == 0) {
        if (!chunks.cmap || chunks.cmap->empty()) {
            fail(file.name() + ": it has " + (chunks.has_body ? "0 planes" : "no " + chunks.body_id) +
                 " and no colour map (CMAP)");
        }
        return std::make_unique<colour_map_picture>(*chunks.cmap);
    }
    const bitmap_header bmhd = read_bitmap_header(file);
    if (contiguous && bmhd.compression != 0) {
        fail(file.name() + ": its compression " + std::to_string(bmhd.compression) + "; an ACBM picture is stored as it is (0)");
    }
    if (bmhd.compression > 2) {
        fail(file.name() + ": its compression " + std::to_string(bmhd.compression) +
             " is none of 0 (none), 1 (ByteRun1) and 2 (vertical words, VDAT)");
    }
    // Planes one after the other, or in columns, lack a part of every row where the file is cut.
    if (contiguous || bmhd.compression == 2) {
        file.salvage_cut_body(false);
    }
    std::vector<std::string> defects;
    const colour_mode mode = mode_of(file, bmhd, defects);
    std::unique_ptr<iff_picture> picture = std::make_unique<ilbm_picture>(file, bmhd, mode, contiguous, defects);
    picture->defects = std::move(defects);
    // Vertical words are unpacked as the picture opens, which finds a short BODY itself.
    if (bmhd.compression != 2) {
        require_body(file,
                     std::uint64_t{picture->height} * static_cast<std::uint64_t>(picture->planar_lines) * picture->line_bytes,
                     bmhd.compression == 1, picture->height);
    }
    return picture;
}

}  // namespace

std::unique_ptr<iff_picture> open_ilbm(iff_reader &file) { return open_bitplanes(file, false); }

std::unique_ptr<iff_picture> open_acbm(iff_reader &file) { return open_bitplanes(file, true); }
