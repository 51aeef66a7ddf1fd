// SPDX-License-Identifier: MIT
// IFF picture files made by the tests themselves, for plughost's readers and for netpbm's
// ilbmtoppm: ILBM of any planes, PBM, RGBN and RGB8, FORMs of any chunks, and LIST or CAT
// around them.
#ifndef IFF_WRITER_H
#define IFF_WRITER_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ilbm_plan {
    std::string form =
        "ILBM";  // or "PBM " (chunky: each pixel value is its byte), or "ACBM" (an ABIT of planes one after the other)
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    int planes = 1;
    int masking = 0;      // 0 none, 1 mask plane, 2 transparent colour, 3 lasso
    int compression = 0;  // 0 none, 1 ByteRun1, 2 vertical words (with body_bytes)
    std::uint16_t transparent_colour = 0;
    unsigned char x_aspect = 10;  // a pixel's width to its height: a low-resolution PAL screen's
    unsigned char y_aspect = 11;
    std::vector<unsigned char> colour_map;  // triplets; empty: no CMAP chunk
    std::optional<std::uint32_t> camg;
    std::optional<std::array<unsigned char, 3>> dcol;                             // bits of red, green, blue
    std::vector<std::uint64_t> pixels;                                            // width * height values: bit k goes to plane k
    std::vector<unsigned char> mask;                                              // width * height bits, for masking 1
    std::vector<std::pair<std::string, std::vector<unsigned char>>> more_chunks;  // before the BODY, as given
    bool body = true;
    std::optional<std::vector<unsigned char>> body_bytes;  // the BODY as given, not made of the pixels
};

std::vector<unsigned char> build_ilbm(const ilbm_plan &plan);

// A run of RGBN or RGB8: its colour (4 or 8 bits a component), genlock bit and length.
struct colour_run {
    unsigned char red, green, blue;
    bool genlock;
    std::uint32_t length;  // 0 to 65535
};

std::vector<unsigned char> build_rgbn(std::uint16_t width, std::uint16_t height, bool eight_bits,
                                      const std::vector<colour_run> &runs);

// FORMs (whole files of build_ilbm or build_rgbn) inside a LIST or CAT ("CAT ").
std::vector<unsigned char> build_container(const std::string &id, const std::vector<std::vector<unsigned char>> &forms);

// A FORM of `type` holding `chunks`, each its ID and contents, padded as IFF pads them.
std::vector<unsigned char> build_form(const std::string &type,
                                      const std::vector<std::pair<std::string, std::vector<unsigned char>>> &chunks);

// One line packed with ByteRun1.
std::vector<unsigned char> byterun1(const std::vector<unsigned char> &line);

#endif
