// SPDX-License-Identifier: MIT
// FORM DEEP (and TVPP, TVPaint's name for it): true colour of pixels whose elements a DPEL
// lists (red, green, blue, alpha, or cyan, magenta, yellow, black, and others), on a display of
// the DGBL's size. Each DBOD covers the display, or the rectangle that the last DLOC before it
// gives; the DBODs up to the first DCHG make the picture (a DCHG ends a frame of an animation),
// and what they leave uncovered is transparent. The bodies are placed as they come, so the
// picture is made whole before its first row, up to a limit on its size.
#include <algorithm>
#include <numeric>
#include <string>

#include "base/failure.h"
#include "iff/cmyk_colours.h"
#include "iff/colour_defaults.h"
#include "iff/deep_body.h"
#include "iff/iff_picture.h"

namespace {

// The most pixels of a display that is made whole: 4096 x 4096, 64 MiB of colours.
constexpr std::uint64_t most_display_pixels = std::uint64_t{1} << 24;

// The order is relied on. Red to alpha are 0 to 3, cyan, magenta and yellow follow each other so
// that colour() reaches them by adding 0 to 2 to cyan, and layout() takes all from cyan on as
// inks. Unshown stays last, since its value is the count of the roles before it.
enum class role { red, green, blue, alpha, cyan, magenta, yellow, black, unshown };

struct element_type {
    std::uint16_t type;
    role shown;
    const char *name;
};

// Type 17 is the alpha of Video Toaster brushes, which are not in the description.
const element_type element_types[] = {
    {1, role::red, "red"},
    {2, role::green, "green"},
    {3, role::blue, "blue"},
    {4, role::alpha, "alpha"},
    {5, role::yellow, "yellow"},
    {6, role::cyan, "cyan"},
    {7, role::magenta, "magenta"},
    {8, role::black, "black"},
    {9, role::unshown, "mask"},
    {10, role::unshown, "Z-buffer"},
    {11, role::unshown, "opacity"},
    {12, role::unshown, "linear key"},
    {13, role::unshown, "binary key"},
    {17, role::alpha, "alpha"},
};

// Both the length of colour()'s table of samples and the mark of an element that shows nothing, so
// an element marked so must not index that table.
constexpr int role_count = static_cast<int>(role::unshown);

// The result refers into the reader's own chunks, which a later chunk of the same id overwrites,
// so it is fetched anew for each body. A chunk that no later one replaces stays in force for the
// bodies after it.
const std::vector<unsigned char> &own_chunk(const iff_reader &file, const std::string &id, std::size_t least) {
    const auto found = file.chunks().own.find(id);
    if (found == file.chunks().own.end()) {
        fail(file.name() + ": it has no " + id + " chunk before its DBOD");
    }
    if (found->second.size() < least) {
        fail(file.name() + ": its " + id + " chunk has " + std::to_string(found->second.size()) + " bytes; it needs " +
             std::to_string(least));
    }
    return found->second;
}

// Both bytes, at `at` and `at` + 1, must exist: callers ask own_chunk() for a least size or check
// the size first.
std::uint16_t word(const std::vector<unsigned char> &bytes, std::size_t at) {
    return static_cast<std::uint16_t>(big_endian(&bytes[at], 2));
}

class deep_picture final : public iff_picture {
public:
    // Checks the display and that there is a body, but decodes nothing: the bodies are read by
    // header().
    explicit deep_picture(iff_reader &file) : file_(file) {
        const std::vector<unsigned char> &globals = own_chunk(file, "DGBL", 8);
        width = word(globals, 0);
        height = word(globals, 2);
        if (width == 0 || height == 0) {
            fail(file.name() + ": its display is " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        }
        // The limit is on the product, not on a side: 65535 x 1 passes, and so does 4096 x 4096
        // itself. It is checked before header() allocates four bytes for each pixel.
        if (std::uint64_t{width} * height > most_display_pixels) {
            fail(file.name() + ": its display of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is larger than the 16777216 (4096 x 4096) that plughost renders of a FORM DEEP");
        }
        // Bytes 6 and 7 are a pixel's width and height, reduced to lowest terms: 10 and 20 become
        // 1 to 2. Where either is zero the shape is left unset.
        if (globals[6] != 0 && globals[7] != 0) {
            const auto common = static_cast<std::uint32_t>(std::gcd(globals[6], globals[7]));
            shape = {globals[6] / common, globals[7] / common};
        }
        if (!file.chunks().has_body) {
            fail(file.name() + ": it has no DBOD chunk");
        }
    }

    // Decodes the bodies of the picture, so it must run before read_row() and convert(), which
    // need the finished display and line_bytes. The colour map's colours are not used, as the
    // samples hold their own.
    png_header header(const std::vector<unsigned char> &) override {
        display_.assign(std::size_t{width} * height * 4, 0);
        covered_.assign(std::size_t{width} * height, false);
        // Counted down as pixels are first covered, so that whether any gap is left is known
        // without a scan of the display.
        uncovered_ = std::uint64_t{width} * height;
        // The constructor made sure that a first body is at hand, so it is placed before another
        // is sought.
        do {
            place_body();
        } while (file_.next_body("DCHG"));
        // Opaque everywhere, it is written without alpha.
        if (has_alpha_ || uncovered_ > 0) {
            // One body with an alpha element, or one pixel that no body covered, is enough to keep
            // alpha for the whole picture.
            line_bytes = std::size_t{width} * 4;
            return {width, height, png_pixels::rgba, {}, {}};
        }
        line_bytes = std::size_t{width} * 3;
        // Packs the pixels in place from four bytes to three. This works because `to` never gets
        // ahead of `at`: pixel 2 moves from bytes 8 to 10 to bytes 6 to 8, whose old contents have
        // been copied already.
        for (std::size_t at = 0, to = 0; at < display_.size(); at += 4, to += 3) {
            std::copy_n(&display_[at], 3, &display_[to]);
        }
        display_.resize(display_.size() / 4 * 3);
        return {width, height, png_pixels::rgb, {}, {}};
    }

    // Rows come from the finished display and not from the file, so they may be asked for in any
    // order.
    void read_row(unsigned char *stored, std::uint32_t row) override {
        std::copy_n(&display_[row * line_bytes], line_bytes, stored);
    }

    // The display already holds the PNG's bytes, so a stored row is a row of the PNG.
    void convert(const unsigned char *stored, unsigned char *pixels, std::uint32_t) override {
        std::copy_n(stored, line_bytes, pixels);
    }

private:
    // What each element of a pixel shows, and whether its colour is of inks.
    struct element_roles {
        std::vector<int> shown;  // a role, or role_count for none
        bool inks = false;
    };

    // The elements of the DPEL in force, and what each shows.
    deep_layout layout(element_roles &roles) {
        // Looked up for each body, since a DPEL between two bodies changes the elements of the
        // second.
        const std::vector<unsigned char> &globals = own_chunk(file_, "DGBL", 8);
        const std::vector<unsigned char> &elements = own_chunk(file_, "DPEL", 4);
        const std::uint32_t count = big_endian(elements.data(), 4);
        // The subtraction cannot wrap, as own_chunk() has made sure of 4 bytes. The reader keeps
        // at most 64 bytes of such a chunk, so at most 15 elements can be listed here.
        const std::size_t listed = (elements.size() - 4) / 4;
        if (count == 0 || count > listed) {
            fail(file_.name() + ": its DPEL lists " + std::to_string(count) + " elements; plughost reads 1 to " +
                 std::to_string(std::max<std::size_t>(1, listed)) + " in its " + std::to_string(elements.size()) + " bytes");
        }
        deep_layout layout;
        std::vector<std::string> names;
        // All elements start as showing nothing, so those of a type not in the table stay that
        // way.
        roles.shown.assign(count, role_count);
        for (std::uint32_t k = 0; k < count; ++k) {
            // Element k has its type at 4 + 4k and its depth two bytes later: for k = 2, at 12 and
            // 14.
            const std::uint16_t type = word(elements, 4 + 4 * k);
            const int depth = word(elements, 6 + 4 * k);
            // The bound also keeps the shift by the depth in colour() within its 32 bits.
            if (depth < 1 || depth > 16) {
                fail(file_.name() + ": its DPEL's element " + std::to_string(k) + " has " + std::to_string(depth) +
                     " bits; plughost reads 1 to 16");
            }
            layout.depths.push_back(depth);
            const auto known = std::find_if(std::begin(element_types), std::end(element_types),
                                            [&](const element_type &e) { return e.type == type; });
            names.push_back(known == std::end(element_types) ? "one of type " + std::to_string(type) : known->name);
            if (known != std::end(element_types)) {
                roles.shown[k] = static_cast<int>(known->shown);
            }
        }
        const auto has = [&](role r) {
            return std::find(roles.shown.begin(), roles.shown.end(), static_cast<int>(r)) != roles.shown.end();
        };
        const bool rgb = has(role::red) && has(role::green) && has(role::blue);
        // Red, green and blue win where a pixel has both sets; its inks are then marked as not
        // shown in the loop below.
        roles.inks = !rgb;
        if (!rgb && !(has(role::cyan) && has(role::magenta) && has(role::yellow))) {
            fail(file_.name() + ": its pixels have neither red, green and blue elements nor cyan, magenta and yellow ones");
        }
        std::string unshown;
        std::size_t unshown_count = 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            const bool ink = roles.shown[k] >= static_cast<int>(role::cyan);
            if (rgb && ink) {
                roles.shown[k] = role_count;
            }
            if (roles.shown[k] == role_count) {
                unshown += (unshown.empty() ? "" : ", ") + names[k];
                ++unshown_count;
            }
        }
        has_alpha_ = has_alpha_ || has(role::alpha);
        // Told once a picture: later bodies with such elements add no second line.
        if (unshown_count > 0 && !told_unshown_) {
            defects.push_back("its pixels' " + unshown + (unshown_count == 1 ? " element is" : " elements are") + " not shown");
            told_unshown_ = true;
        }
        const std::uint16_t compression = word(globals, 4);
        // The range makes `compression - 2` a valid index: 3 gives "dynamic Huffman".
        if (compression >= 2 && compression <= 4) {
            static const char *const unread[] = {"Huffman", "dynamic Huffman", "JPEG"};
            fail(file_.name() + ": its compression " + std::to_string(compression) + " (" + unread[compression - 2] +
                 ") has no public description; plughost reads 0 (none), 1 (run length) and 5 (TVDC)");
        }
        // Past this check only 0, 1 and 5 are left for the cast below.
        if (compression > 5) {
            fail(file_.name() + ": its compression " + std::to_string(compression) +
                 " is none of 0 (none), 1 (run length) and 5 (TVDC)");
        }
        layout.compression = static_cast<deep_compression>(compression);
        if (layout.compression == deep_compression::deltas) {
            const std::vector<unsigned char> &table = own_chunk(file_, "TVDC", 32);
            for (std::size_t k = 0; k < 16; ++k) {
                // The table's 16 words are signed: 0xFFFF is a step of -1.
                layout.deltas[k] = static_cast<std::int16_t>(word(table, 2 * k));
            }
            if (std::any_of(layout.depths.begin(), layout.depths.end(), [](int depth) { return depth != 8; })) {
                fail(file_.name() +
                     ": its compression 5 (TVDC) makes samples of 8 bits, and its DPEL has elements of other sizes");
            }
        }
        return layout;
    }

