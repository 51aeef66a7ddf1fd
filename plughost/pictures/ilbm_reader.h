// IFF ILBM pictures (FORM ILBM): the header, the colour map and the picture's planes, read from
// a file's bytes with every length checked against the file.
#ifndef ILBM_READER_H
#define ILBM_READER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ilbm_picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int planes = 0;           // colour planes, 1 to 8
    bool mask_plane = false;  // a mask line follows the colour lines of each row
    std::optional<std::uint32_t> transparent_colour;
    std::vector<unsigned char> colour_map;  // red, green, blue triplets; empty without a CMAP
    std::size_t line_bytes = 0;             // a line: width pixels padded to 16 bits
    // The rows one after the other, each its colour lines and then its mask line, uncompressed.
    std::vector<unsigned char> body;
};

// True when `bytes` start as an IFF file does ("FORM").
bool looks_like_iff(const std::vector<unsigned char> &bytes);

// The picture in `bytes`; for a file that is none, or holds what plughost does not render, the
// reason in `failure` (one line, naming the value and the limit).
std::optional<ilbm_picture> read_ilbm(const std::vector<unsigned char> &bytes, std::string &failure);

#endif
