// The picture files that render opens without geometry options, one row a format: its name, how
// its first bytes are told, and its reader. Another format is one reader file and one row.
#ifndef INPUT_FORMATS_H
#define INPUT_FORMATS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pictures/planar_picture.h"

// How many first bytes of a file the recognisers and extents need.
constexpr std::size_t input_format_probe = 12;

struct input_format {
    const char *name;
    bool (*recognises)(const std::vector<unsigned char> &file);
    // How many bytes a file of this format has, as far as its first bytes tell, at most.
    std::uint64_t (*extent)(const std::vector<unsigned char> &head);
    // The picture; for a file that holds what render does not take, the reason in `failure` (one
    // line, naming the value and the limit).
    std::optional<planar_picture> (*read)(const std::vector<unsigned char> &file, std::string &failure);
};

std::span<const input_format> input_formats();

// The format whose recogniser takes `file`, or null.
const input_format *format_of(const std::vector<unsigned char> &file);

#endif
