#include <iostream>

#include "cli/arguments.h"
#include "cli/failure.h"
#include "cli/geometry_options.h"
#include "cli/output_format.h"
#include "commands/commands.h"
#include "pictures/input_formats.h"
#include "pictures/png_output.h"
#include "plugins/plugin_jobs.h"
#include "system/input_file.h"
#include "system/output_file.h"

namespace {

constexpr const char *picture_plugin_name = "image_planerows";
constexpr const char *colour_map_plugin_name = "colormap_triple24";
constexpr std::int32_t max_planes = 8;
// The largest picture file that render reads, and that limit as messages say it.
constexpr std::uint64_t picture_file_limit = std::uint64_t{1} << 30;
constexpr const char *picture_file_limit_text = "1 GiB";

// How the lines of a picture make its pixels: each row is `lines_per_row` lines of `line_bytes`,
// of which the first `colour_planes` give the colour index, plane k its bit k.
struct plane_layout {
    std::uint32_t width;
    std::uint32_t height;
    std::size_t line_bytes;
    std::int32_t colour_planes;
    std::int32_t lines_per_row;
};

// Pixel x of row r takes bit k of its colour index from plane k of row r; the most significant
// bit of each line byte is the leftmost of its eight pixels.
png_picture indexed_picture(const std::vector<unsigned char> &lines, const plane_layout &layout,
                            const std::vector<unsigned char> &palette) {
    png_picture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.palette = palette;
    picture.pixels.assign(std::size_t{picture.width} * picture.height, 0);
    const std::size_t colours = palette.size() / 3;
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            unsigned index = 0;
            for (std::int32_t plane = 0; plane < layout.colour_planes; ++plane) {
                const std::size_t line = std::size_t{row} * static_cast<std::size_t>(layout.lines_per_row) + static_cast<std::size_t>(plane);
                const unsigned char byte = lines[line * layout.line_bytes + x / 8];
                index |= ((byte >> (7 - x % 8)) & 1u) << plane;
            }
            if (index >= colours) {
                fail("pixel " + std::to_string(x) + " of row " + std::to_string(row) + " has colour index " +
                     std::to_string(index) + "; the palette holds " + std::to_string(colours) +
                     (colours == 1 ? " colour" : " colours"));
            }
            picture.pixels[std::size_t{row} * picture.width + x] = static_cast<unsigned char>(index);
        }
    }
    return picture;
}

// A picture file: its lines through image_planerows (lines after the colour planes of a row go
// through as lines and are no colour planes), its colour map through colormap_triple24, or a grey
// ramp where it has none.
png_picture picture_of_file(const std::string &input, const std::vector<unsigned char> &file, const input_format &format,
                            const std::vector<std::string> &directory, double timeout) {
    std::string failure;
    const std::optional<planar_picture> planar = format.read(file, failure);
    if (!planar) {
        fail(shown_name(input, true) + ": " + failure);
    }
    if (planar->width > png_side_limit || planar->height > png_side_limit) {
        fail(shown_name(input, true) + ": a picture of " + std::to_string(planar->width) + " x " +
             std::to_string(planar->height) + " pixels; each side must be 1 to " + std::to_string(png_side_limit));
    }
    const loaded picture_plugin = load_plugin(directory, picture_plugin_name, plugin_kind::picture);
    const picture_geometry geometry{static_cast<std::int32_t>(planar->line_bytes), 0,
                                    static_cast<std::int32_t>(planar->height), planar->lines_per_row};
    const std::vector<unsigned char> lines =
        picture_lines(picture_plugin, memory_source(shown_name(input, true), planar->lines), geometry, timeout);
    std::vector<unsigned char> palette;
    if (!planar->colour_map.empty()) {
        const loaded palette_plugin = load_plugin(directory, colour_map_plugin_name, plugin_kind::palette);
        const std::int64_t entries = std::min<std::int64_t>(static_cast<std::int64_t>(planar->colour_map.size() / 3), 256);
        palette = decode_palette(palette_plugin, palette_entry_size(palette_plugin, timeout),
                                 memory_source(shown_name(input, true) + " (colour map)", planar->colour_map), entries, timeout);
    } else {
        const unsigned levels = 1u << planar->colour_planes;
        for (unsigned level = 0; level < levels; ++level) {
            const auto grey = static_cast<unsigned char>(level * 255 / (levels - 1));
            palette.insert(palette.end(), {grey, grey, grey});
        }
    }
    png_picture picture = indexed_picture(
        lines, {planar->width, planar->height, planar->line_bytes, planar->colour_planes, planar->lines_per_row}, palette);
    picture.transparent_index = planar->transparent_colour;
    return picture;
}

}  // namespace

