// SPDX-License-Identifier: MIT
// The format of an output, as --format names it or else the output's file name does (.png,
// .gpl, .pal, .act, .hex or .txt, .raw, .bin or .rgb), so that -o pal.png writes a PNG.
#ifndef OUTPUT_FORMAT_H
#define OUTPUT_FORMAT_H

#include <optional>
#include <string>
#include <vector>

struct output_choice {
    std::vector<std::string> formats;  // the command's formats, the default first
    // Whether a file name whose extension names no format at all may take the default (raw
    // output goes into files of any name); else such a name needs --format.
    bool any_name_for_the_default;
    bool format_option = false;  // whether the command takes --format
};

// The format for `path` ("-": standard output, which takes --format or the default). Fails with
// one line where the extension names another format than --format, one the command does not
// write, or, without --format, none it knows.
std::string output_format(const std::string &command, const std::string &path, const std::optional<std::string> &option,
                          const output_choice &choice);

// The first file-name ending of `format`, with its dot: ".png".
std::string extension_of(const std::string &format);

#endif
