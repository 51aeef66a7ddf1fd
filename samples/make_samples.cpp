// SPDX-License-Identifier: MIT
// Writes the sample data: one 16-colour palette in each palette format, a 320 x 200 interleaved
// bitplane picture of 4 planes with 2 gap bytes behind each 40-byte line, and the same picture as
// an IFF ILBM file, as an Amiga paint program stores one of a low-resolution NTSC screen.
//   make_samples DIRECTORY
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int planes = 4;
constexpr int line_bytes = width / 8;
constexpr int line_gap = 2;
constexpr int colours = 16;

struct rgb {
    int red, green, blue;  // 0 to 15
};

// Night blue through violet and red to a pale yellow.
rgb colour(int index) {
    const double t = index / double(colours - 1);
    const auto level = [](double v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 15)); };
    return {level(1.6 * t - 0.1), level(1.4 * t * t), level(0.45 + 0.5 * std::sin(3.2 * t) - 0.4 * t)};
}

bool save(const std::string &path, const std::vector<unsigned char> &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

void put_big_endian(std::vector<unsigned char> &bytes, unsigned value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void put_chunk(std::vector<unsigned char> &file, const char *id, const std::vector<unsigned char> &data) {
    file.insert(file.end(), id, id + 4);
    put_big_endian(file, static_cast<unsigned>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) {
        file.push_back(0);
    }
}

// A FORM ILBM: its BMHD (no mask, no compression, pixels of 10 to 11), CMAP, a colour cycle and
// BODY.
std::vector<unsigned char> ilbm_of(const std::vector<unsigned char> &lines, const std::vector<unsigned char> &colour_map) {
    std::vector<unsigned char> header;
    put_big_endian(header, width, 2);
    put_big_endian(header, height, 2);
    put_big_endian(header, 0, 4);  // where it goes on the screen
    header.insert(header.end(), {planes, 0, 0, 0, 0, 0, 10, 11});
    put_big_endian(header, width, 2);  // the screen
    put_big_endian(header, height, 2);
    std::vector<unsigned char> chunks = {'I', 'L', 'B', 'M'};
    put_chunk(chunks, "BMHD", header);
    put_chunk(chunks, "CMAP", colour_map);
    // Deluxe Paint's colour cycle over all 16 registers, active, 10 steps a second (16384 is 60).
    put_chunk(chunks, "CRNG", {0, 0, 0x0A, 0xAB, 0, 1, 0, colours - 1});
    put_chunk(chunks, "BODY", lines);
    std::vector<unsigned char> file = {'F', 'O', 'R', 'M'};
    put_big_endian(file, static_cast<unsigned>(chunks.size()), 4);
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

// The colour index of a pixel: rings around a point off the centre, bent by a wave.
int index_at(int x, int y) {
    const double dx = x - 0.62 * width;
    const double dy = (y - 0.45 * height) * 1.3;
    const double ring = std::sqrt(dx * dx + dy * dy) / 9.0 + 2.5 * std::sin(x / 23.0) * std::cos(y / 17.0);
    const int band = static_cast<int>(ring) % (2 * colours - 2);
    return band < colours ? band : 2 * colours - 2 - band;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    std::vector<unsigned char> alpha32, triple24, word12, word9;
    for (int i = 0; i < colours; ++i) {
        const rgb c = colour(i);
        const auto eight = [](int v) { return static_cast<unsigned char>(v * 17); };
        alpha32.insert(alpha32.end(), {0xFF, eight(c.red), eight(c.green), eight(c.blue)});
        triple24.insert(triple24.end(), {eight(c.red), eight(c.green), eight(c.blue)});
        word12.insert(word12.end(), {static_cast<unsigned char>(c.red), static_cast<unsigned char>(c.green << 4 | c.blue)});
        word9.insert(word9.end(),
                     {static_cast<unsigned char>(c.red >> 1), static_cast<unsigned char>((c.green >> 1) << 4 | c.blue >> 1)});
    }
    std::vector<unsigned char> picture, lines;
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < planes; ++plane) {
            for (int byte = 0; byte < line_bytes; ++byte) {
                unsigned char bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    bits = static_cast<unsigned char>(bits << 1 | ((index_at(8 * byte + bit, y) >> plane) & 1));
                }
                picture.push_back(bits);
                lines.push_back(bits);
            }
            picture.insert(picture.end(), line_gap, 0xA5);
        }
    }
    const bool saved = save(directory + "/palette_alpha32.bin", alpha32) && save(directory + "/palette_triple24.bin", triple24) &&
                       save(directory + "/palette_word12.bin", word12) && save(directory + "/palette_word9.bin", word9) &&
                       save(directory + "/picture_320x200x4.bin", picture) &&
                       save(directory + "/picture_320x200x4.iff", ilbm_of(lines, triple24));
    return saved ? 0 : 1;
}