    // Places the DBOD at hand on the display.
    void place_body() {
        element_roles roles;
        deep_layout body = layout(roles);
        std::int32_t left = 0;
        std::int32_t top = 0;
        body.width = width;
        body.height = height;
        // A DLOC stays in force for later bodies until another replaces it; with none, the body
        // has the display's size and lies at its top left corner.
        const auto place = file_.chunks().own.find("DLOC");
        if (place != file_.chunks().own.end()) {
            if (place->second.size() < 8) {
                fail(file_.name() + ": its DLOC chunk has " + std::to_string(place->second.size()) + " bytes; it needs 8");
            }
            body.width = word(place->second, 0);
            body.height = word(place->second, 2);
            // The position is signed, so a body may begin outside the display: with 0xFFF0, or
            // -16, its first 16 columns are dropped.
            left = static_cast<std::int16_t>(word(place->second, 4));
            top = static_cast<std::int16_t>(word(place->second, 6));
        }
        // Checked before the row buffer is allocated and any row decoded, and after the DLOC has
        // set the body's size.
        require_body(file_, body.least_bytes(), false, body.height);
        deep_body pixels(file_, body, top, height);
        const std::size_t elements = body.depths.size();
        std::vector<std::uint32_t> values(std::size_t{body.width} * elements);
        for (std::uint32_t row = 0; row < body.height; ++row) {
            // Where the body gives no more rows, those placed so far stay, and the rest keeps what
            // earlier bodies put there or remains transparent.
            if (!pixels.read_row(values.data(), row)) {
                return;
            }
            const std::int64_t y = std::int64_t{top} + row;
            // A row off the display has been read all the same, and is dropped only here.
            if (y < 0 || y >= height) {
                continue;
            }
            for (std::uint32_t x = 0; x < body.width; ++x) {
                // Added in 64 signed bits, since a negative `left` plus an unsigned `x` would wrap
                // in 32.
                const std::int64_t column = std::int64_t{left} + x;
                if (column >= 0 && column < width) {
                    const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(column);
                    // A pixel counts only the first time. Where bodies overlap, the later one
                    // replaces colour and alpha without blending.
                    uncovered_ -= covered_[at] ? 0 : 1;
                    covered_[at] = true;
                    colour(&values[std::size_t{x} * elements], body.depths, roles, &display_[at * 4]);
                }
            }
        }
    }

