// IFF ILBM files made by the tests themselves, for plughost's reader and for netpbm's ilbmtoppm.
#ifndef ILBM_WRITER_H
#define ILBM_WRITER_H

#include <cstdint>
#include <optional>
#include <vector>

struct ilbm_plan {
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    int planes = 1;
    int masking = 0;      // 0 none, 1 mask plane, 2 transparent colour, 3 lasso
    int compression = 0;  // 0 none, 1 ByteRun1
    std::uint16_t transparent_colour = 0;
    std::vector<unsigned char> colour_map;  // triplets; empty: no CMAP chunk
    std::optional<std::uint32_t> camg;
    std::vector<unsigned char> pixels;  // width * height colour indices
    std::vector<unsigned char> mask;    // width * height bits, for masking 1
};

std::vector<unsigned char> build_ilbm(const ilbm_plan &plan);

// One line packed with ByteRun1.
std::vector<unsigned char> byterun1(const std::vector<unsigned char> &line);

#endif