int run_render(const std::vector<std::string> &words) {
    const arguments args("render", words,
                         {"--output", "--line-bytes", "--line-gap", "--rows", "--planes", "--offset", "--palette",
                          "--palette-plugin", "--palette-offset", "--palette-count", "--plugins", "--timeout"},
                         {"--strict"}, {"--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost render FILE.iff [-o OUTPUT.png] [--timeout SECONDS] [--plugins DIR]...\n"
                     "       plughost render INPUT [-o OUTPUT.png] --line-bytes N --line-gap N --rows N --planes N\n"
                     "                       --palette FILE --palette-plugin NAME [--offset N] [--palette-offset N]\n"
                     "                       [--palette-count N] [--strict] [--timeout SECONDS] [--plugins DIR]...\n"
                     "Renders an interleaved bitplane picture as an indexed PNG. Without geometry options INPUT is\n"
                     "an IFF ILBM file: 1 to 8 planes, uncompressed or ByteRun1, any masking (a mask plane is\n"
                     "skipped, a transparent colour becomes transparent), its CMAP or else a grey ramp; HAM and\n"
                     "extra-half-brite pictures are refused. Otherwise INPUT is raw planes, line-bytes x 8 pixels\n"
                     "wide and rows high: its lines through image_planerows, its colours (N entries of FILE from\n"
                     "the palette offset, by default all whole ones) through the palette plug-in NAME. Plane k\n"
                     "gives bit k of each pixel's colour index; planes 1 to 8. Bytes of INPUT or FILE after what\n"
                     "the picture or the palette uses get a warning, or with --strict are an error. OUTPUT is a PNG\n"
                     "(a name with another ending is refused); it defaults to standard output, which must not be a\n"
                     "terminal. A plug-in that crashes, or has not returned within SECONDS (default 60), ends the\n"
                     "run with a line naming it. Numbers may be hexadecimal (0x10).\n";
        return 0;
    }
    args.expect_positional(1, "INPUT");
    const std::string output_path = args.value("--output").value_or("-");
    output_format("render", output_path, std::nullopt, {{"png"}, false});
    const std::vector<std::string> directory = plugin_directories(args);
    const leftover after_use = args.flag("--strict") ? leftover::refused : leftover::warned;
    const bool raw = args.value("--line-bytes") || args.value("--line-gap") || args.value("--rows") ||
                     args.value("--planes") || args.value("--palette");
    png_picture picture;
    if (!raw) {
        const std::vector<unsigned char> file = read_whole_input(
            args.positional()[0], picture_file_limit, picture_file_limit_text, "picture files", input_format_probe,
            [](const std::vector<unsigned char> &head) -> std::uint64_t {
                const input_format *format = format_of(head);
                return format != nullptr ? format->extent(head) : 0;
            });
        const input_format *format = format_of(file);
        if (format == nullptr) {
            std::string known;
            for (const input_format &each : input_formats()) {
                known += (known.empty() ? "" : ", ") + std::string(each.name);
            }
            fail_usage("render: " + shown_name(args.positional()[0], true) + " is no picture file that render knows (" +
                       known + "); raw planes need --line-bytes, --line-gap, --rows, --planes and --palette");
        }
        picture = picture_of_file(args.positional()[0], file, *format, directory, call_timeout(args));
    } else {
        const picture_geometry geometry = geometry_options(args);
        if (geometry.planes < 1 || geometry.planes > max_planes) {
            fail_usage("render: --planes " + std::to_string(geometry.planes) + " is outside 1 to " +
                       std::to_string(max_planes));
        }
        const std::int64_t width = std::int64_t{geometry.line_bytes} * 8;
        if (width < 1 || width > png_side_limit || geometry.rows < 1 || geometry.rows > std::int64_t{png_side_limit}) {
            fail_usage("render: a picture of " + std::to_string(width) + " x " + std::to_string(geometry.rows) +
                       " pixels; each side must be 1 to " + std::to_string(png_side_limit));
        }
        if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(geometry.rows) > most_pixels) {
            fail_usage("render: a picture of " + std::to_string(width) + " x " + std::to_string(geometry.rows) +
                       " pixels; plughost renders at most " + most_pixels_text);
        }
        const std::int64_t offset = args.integer("--offset", 0, INT64_MAX / 2, 0);
        const std::int64_t palette_offset = args.integer("--palette-offset", 0, INT64_MAX / 2, 0);
        const loaded palette_plugin = load_plugin(directory, args.required("--palette-plugin"), plugin_kind::palette);
        const loaded picture_plugin = load_plugin(directory, picture_plugin_name, plugin_kind::picture);
        std::optional<std::int64_t> palette_count;
        if (args.value("--palette-count")) {
            palette_count = args.integer("--palette-count", 1, 256);
        }
        const std::int32_t entry_size = palette_entry_size(palette_plugin, call_timeout(args));
        const std::vector<unsigned char> palette = decode_palette(
            palette_plugin, entry_size,
            read_source(args.required("--palette"), palette_offset, static_cast<std::uint64_t>(palette_count.value_or(256) * entry_size),
                        after_use),
            palette_count, call_timeout(args));
        if (palette.empty()) {
            fail(shown_name(*args.value("--palette"), true) + ": holds no palette entries");
        }
        const std::vector<unsigned char> lines =
            picture_lines(picture_plugin,
                          read_source(args.positional()[0], offset, static_cast<std::uint64_t>(picture_span(geometry)), after_use),
                          geometry, call_timeout(args));
        picture = indexed_picture(lines,
                                  {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(geometry.rows),
                                   static_cast<std::size_t>(geometry.line_bytes), geometry.planes, geometry.planes},
                                  palette);
    }
    output_file output(output_path, output_kind::binary);
    write_png(output, picture);
    output.commit();
    return 0;
}