    static void colour(const std::uint32_t *values, const std::vector<int> &depths, const element_roles &roles,
                       unsigned char *rgba) {
        // Defaults for roles that no element fills: opaque alpha and no black. If two elements
        // share a role, the later one is used.
        unsigned char by_role[role_count] = {0, 0, 0, 255, 0, 0, 0, 0};
        for (std::size_t e = 0; e < depths.size(); ++e) {
            if (roles.shown[e] < role_count) {
                // Samples of 8 bits are taken as they are; others are scaled by the top value of
                // their depth, 15 for 4 bits and 65535 for 16.
                by_role[roles.shown[e]] = depths[e] == 8 ? static_cast<unsigned char>(values[e])
                                                         : scaled(values[e], (std::uint32_t{1} << depths[e]) - 1);
            }
        }
        for (int c = 0; c < 3; ++c) {
            // Red comes from cyan, green from magenta and blue from yellow, each darkened by the
            // same black.
            rgba[c] = roles.inks ? light_of_ink(by_role[static_cast<int>(role::cyan) + c], by_role[static_cast<int>(role::black)])
                                 : by_role[c];
        }
        rgba[3] = by_role[static_cast<int>(role::alpha)];
    }

    // Must outlive the picture, since header() reads the bodies through it.
    iff_reader &file_;
    std::vector<unsigned char> display_;  // red, green, blue, alpha of each pixel, row after row
    std::vector<bool> covered_;           // whether a body has placed each pixel
    std::uint64_t uncovered_ = 0;
    bool has_alpha_ = false;
    bool told_unshown_ = false;
};

}  // namespace

std::unique_ptr<iff_picture> open_deep(iff_reader &file) { return std::make_unique<deep_picture>(file); }
