#include <algorithm>
#include <cstdio>
#include <iostream>

#include "base/failure.h"
#include "cli/arguments.h"
#include "cli/output_format.h"
#include "cli/shared_options.h"
#include "commands/commands.h"
#include "pictures/picture_forms.h"
#include "plugins/plugin_jobs.h"
#include "png/png_writer.h"
#include "system/console.h"
#include "system/input_file.h"
#include "system/output_file.h"

namespace {

constexpr std::uint32_t swatch_side = 16;
constexpr std::size_t swatches_a_row = 16;

void write_hex(output_file &output, const std::vector<unsigned char> &triplets) {
    for (std::size_t i = 0; i < triplets.size() / 3; ++i) {
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%3zu  %02x %02x %02x\n", i, triplets[3 * i], triplets[3 * i + 1],
                                         triplets[3 * i + 2]);
        output.write(line, static_cast<std::size_t>(length));
    }
}

// Text as one line of valid UTF-8, as the GIMP palette's header wants it: control characters
// become spaces, and a byte that is no part of a UTF-8 sequence is read as Latin-1.
std::string one_line_utf8(const std::string &text) {
    std::string line;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 0;
            }
        }
        if (length > 1 && byte >= 0xC2) {
            line.append(text, i, length);
            i += length;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            line += ' ';
        } else if (byte < 0x80) {
            line += static_cast<char>(byte);
        } else {
            line += static_cast<char>(0xC0 | byte >> 6);
            line += static_cast<char>(0x80 | (byte & 0x3F));
        }
        ++i;
    }
    return line;
}

void write_gpl(output_file &output, const std::vector<unsigned char> &triplets, const std::string &title) {
    const std::string header = "GIMP Palette\nName: " + one_line_utf8(title) + "\nColumns: 16\n#\n";
    output.write(header.data(), header.size());
    for (std::size_t i = 0; i < triplets.size() / 3; ++i) {
        char line[48];
        const int length = std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", triplets[3 * i], triplets[3 * i + 1],
                                         triplets[3 * i + 2], i);
        output.write(line, static_cast<std::size_t>(length));
    }
}

// One square of each colour, 16 a row; the cells after the last colour are transparent.
void write_swatch(output_file &output, const std::vector<unsigned char> &triplets, const std::string &input) {
    const std::size_t colours = triplets.size() / 3;
    if (colours == 0) {
        fail(input + ": a palette of 0 colours has no swatch to draw");
    }
    const std::size_t columns = colours < swatches_a_row ? colours : swatches_a_row;
    const png_header header{static_cast<std::uint32_t>(columns) * swatch_side,
                            static_cast<std::uint32_t>((colours + swatches_a_row - 1) / swatches_a_row) * swatch_side,
                            png_pixels::rgba,
                            {},
                            {}};
    png_writer png(output, header);
    std::vector<unsigned char> row(png_row_bytes(header));
    for (std::uint32_t y = 0; y < header.height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (std::uint32_t x = 0; x < header.width; ++x) {
            const std::size_t colour = y / swatch_side * swatches_a_row + x / swatch_side;
            if (colour < colours) {
                std::copy_n(&triplets[3 * colour], 3, &row[4 * std::size_t{x}]);
                row[4 * std::size_t{x} + 3] = 255;
            }
        }
        png.write_row(row.data());
    }
    png.finish();
}

}  // namespace

