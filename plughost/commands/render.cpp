// SPDX-License-Identifier: MIT
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>

#include "base/failure.h"
#include "cli/arguments.h"
#include "cli/geometry_options.h"
#include "cli/many_inputs.h"
#include "cli/output_format.h"
#include "cli/shared_options.h"
#include "commands/commands.h"
#include "encoders/png_writer.h"
#include "iff/cycle_animation.h"
#include "iff/fitted_picture.h"
#include "iff/frame_animation.h"
#include "iff/picture_forms.h"
#include "iff/picture_limits.h"
#include "iff/plane_pixels.h"
#include "iff/salvaged_rows.h"
#include "iff/square_pixels.h"
#include "plugins/plugin_jobs.h"
#include "streams.h"
#include "system/input_file.h"
#include "system/output_file.h"
#include "system/plugin_watch.h"

namespace {

png_compression compression_option(const arguments &args) {
    const std::string word = args.value("--compression").value_or("default");
    if (word == "fast") {
        return png_compression::fast;
    }
    if (word == "best") {
        return png_compression::best;
    }
    if (word != "default") {
        fail_usage("render: --compression " + word + " is none of fast, default and best");
    }
    return png_compression::standard;
}

constexpr const char *picture_plugin_name = "image_planerows";
// The largest square --size fits a picture in: the sides of the largest picture render makes
// (thumbnails take at most 1024).
constexpr std::int64_t largest_fitted_side = 16384;
constexpr std::int32_t max_planes = 8;
// Rows go through the picture plug-in in bands of about this many bytes.
constexpr std::size_t band_bytes = 1 << 16;

// The colour indices of raw planes, a byte a pixel; one the palette does not hold is an error.
std::vector<unsigned char> indexed_pixels(const std::vector<unsigned char> &lines, std::uint32_t width, std::uint32_t height,
                                          std::size_t line_bytes, std::int32_t planes, std::size_t colours) {
    std::vector<unsigned char> pixels(std::size_t{width} * height, 0);
    std::vector<std::uint32_t> values(width);
    const std::size_t row_bytes = line_bytes * static_cast<std::size_t>(planes);
    for (std::uint32_t row = 0; row < height; ++row) {
        pixel_values(&lines[row * row_bytes], line_bytes, planes, width, values);
        for (std::uint32_t x = 0; x < width; ++x) {
            if (values[x] >= colours) {
                fail(beyond_palette(x, row, values[x], colours));
            }
            pixels[std::size_t{row} * width + x] = static_cast<unsigned char>(values[x]);
        }
    }
    return pixels;
}

// The planes of a picture through image_planerows, loaded once for all its frames.
struct plane_lines {
    plane_lines(loaded loaded_plugin, double timeout) : plugin(std::move(loaded_plugin)), watch(plugin.name, timeout) {}
    loaded plugin;
    plugin_watch watch;
    memory_stream stream;  // one for the run, whose lines are taken band by band
    std::vector<unsigned char> lines;
};

// The rows of the picture from the top, each read, its planes through the picture plug-in, and
// converted, a band at a time; each handed to `take` with its number.
void draw_rows(iff_picture &picture, std::optional<plane_lines> &planes, std::size_t row_bytes, const std::string &name,
               const std::function<void(const unsigned char *row, std::uint32_t number)> &take) {
    const std::size_t stored_bytes = picture.line_bytes * static_cast<std::size_t>(std::max(picture.planar_lines, 1));
    const std::size_t band_rows = std::max<std::size_t>(1, band_bytes / std::max<std::size_t>(stored_bytes, 1));
    std::vector<unsigned char> band(band_rows * stored_bytes);
    std::vector<unsigned char> pixels(row_bytes);  // a row of the picture, before any stretching
    for (std::uint32_t first = 0; first < picture.height;) {
        const auto rows = static_cast<std::uint32_t>(std::min<std::size_t>(band_rows, picture.height - first));
        for (std::uint32_t row = 0; row < rows; ++row) {
            picture.read_row(band.data() + row * stored_bytes, first + row);
        }
        const unsigned char *stored = band.data();
        if (picture.planar_lines > 0) {
            const picture_geometry geometry{static_cast<std::int32_t>(picture.line_bytes), 0, static_cast<std::int32_t>(rows),
                                            picture.planar_lines};
            write_lines(planes->plugin, {band.data(), rows * stored_bytes}, name, geometry, planes->stream.stream(),
                        "the picture's lines in memory", planes->watch);
            planes->stream.take_written(planes->lines);
            stored = planes->lines.data();
        }
        for (std::uint32_t row = 0; row < rows; ++row) {
            picture.convert(stored + row * stored_bytes, pixels.data(), first + row);
            take(pixels.data(), first + row);
        }
        first += rows;
    }
}

void tell_defects(const arguments &args, const std::string &name, const std::vector<std::string> &defects) {
    for (const std::string &defect : defects) {
        warn_or_fail(name + ": " + defect, args.flag("--strict"));
    }
}

// A LIST or CAT holds more pictures than the one drawn, or an animation more frames: how many,
// and how to pick another.
void tell_other_pictures(const iff_reader &file) {
    const std::optional<std::uint32_t> held = file.pictures_held();
    if (!held || *held < 2) {
        return;
    }
    if (file.animation()) {
        std::cerr << "plughost: note: " << file.name() << ": its ANIM holds " << *held << " frames; this is frame "
                  << file.frame_index() << ", --index 0 to " << *held - 1 << " picks one, -o FILE.gif draws them all\n";
    } else {
        std::cerr << "plughost: note: " << file.name() << ": its " << file.container() << " holds " << *held
                  << " pictures; this is picture " << file.picture_index() << ", --index 0 to " << *held - 1 << " picks one\n";
    }
}

// Every frame of an animation into one GIF, each through the plug-ins as a picture of its own.
void render_frames(const arguments &args, iff_reader &file, iff_picture &picture, std::optional<plane_lines> &planes,
                   const std::string &output_path, const std::string &name) {
    const std::vector<std::string> directory = plugin_directories(args);
    const double timeout = call_timeout(args);
    output_file output(output_path, output_kind::binary);
    std::optional<frame_animation> animation;
    std::vector<std::string> defects;
    do {
        std::vector<unsigned char> colours;
        if (!picture.colour_map.empty()) {
            colours = decode_colour_map(directory, picture.colour_map, name + " (colour map)", timeout);
        }
        const png_header header = picture.header(colours);
        if (!animation) {
            animation.emplace(output, header, name);
        }
        std::vector<unsigned char> indices;
        indices.reserve(std::size_t{header.width} * header.height);
        draw_rows(picture, planes, png_row_bytes(header), name,
                  [&](const unsigned char *row, std::uint32_t) { indices.insert(indices.end(), row, row + header.width); });
        animation->add_frame(header, std::move(indices), picture.shown_after);
        for (const std::string &defect : picture.defects) {
            if (std::find(defects.begin(), defects.end(), defect) == defects.end()) {
                defects.push_back(defect);
            }
        }
    } while (picture.next_frame());
    animation->finish();
    std::vector<std::string> told = file.defects();
    told.insert(told.end(), defects.begin(), defects.end());
    tell_defects(args, name, told);
    output.commit();
}

// An IFF picture, a band of rows at a time: its stored rows from the file, planar ones through
// image_planerows, its colour map through colormap_triple24, each row converted and handed to
// the PNG encoder; then the file's forgiven defects, each a warning (with --strict an error).
// Every frame of an animation goes into a GIF.
void render_iff(const arguments &args, const std::string &input_path, const std::string &output_path, bool gif) {
    const std::vector<std::string> directory = plugin_directories(args);
    const double timeout = call_timeout(args);
    input_stream input(input_path);
    const std::unique_ptr<iff_reader> opened =
        read_picture_file(input, static_cast<std::uint32_t>(args.integer("--index", 0, UINT32_MAX, 0)));
    iff_reader &file = *opened;
    // A cut file's rows are drawn where the run may go on; a colour cycle turns the picture's own
    // palette, which has no transparent rows.
    file.salvage_cut_body(!args.flag("--strict") && !args.flag("--cycle"));
    const std::unique_ptr<iff_picture> picture = open_picture(file);
    std::optional<plane_lines> planes;
    if (picture->planar_lines > 0) {
        planes.emplace(load_plugin(directory, picture_plugin_name, plugin_kind::picture), timeout);
    }
    if (gif && !args.flag("--cycle")) {
        if (!picture->animated) {
            fail_usage("render: " + output_path +
                       " names the gif format, which render writes for --cycle and of animations (ANIM) alone; name the "
                       "output .png");
        }
        if (args.value("--index") || args.value("--size") || args.flag("--square-pixels")) {
            fail_usage(
                "render: a GIF holds every frame of the animation as it is; --index, --size and --square-pixels are "
                "for a frame as a PNG");
        }
        render_frames(args, file, *picture, planes, output_path, input.name());
        return;
    }
    std::vector<unsigned char> colours;
    if (!picture->colour_map.empty()) {
        colours = decode_colour_map(directory, picture->colour_map, input.name() + " (colour map)", timeout);
    }
    png_header header = picture->header(colours);
    header.shape = picture->shape;
    const std::size_t row_bytes = png_row_bytes(header);
    std::optional<salvaged_rows> salvaged;
    if (file.salvaging()) {
        salvaged.emplace(header);
    }
    std::optional<cycle_animation> animation;
    std::optional<fitted_picture> fitted;
    std::optional<square_pixels> stretch;
    if (args.flag("--cycle")) {
        animation.emplace(header, *picture, file.chunks(), input.name());
    } else if (args.value("--size")) {
        fitted.emplace(header, picture->shape, static_cast<std::uint32_t>(args.integer("--size", 1, largest_fitted_side)));
    } else if (args.flag("--square-pixels")) {
        stretch.emplace(header, picture->shape, input.name());
    }
    output_file output(output_path, output_kind::binary);
    std::optional<png_writer> png;
    if (!animation) {
        png.emplace(output, header, compression_option(args));
    }
    draw_rows(*picture, planes, row_bytes, input.name(), [&](const unsigned char *row, std::uint32_t number) {
        const unsigned char *drawn = salvaged ? salvaged->widen(row, file.first_missing_row() <= number) : row;
        if (animation) {
            animation->take_row(drawn);
        } else if (fitted) {
            fitted->take_row(drawn, [&png](const unsigned char *fitted_row) { png->write_row(fitted_row); });
        } else if (!stretch) {
            png->write_row(drawn);
        } else {
            const unsigned char *shown = stretch->widen(drawn);
            for (std::uint32_t copy = stretch->copies_of_row(number); copy > 0; --copy) {
                png->write_row(shown);
            }
        }
    });
    if (animation) {
        animation->write(output, args.flag("--yes"));
    } else {
        png->finish();
    }
    std::vector<std::string> defects = file.defects();
    defects.insert(defects.end(), picture->defects.begin(), picture->defects.end());
    tell_defects(args, input.name(), defects);
    tell_other_pictures(file);
    output.commit();
}

// Raw planes: the lines through image_planerows, the palette through the plug-in that the
// options name.
void render_raw(const arguments &args, const std::string &output_path) {
    const std::vector<std::string> directory = plugin_directories(args);
    const leftover after_use = args.flag("--strict") ? leftover::refused : leftover::warned;
    const picture_geometry geometry = geometry_options(args);
    if (geometry.planes < 1 || geometry.planes > max_planes) {
        fail_usage("render: --planes " + std::to_string(geometry.planes) + " is outside 1 to " + std::to_string(max_planes));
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
    const double timeout = call_timeout(args);
    const std::vector<unsigned char> palette = [&] {
        const plugin_watch watch(palette_plugin.name, timeout);
        const std::int32_t entry_size = palette_entry_size(palette_plugin, watch);
        return decode_palette(palette_plugin, entry_size,
                              read_source(args.required("--palette"), palette_offset,
                                          static_cast<std::uint64_t>(palette_count.value_or(256) * entry_size), after_use),
                              palette_count, watch);
    }();
    if (palette.empty()) {
        fail(shown_name(*args.value("--palette"), true) + ": holds no palette entries");
    }
    const plugin_watch watch(picture_plugin.name, timeout);
    const std::vector<unsigned char> lines = picture_lines(
        picture_plugin, read_source(args.positional()[0], offset, static_cast<std::uint64_t>(picture_span(geometry)), after_use),
        geometry, watch);
    const png_header header{
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(geometry.rows), png_pixels::indexed, palette, {}};
    const std::vector<unsigned char> pixels = indexed_pixels(
        lines, header.width, header.height, static_cast<std::size_t>(geometry.line_bytes), geometry.planes, palette.size() / 3);
    output_file output(output_path, output_kind::binary);
    png_writer png(output, header, compression_option(args));
    for (std::uint32_t row = 0; row < header.height; ++row) {
        png.write_row(&pixels[std::size_t{row} * header.width]);
    }
    png.finish();
    output.commit();
}

}  // namespace

int run_render(const std::vector<std::string> &words) {
    const arguments args("render", words,
                         {"--output", "--line-bytes", "--line-gap", "--rows", "--planes", "--offset", "--palette",
                          "--palette-plugin", "--palette-offset", "--palette-count", "--plugins", "--timeout", "--index",
                          "--compression", "--size", "--output-dir", "--jobs"},
                         {"--strict", "--square-pixels", "--cycle", "--yes"}, {"--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost render FILE.iff [-o OUTPUT.png] [--index N] [--compression fast|default|best]\n"
                     "                       [--square-pixels | --size N] [--strict] [--timeout SECONDS]\n"
                     "                       [--plugins DIR]...\n"
                     "       plughost render FILE.iff --cycle [-o OUTPUT.gif] [--index N] [--yes] [--strict]\n"
                     "                       [--timeout SECONDS] [--plugins DIR]...\n"
                     "       plughost render FILE.anim -o OUTPUT.gif [--strict] [--timeout SECONDS] [--plugins DIR]...\n"
                     "       plughost render FILE.iff... --output-dir DIR [-j N] [OPTIONS OF ONE FILE]\n"
                     "       plughost render INPUT [-o OUTPUT.png] --line-bytes N --line-gap N --rows N --planes N\n"
                     "                       --palette FILE --palette-plugin NAME [--offset N] [--palette-offset N]\n"
                     "                       [--palette-count N] [--compression fast|default|best] [--strict]\n"
                     "                       [--timeout SECONDS] [--plugins DIR]...\n"
                     "Renders a picture as a PNG, a band of rows at a time. Without geometry options INPUT is an IFF\n"
                     "picture: a FORM ILBM, ACBM, PBM, RGBN, RGB8 or DEEP, or the picture N (from 0) of a LIST or\n"
                     "CAT, or frame N of an ANIM. ILBM (and ACBM, its planes one after the other, from a file):\n"
                     "colour indices of 1 to 16 planes into its CMAP (the last before the BODY) or else a grey\n"
                     "ramp, extra half-brite, hold-and-modify of 3 to 10 planes, deep colour (a multiple of 3\n"
                     "planes up to 30, red in the lowest; 32: red, green, blue, alpha; 48 and 64: the same of 16\n"
                     "bits, as a PNG of 16 bits a sample), direct colour (DCOL); a\n"
                     "mask plane or transparent colour makes pixels transparent; without a BODY its colour map as\n"
                     "one row. PBM: a byte a pixel into its CMAP. RGBN and RGB8: runs of 12- and 24-bit colour.\n"
                     "DEEP (and TVPP): true colour of the elements its DPEL lists, stored, in runs or as TVDC\n"
                     "deltas, its DBODs up to the first DCHG placed by their DLOCs (at most 4096 x 4096).\n"
                     "ANIM: frames of ILBM, each after the first of the changes (DLTA, operations 5, 7 and 8) or\n"
                     "a BODY; -o OUTPUT.gif writes every frame, at the times of their ANHDs, of a palette.\n"
                     "The shape of the pixels (the BMHD's aspect) goes into the PNG's pHYs chunk; --square-pixels\n"
                     "instead repeats rows of tall pixels or columns of wide ones, so that a viewer that draws\n"
                     "pixels square shows the picture's shape. --size N fits the picture so shown in N x N pixels\n"
                     "(1 to 16384; none made larger than it is), each pixel the average of the area under it: a\n"
                     "thumbnail, red, green, blue and alpha. --cycle writes the picture's active colour cycles\n"
                     "(CRNG, CCRT, DRNG) as an animated GIF: each frame the same pixels with the palette turned,\n"
                     "at the file's rates, until the cycles come round together (at most 1000 frames or 10\n"
                     "minutes), for pictures of at most 256 colours and 16777216 pixels, 1073741824 pixels in all\n"
                     "frames; a GIF of more than 100 MiB is refused, with its size, unless --yes. Given many\n"
                     "files and --output-dir DIR, each becomes DIR/NAME.png after its own name, N at once\n"
                     "(default: one a processor), each in a process of its own with the same options; on a\n"
                     "terminal a line shows the progress, a file that fails gets its lines, the end a summary,\n"
                     "and the status is 1 where any failed.\n"
                     "The lines of ILBM pictures go through image_planerows, colour maps through\n"
                     "colormap_triple24. A FORM size that is off, a missing last pad byte, a BODY past its FORM,\n"
                     "bytes after the FORM, a pixel of a colour beyond a short CMAP (drawn as without one) and\n"
                     "hold-and-modify of 1 or 2 planes (drawn as indices) get a warning each, or with --strict\n"
                     "are an error; so does a file cut short inside its BODY, whose rows from the first it lacks\n"
                     "are then transparent. Otherwise INPUT\n"
                     "is raw planes, line-bytes x 8 pixels wide and rows high: its lines through image_planerows,\n"
                     "its colours (N entries of FILE from the palette offset, by default all whole ones) through\n"
                     "the palette plug-in NAME. Plane k gives bit k of each pixel's colour index; planes 1 to 8.\n"
                     "Bytes of INPUT or FILE after what the picture or the palette uses get a warning, or with\n"
                     "--strict are an error. OUTPUT is a PNG (a name with another ending is refused); it\n"
                     "defaults to standard output, which must not be a terminal. --compression: fast, default (the\n"
                     "\"up\" filter and a low zlib level: quick, and smaller than ffmpeg makes them) or best\n"
                     "(every filter, the highest level: the smallest file, several times slower).\n"
                     "A plug-in that crashes, or has\n"
                     "not returned within SECONDS (default 60), ends the run with a line naming it. Numbers may\n"
                     "be hexadecimal (0x10).\n";
        return 0;
    }
    const bool raw = args.value("--line-bytes") || args.value("--line-gap") || args.value("--rows") || args.value("--planes") ||
                     args.value("--palette");
    if (!raw && wants_many_inputs(args, 1)) {
        return run_into_folder(args, "render", args.flag("--cycle") ? ".gif" : ".png", "pictures rendered");
    }
    args.expect_positional(1, "INPUT");
    const std::string output_path = args.value("--output").value_or("-");
    const std::string format = output_format("render", output_path, std::nullopt, {{"png", "gif"}, false});
    if (output_path != "-" && format != "gif" && args.flag("--cycle")) {
        fail_usage("render: --cycle writes a GIF; name the output .gif");
    }
    if (args.flag("--yes") && !args.flag("--cycle")) {
        fail_usage("render: --yes lets --cycle write a GIF of any size; without --cycle it has nothing to allow");
    }
    if (args.flag("--cycle") && (args.value("--size") || args.flag("--square-pixels"))) {
        fail_usage("render: --cycle animates the picture's own pixels; --size and --square-pixels are for PNGs");
    }
    if (raw) {
        if (args.value("--output-dir") || args.value("--jobs")) {
            fail_usage("render: --output-dir and --jobs are for IFF pictures; render raw planes one at a time");
        }
        if (format == "gif") {
            fail_usage("render: " + output_path +
                       " names the gif format, which render writes for --cycle and of "
                       "animations (ANIM) alone; name the output .png");
        }
        if (args.value("--index")) {
            fail_usage("render: --index picks a picture of an IFF file; raw planes have none");
        }
        if (args.flag("--cycle")) {
            fail_usage("render: --cycle animates the colour cycles of IFF pictures; raw planes have none");
        }
        if (args.value("--size")) {
            fail_usage("render: --size fits IFF pictures; give raw planes their own size with --line-bytes and --rows");
        }
        if (args.flag("--square-pixels")) {
            fail_usage("render: --square-pixels is for IFF pictures, whose BMHD gives their pixels' shape; raw planes have none");
        }
        render_raw(args, output_path);
    } else {
        render_iff(args, args.positional()[0], output_path, format == "gif" || args.flag("--cycle"));
    }
    return 0;
}
