#include "ilbm_writer.h"

#include <string>

namespace {

void put_big_endian(std::vector<unsigned char> &out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void put_chunk(std::vector<unsigned char> &out, const char *id, const std::vector<unsigned char> &data) {
    out.insert(out.end(), id, id + 4);
    put_big_endian(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2 == 1) {
        out.push_back(0);
    }
}

// One plane's line of a row: bit `bit` of each pixel's value, the leftmost pixel highest.
std::vector<unsigned char> plane_line(const std::vector<unsigned char> &values, const ilbm_plan &plan, int row, int bit,
                                      std::size_t line_bytes) {
    std::vector<unsigned char> line(line_bytes, 0);
    for (int x = 0; x < plan.width; ++x) {
        if ((values[static_cast<std::size_t>(row) * plan.width + static_cast<std::size_t>(x)] >> bit) & 1) {
            line[static_cast<std::size_t>(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return line;
}

}  // namespace

std::vector<unsigned char> byterun1(const std::vector<unsigned char> &line) {
    std::vector<unsigned char> packed;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t run = 1;
        while (i + run < line.size() && line[i + run] == line[i] && run < 128) {
            ++run;
        }
        if (run >= 3) {
            packed.push_back(static_cast<unsigned char>(257 - run));
            packed.push_back(line[i]);
            i += run;
            continue;
        }
        std::size_t literal = 0;
        while (i + literal < line.size() && literal < 128 &&
               !(i + literal + 2 < line.size() && line[i + literal] == line[i + literal + 1] &&
                 line[i + literal] == line[i + literal + 2])) {
            ++literal;
        }
        packed.push_back(static_cast<unsigned char>(literal - 1));
        packed.insert(packed.end(), line.begin() + static_cast<std::ptrdiff_t>(i),
                      line.begin() + static_cast<std::ptrdiff_t>(i + literal));
        i += literal;
    }
    return packed;
}

std::vector<unsigned char> build_ilbm(const ilbm_plan &plan) {
    std::vector<unsigned char> header;
    put_big_endian(header, plan.width, 2);
    put_big_endian(header, plan.height, 2);
    put_big_endian(header, 0, 4);  // x, y
    header.push_back(static_cast<unsigned char>(plan.planes));
    header.push_back(static_cast<unsigned char>(plan.masking));
    header.push_back(static_cast<unsigned char>(plan.compression));
    header.push_back(0);
    put_big_endian(header, plan.transparent_colour, 2);
    header.push_back(10);  // aspect
    header.push_back(11);
    put_big_endian(header, plan.width, 2);
    put_big_endian(header, plan.height, 2);

    const std::size_t line_bytes = (std::size_t{plan.width} + 15) / 16 * 2;
    std::vector<unsigned char> body;
    for (int row = 0; row < plan.height; ++row) {
        std::vector<std::vector<unsigned char>> lines;
        for (int plane = 0; plane < plan.planes; ++plane) {
            lines.push_back(plane_line(plan.pixels, plan, row, plane, line_bytes));
        }
        if (plan.masking == 1) {
            lines.push_back(plane_line(plan.mask, plan, row, 0, line_bytes));
        }
        for (const auto &line : lines) {
            const std::vector<unsigned char> stored = plan.compression == 1 ? byterun1(line) : line;
            body.insert(body.end(), stored.begin(), stored.end());
        }
    }

    std::vector<unsigned char> form = {'I', 'L', 'B', 'M'};
    put_chunk(form, "BMHD", header);
    if (!plan.colour_map.empty()) {
        put_chunk(form, "CMAP", plan.colour_map);
    }
    if (plan.camg) {
        std::vector<unsigned char> mode;
        put_big_endian(mode, *plan.camg, 4);
        put_chunk(form, "CAMG", mode);
    }
    put_chunk(form, "BODY", body);
    std::vector<unsigned char> file = {'F', 'O', 'R', 'M'};
    put_big_endian(file, static_cast<std::uint32_t>(form.size()), 4);
    file.insert(file.end(), form.begin(), form.end());
    return file;
}
