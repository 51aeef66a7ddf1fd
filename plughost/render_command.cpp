#include <iostream>

#include "arguments.h"
#include "commands.h"
#include "failure.h"
#include "files.h"
#include "plugin_jobs.h"
#include "png_output.h"

namespace {

constexpr const char *picture_plugin_name = "image_planerows";
constexpr std::int32_t max_planes = 8;

// Pixel x of row r takes bit k of its colour index from plane k of row r; the most significant
// bit of each line byte is the leftmost of its eight pixels.
png_picture indexed_picture(const std::vector<unsigned char> &lines, const picture_geometry &geometry,
                            const std::vector<unsigned char> &palette) {
    png_picture picture;
    picture.width = static_cast<std::uint32_t>(geometry.line_bytes) * 8;
    picture.height = static_cast<std::uint32_t>(geometry.rows);
    picture.palette = palette;
    picture.pixels.assign(std::size_t{picture.width} * picture.height, 0);
    const auto line_bytes = static_cast<std::size_t>(geometry.line_bytes);
    const std::size_t colours = palette.size() / 3;
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            unsigned index = 0;
            for (std::int32_t plane = 0; plane < geometry.planes; ++plane) {
                const unsigned char byte = lines[(std::size_t{row} * geometry.planes + plane) * line_bytes + x / 8];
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

}  // namespace

int run_render(const std::vector<std::string> &words) {
    const arguments args("render", words,
                         {"--output", "--line-bytes", "--line-gap", "--rows", "--planes", "--offset", "--palette",
                          "--palette-plugin", "--palette-offset", "--palette-count", "--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost render INPUT [-o OUTPUT.png] --line-bytes N --line-gap N --rows N --planes N\n"
                     "                       --palette FILE --palette-plugin NAME [--offset N] [--palette-offset N]\n"
                     "                       [--palette-count N] [--plugins DIR]\n"
                     "Renders the interleaved bitplane picture in INPUT as an indexed PNG, line-bytes x 8 pixels\n"
                     "wide and rows high: its lines through image_planerows, its colours (N entries of FILE from\n"
                     "the palette offset, by default all whole ones) through the palette plug-in NAME. Plane k\n"
                     "gives bit k of each pixel's colour index; planes 1 to 8. OUTPUT defaults to standard\n"
                     "output, which must not be a terminal.\n";
        return 0;
    }
    args.expect_positional(1, "INPUT");
    const std::string output_path = args.value("--output").value_or("-");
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
    const std::int64_t offset = args.integer("--offset", 0, INT64_MAX / 2, 0);
    const std::int64_t palette_offset = args.integer("--palette-offset", 0, INT64_MAX / 2, 0);
    const std::string directory = plugin_directory(args.value("--plugins"));
    const loaded palette_plugin = load_plugin(directory, args.required("--palette-plugin"), plugin_kind::palette);
    const loaded picture_plugin = load_plugin(directory, picture_plugin_name, plugin_kind::picture);

    std::optional<std::int64_t> palette_count;
    if (args.value("--palette-count")) {
        palette_count = args.integer("--palette-count", 1, 256);
    }
    const std::vector<unsigned char> palette =
        decode_palette(palette_plugin, read_source(args.required("--palette"), palette_offset), palette_count);
    if (palette.empty()) {
        fail(shown_name(*args.value("--palette"), true) + ": holds no palette entries");
    }
    const std::vector<unsigned char> lines =
        picture_lines(picture_plugin, read_source(args.positional()[0], offset), geometry);
    const png_picture picture = indexed_picture(lines, geometry, palette);

    output_file output(output_path, output_kind::binary);
    write_png(output, picture);
    output.commit();
    return 0;
}
