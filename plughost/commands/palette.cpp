// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/failure.h"
#include "cli/arguments.h"
#include "cli/many_inputs.h"
#include "cli/output_format.h"
#include "cli/shared_options.h"
#include "commands/commands.h"
#include "iff/picture_forms.h"
#include "palette_files/palette_files.h"
#include "plugins/plugin_jobs.h"
#include "system/console.h"
#include "system/input_file.h"
#include "system/open_file.h"
#include "system/output_file.h"

int run_palette(const std::vector<std::string> &words) {
    const arguments args(
        "palette", words,
        {"--output", "--format", "--offset", "--count", "--plugins", "--timeout", "--index", "--output-dir", "--jobs"},
        {"--strict"}, {"--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost palette NAME INPUT [-o OUTPUT] [--format FORMAT] [--offset N] [--count N]\n"
                     "                        [--strict] [--timeout SECONDS] [--plugins DIR]...\n"
                     "       plughost palette FILE.iff [-o OUTPUT] [--format FORMAT] [--index N]\n"
                     "                        [--timeout SECONDS] [--plugins DIR]...\n"
                     "       plughost palette FILE.iff... --output-dir DIR [-j N] [--format FORMAT] [--index N]\n"
                     "                        [--timeout SECONDS] [--plugins DIR]...\n"
                     "Decodes the palette entries in INPUT, from byte N (default 0), with the palette plug-in NAME\n"
                     "(for example colormap_word12). The count defaults to all whole entries left; a palette holds\n"
                     "0 to 256; bytes after the entries get a warning, or with --strict are an error. Given one\n"
                     "file, an IFF picture (or picture N of a LIST or CAT), it decodes the picture's colour map\n"
                     "(CMAP, the last before the BODY) with colormap_triple24, all its colours. OUTPUT gets\n"
                     "the red, green, blue triplets in a FORMAT, named by --format or else by OUTPUT's ending:\n"
                     "  raw   raw bytes (.raw, .bin, .rgb; the default)\n"
                     "  hex   a hex listing (.hex, .txt)\n"
                     "  gpl   a GIMP palette (.gpl)\n"
                     "  jasc  a JASC palette of Paint Shop Pro (.pal)\n"
                     "  act   a Photoshop colour table, at most 256 colours (.act)\n"
                     "  png   a PNG swatch of 16 colours a row (.png)\n"
                     "INPUT and OUTPUT may be - for standard input and output;\n"
                     "OUTPUT defaults to standard output, which must not be a terminal for raw bytes or PNG.\n"
                     "A plug-in that crashes, or has not returned within SECONDS (default 60), ends the run with\n"
                     "a line naming it. Numbers may be hexadecimal (0x10). Given IFF files and --output-dir DIR,\n"
                     "each picture's colours go to DIR/NAME and the FORMAT's ending, N at once (default: one a\n"
                     "processor), as render does with many files.\n";
        return 0;
    }
    std::vector<std::string> format_names;
    for (const palette_file_format &each : palette_file_formats()) {
        format_names.emplace_back(each.name);
    }
    if (wants_many_inputs(args, 2)) {
        const std::string format = output_format("palette", "-", args.value("--format"), {format_names, false, true});
        return run_into_folder(args, "palette", extension_of(format), "colour maps written");
    }
    const bool from_picture = args.positional().size() == 1;
    if (!from_picture) {
        args.expect_positional(2, "NAME and INPUT, or FILE.iff alone");
        // A picture and then a second word: the picture's colour map, its output named without -o.
        const std::string &first = args.positional()[0], &second = args.positional()[1];
        std::error_code ignored;
        if (first.find_first_of("./\\") != std::string::npos && std::filesystem::is_regular_file(utf8_path(first), ignored)) {
            fail_usage("palette: " + first + " is a file, not a plug-in NAME; to write its colour map to " + second +
                       ", name the output with -o: plughost palette " + first + " -o " + second);
        }
    }
    const std::string output_path = args.value("--output").value_or("-");
    const std::string format_name = output_format("palette", output_path, args.value("--format"), {format_names, false, true});
    const palette_file_format &format = *std::find_if(palette_file_formats().begin(), palette_file_formats().end(),
                                                      [&](const palette_file_format &each) { return each.name == format_name; });
    if (output_path == "-" && format.kind == output_kind::binary && standard_output_is_terminal()) {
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
        iff_reader &file = *picture;
        // An animation's frames have theirs, frame N's in force at --index N.
        const std::vector<unsigned char> colour_map = file.chunks().cmap ? *file.chunks().cmap : open_picture(file)->colour_map;
        if (colour_map.empty()) {
            fail(input.name() + ": its picture has no colour map (CMAP)");
        }
        triplets = decode_colour_map(plugin_directories(args), colour_map, input.name(), call_timeout(args));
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

    output_file output(output_path, format.kind);
    format.write(output, {triplets, plugin_name + " " + source_name, source_name});
    output.commit();
    return 0;
}
