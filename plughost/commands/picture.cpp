// SPDX-License-Identifier: MIT
#include <iostream>

#include "cli/arguments.h"
#include "cli/geometry_options.h"
#include "cli/output_format.h"
#include "cli/shared_options.h"
#include "commands/commands.h"
#include "plugins/plugin_jobs.h"
#include "system/input_file.h"
#include "system/output_file.h"

int run_picture(const std::vector<std::string> &words) {
    const arguments args("picture", words,
                         {"--output", "--line-bytes", "--line-gap", "--rows", "--planes", "--offset", "--plugins", "--timeout"},
                         {"--strict"}, {"--plugins"});
    if (args.help()) {
        std::cout << "usage: plughost picture NAME INPUT [-o OUTPUT] --line-bytes N --line-gap N --rows N --planes N\n"
                     "                        [--offset N] [--strict] [--timeout SECONDS] [--plugins DIR]...\n"
                     "Writes the lines of the interleaved bitplane picture in INPUT, from byte N (default 0), to\n"
                     "OUTPUT without the gap bytes behind each line, through the picture plug-in NAME\n"
                     "(image_planerows). INPUT must hold the whole picture, gaps included; bytes after it get a\n"
                     "warning, or with --strict are an error. OUTPUT gets raw bytes (a name ending in .png, .gpl,\n"
                     ".hex or .txt is refused); it defaults to standard output, which must not be a terminal.\n"
                     "A plug-in that crashes, or has not returned within SECONDS (default 60), ends the run with\n"
                     "a line naming it, and the old OUTPUT stays. Numbers may be hexadecimal (0x10).\n";
        return 0;
    }
    args.expect_positional(2, "NAME and INPUT");
    const std::string output_path = args.value("--output").value_or("-");
    output_format("picture", output_path, std::nullopt, {{"raw"}, true});
    const picture_geometry geometry = geometry_options(args);
    const std::int64_t offset = args.integer("--offset", 0, INT64_MAX / 2, 0);
    const loaded plugin = load_plugin(plugin_directories(args), args.positional()[0], plugin_kind::picture);
    const source_file source = read_source(args.positional()[1], offset, static_cast<std::uint64_t>(picture_span(geometry)),
                                           args.flag("--strict") ? leftover::refused : leftover::warned);

    output_file output(output_path, output_kind::binary);
    const plugin_watch watch(plugin.name, call_timeout(args));
    write_picture_lines(plugin, source, geometry, output.stream(), shown_name(output.path(), false), watch);
    output.commit();
    return 0;
}