int run_palette(const std::vector<std::string> &words) {
    const arguments args("palette", words, {"--output", "--format", "--offset", "--count", "--plugins", "--timeout", "--index"},
                         {"--strict"}, {"--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost palette NAME INPUT [-o OUTPUT] [--format raw|hex|gpl|png] [--offset N] [--count N]\n"
                     "                        [--strict] [--timeout SECONDS] [--plugins DIR]...\n"
                     "       plughost palette FILE.iff [-o OUTPUT] [--format raw|hex|gpl|png] [--index N]\n"
                     "                        [--timeout SECONDS] [--plugins DIR]...\n"
                     "Decodes the palette entries in INPUT, from byte N (default 0), with the palette plug-in NAME\n"
                     "(for example colormap_word12). The count defaults to all whole entries left; a palette holds\n"
                     "0 to 256; bytes after the entries get a warning, or with --strict are an error. Given one\n"
                     "file, an IFF picture (or picture N of a LIST or CAT), it decodes the picture's colour map\n"
                     "(CMAP, the last before the BODY) with colormap_triple24, all its colours. OUTPUT gets\n"
                     "the red, green, blue triplets as raw bytes, a hex listing, a GIMP palette or a PNG swatch\n"
                     "of 16 colours a row: as --format says, else as OUTPUT's name ends (.raw or .bin, .hex or\n"
                     ".txt, .gpl, .png), else raw. INPUT and OUTPUT may be - for standard input and output;\n"
                     "OUTPUT defaults to standard output, which must not be a terminal for raw bytes or PNG.\n"
                     "A plug-in that crashes, or has not returned within SECONDS (default 60), ends the run with\n"
                     "a line naming it. Numbers may be hexadecimal (0x10).\n";
        return 0;
    }
    const bool from_picture = args.positional().size() == 1;
    if (!from_picture) {
        args.expect_positional(2, "NAME and INPUT");
    }
    const std::string output_path = args.value("--output").value_or("-");
    const std::string format =
        output_format("palette", output_path, args.value("--format"), {{"raw", "hex", "gpl", "png"}, false});
    if (output_path == "-" && (format == "raw" || format == "png") && standard_output_is_terminal()) {
        fail_usage(
            "palette: standard output is a terminal: show the colours with --format hex, or name an output file "
            "with -o FILE");
    }
    std::vector<unsigned char> triplets;
    std::string plugin_name, source_name;
    if (from_picture) {
        const char *raw_only = args.value("--offset")  ? "--offset"
                               : args.value("--count") ? "--count"
                               : args.flag("--strict") ? "--strict"
                                                       : nullptr;
        if (raw_only != nullptr) {
            fail_usage(std::string("palette: ") + raw_only +
                       " is for palettes of a plug-in's format; an IFF picture's is its CMAP");
        }
        input_stream input(args.positional()[0]);
        const std::unique_ptr<iff_reader> picture =
            read_picture_file(input, static_cast<std::uint32_t>(args.integer("--index", 0, UINT32_MAX, 0)));
        const iff_reader &file = *picture;
        if (!file.chunks().cmap || file.chunks().cmap->empty()) {
            fail(input.name() + ": its picture has no colour map (CMAP)");
        }
        triplets = decode_colour_map(plugin_directories(args), *file.chunks().cmap, input.name(), call_timeout(args));
        plugin_name = colour_map_plugin_name, source_name = input.name();
    } else {
        if (args.value("--index")) {
            fail_usage("palette: --index picks a picture of an IFF file, which is given alone");
        }
        const std::int64_t offset = args.integer("--offset", 0, INT64_MAX / 2, 0);
        std::optional<std::int64_t> count;
        if (args.value("--count")) {
            count = args.integer("--count", 0, 256);
        }
        const loaded plugin = load_plugin(plugin_directories(args), args.positional()[0], plugin_kind::palette);
        const plugin_watch watch(plugin.name, call_timeout(args));
        const std::int32_t entry_size = palette_entry_size(plugin, watch);
        const source_file source =
            read_source(args.positional()[1], offset, static_cast<std::uint64_t>(count.value_or(256) * entry_size),
                        args.flag("--strict") ? leftover::refused : leftover::warned);
        triplets = decode_palette(plugin, entry_size, source, count, watch);
        plugin_name = plugin.name, source_name = source.name;
    }

    output_file output(output_path, format == "hex" || format == "gpl" ? output_kind::text : output_kind::binary);
    if (format == "raw") {
        output.write(triplets.data(), triplets.size());
    } else if (format == "hex") {
        write_hex(output, triplets);
    } else if (format == "gpl") {
        write_gpl(output, triplets, plugin_name + " " + source_name);
    } else {
        write_swatch(output, triplets, source_name);
    }
    output.commit();
    return 0;
}
