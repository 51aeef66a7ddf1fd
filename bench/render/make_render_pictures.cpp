// SPDX-License-Identifier: MIT
// The pictures of the render benchmark, written a row at a time into FOLDER: 4000 x 4000 of 8
// colour-indexed planes, of hold-and-modify 8 and of 24-bit deep colour, all packed with
// ByteRun1; 4000 x 4000 of a FORM DEEP's red, green, blue and alpha in runs of pixels;
// 16384 x 16384 of 8 planes; and 52 bytes that claim 65535 x 65535 x 8.
//   make_render_pictures FOLDER
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "iff_writer.h"

namespace {

void put_big_endian(FILE *file, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
    }
}

void put_chunk_header(FILE *file, const char *id, std::uint32_t size) {
    std::fwrite(id, 1, 4, file);
    put_big_endian(file, size, 4);
}

// Ends a FORM whose last chunk, its pixels, starts at `body_start`: its pad byte, and the sizes
// of that chunk and of the FORM.
void finish_form(FILE *file, long body_start) {
    const auto body_size = static_cast<std::uint32_t>(std::ftell(file) - body_start);
    if (body_size % 2 == 1) {
        std::fputc(0, file);
    }
    const auto form_size = static_cast<std::uint32_t>(std::ftell(file) - 8);
    std::fseek(file, body_start - 4, SEEK_SET);
    put_big_endian(file, body_size, 4);
    std::fseek(file, 4, SEEK_SET);
    put_big_endian(file, form_size, 4);
    std::fclose(file);
}

// Blocks of colour with edges and a little noise, as paintings and scans have them.
std::uint32_t value_at(std::uint32_t x, std::uint32_t y, int planes) {
    const std::uint32_t block = (x / 48 * 7 + y / 40 * 13) ^ (x * y / 9000);
    const std::uint32_t noise = (x * 2654435761u ^ y * 40503u) >> 7;
    const std::uint32_t value = (x / 64 + y / 64) % 3 == 0 ? block ^ (noise & 3) : block;
    return planes >= 32 ? value * 0x010307u : value & ((1u << planes) - 1);
}

void write_picture(const std::string &path, std::uint16_t width, std::uint16_t height, int planes, std::uint32_t camg) {
    FILE *file = std::fopen(path.c_str(), "wb");
    std::fwrite("FORM\0\0\0\0ILBM", 1, 12, file);
    put_chunk_header(file, "BMHD", 20);
    put_big_endian(file, width, 2);
    put_big_endian(file, height, 2);
    put_big_endian(file, 0, 4);
    for (const int byte : {planes, 0, 1, 0}) {
        std::fputc(byte, file);
    }
    put_big_endian(file, 0, 2);
    std::fputc(1, file), std::fputc(1, file);
    put_big_endian(file, width, 2);
    put_big_endian(file, height, 2);
    if (planes <= 8) {
        // Hold-and-modify's base colours; extra half-brite's 32 registers.
        const std::size_t colours = camg == 0x800  ? std::size_t{1} << (planes - 2)
                                    : camg == 0x80 ? std::size_t{32}
                                                   : std::size_t{1} << planes;
        put_chunk_header(file, "CMAP", static_cast<std::uint32_t>(3 * colours));
        for (std::size_t i = 0; i < colours; ++i) {
            for (const std::size_t c : {i * 3, 255 - i, i * 7}) {
                std::fputc(static_cast<int>(c & 0xFF), file);
            }
        }
    }
    if (camg != 0) {
        put_chunk_header(file, "CAMG", 4);
        put_big_endian(file, camg, 4);
    }
    put_chunk_header(file, "BODY", 0);
    const long body_start = std::ftell(file);
    const std::size_t line_bytes = (std::size_t{width} + 15) / 16 * 2;
    std::vector<std::uint32_t> row(width);
    std::vector<unsigned char> line(line_bytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            row[x] = value_at(x, y, planes);
        }
        for (int plane = 0; plane < planes; ++plane) {
            std::fill(line.begin(), line.end(), 0);
            for (std::uint32_t x = 0; x < width; ++x) {
                line[x / 8] |= static_cast<unsigned char>(((row[x] >> plane) & 1) << (7 - x % 8));
            }
            const std::vector<unsigned char> packed = byterun1(line);
            std::fwrite(packed.data(), 1, packed.size(), file);
        }
    }
    finish_form(file, body_start);
}

// A FORM DEEP of red, green, blue and alpha, 8 bits each, in runs of whole pixels (compression
// 1), each row's runs its own (ffmpeg reads runs that cross rows wrongly).
void write_deep(const std::string &path, std::uint16_t width, std::uint16_t height) {
    FILE *file = std::fopen(path.c_str(), "wb");
    std::fwrite("FORM\0\0\0\0DEEP", 1, 12, file);
    put_chunk_header(file, "DGBL", 8);
    put_big_endian(file, width, 2);
    put_big_endian(file, height, 2);
    put_big_endian(file, 1, 2);
    std::fputc(1, file), std::fputc(1, file);
    put_chunk_header(file, "DPEL", 20);
    put_big_endian(file, 4, 4);
    for (std::uint32_t type = 1; type <= 4; ++type) {
        put_big_endian(file, type, 2);
        put_big_endian(file, 8, 2);
    }
    put_chunk_header(file, "DBOD", 0);
    const long body_start = std::ftell(file);
    std::vector<std::uint32_t> row(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            row[x] = value_at(x, y, 32) | 0xFF;
        }
        for (std::uint32_t x = 0; x < width;) {
            std::uint32_t same = 1;
            while (x + same < width && same < 128 && row[x + same] == row[x]) {
                ++same;
            }
            std::uint32_t different = 1;
            while (same == 1 && x + different < width && different < 128 && row[x + different] != row[x + different - 1]) {
                ++different;
            }
            const std::uint32_t count = same > 1 ? same : different;
            std::fputc(same > 1 ? 257 - static_cast<int>(same) : static_cast<int>(different) - 1, file);
            for (std::uint32_t k = 0; k < (same > 1 ? 1 : count); ++k) {
                put_big_endian(file, row[x + k], 4);
            }
            x += count;
        }
    }
    finish_form(file, body_start);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_render_pictures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    write_picture(folder + "/indexed-4000.iff", 4000, 4000, 8, 0);
    write_picture(folder + "/ehb-4000.iff", 4000, 4000, 6, 0x80);
    write_picture(folder + "/ham6-4000.iff", 4000, 4000, 6, 0x800);
    write_picture(folder + "/ham8-4000.iff", 4000, 4000, 8, 0x800);
    write_picture(folder + "/deep24-4000.iff", 4000, 4000, 24, 0);
    write_deep(folder + "/tvpaint-4000.iff", 4000, 4000);
    write_picture(folder + "/indexed-16384.iff", 16384, 16384, 8, 0);
    ilbm_plan claim;
    claim.width = 65535;
    claim.height = 65535;
    claim.planes = 8;
    claim.body = false;
    std::vector<unsigned char> file = build_ilbm(claim);
    const std::vector<unsigned char> body = {'B', 'O', 'D', 'Y', 0, 0, 0, 4, 0x81, 0, 0x81, 0};
    file.insert(file.end(), body.begin(), body.end());
    file[7] = static_cast<unsigned char>(file.size() - 8);
    FILE *out = std::fopen((folder + "/claim-65535.iff").c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return 0;
}
