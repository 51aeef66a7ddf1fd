// SPDX-License-Identifier: MIT
#include "iff_writer.h"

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

std::vector<unsigned char> form_of(const std::string &type, const std::vector<unsigned char> &chunks) {
    std::vector<unsigned char> file = {'F', 'O', 'R', 'M'};
    put_big_endian(file, static_cast<std::uint32_t>(chunks.size() + 4), 4);
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), chunks.begin(), chunks.end());
    return file;
}

std::vector<unsigned char> bitmap_header(const ilbm_plan &plan, int planes, int compression) {
    std::vector<unsigned char> header;
    put_big_endian(header, plan.width, 2);
    put_big_endian(header, plan.height, 2);
    put_big_endian(header, 0, 4);  // x, y
    header.push_back(static_cast<unsigned char>(planes));
    header.push_back(static_cast<unsigned char>(plan.masking));
    header.push_back(static_cast<unsigned char>(compression));
    header.push_back(0);
    put_big_endian(header, plan.transparent_colour, 2);
    header.push_back(plan.x_aspect);
    header.push_back(plan.y_aspect);
    put_big_endian(header, plan.width, 2);
    put_big_endian(header, plan.height, 2);
    return header;
}

// One plane's line of a row: bit `bit` of each pixel's value, the leftmost pixel highest.
template <class Value>
std::vector<unsigned char> plane_line(const std::vector<Value> &values, const ilbm_plan &plan, int row, int bit,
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
    const bool chunky = plan.form == "PBM ";
    std::vector<unsigned char> body;
    const std::size_t line_bytes = chunky ? (std::size_t{plan.width} + 1) / 2 * 2 : (std::size_t{plan.width} + 15) / 16 * 2;
    const bool from_pixels = plan.body && !plan.body_bytes;
    for (int row = 0; row < plan.height && from_pixels; ++row) {
        std::vector<std::vector<unsigned char>> lines;
        if (chunky) {
            std::vector<unsigned char> line(line_bytes, 0);
            for (int x = 0; x < plan.width; ++x) {
                line[static_cast<std::size_t>(x)] = static_cast<unsigned char>(
                    plan.pixels[static_cast<std::size_t>(row) * plan.width + static_cast<std::size_t>(x)]);
            }
            lines.push_back(line);
        } else {
            for (int plane = 0; plane < plan.planes; ++plane) {
                lines.push_back(plane_line(plan.pixels, plan, row, plane, line_bytes));
            }
            if (plan.masking == 1) {
                lines.push_back(plane_line(plan.mask, plan, row, 0, line_bytes));
            }
        }
        for (const auto &line : lines) {
            const std::vector<unsigned char> stored = plan.compression == 1 ? byterun1(line) : line;
            body.insert(body.end(), stored.begin(), stored.end());
        }
    }
    // ACBM: the same lines, plane after plane, as they are.
    if (plan.form == "ACBM") {
        body.clear();
        const int planes = plan.planes + (plan.masking == 1 ? 1 : 0);
        for (int plane = 0; plane < planes && from_pixels; ++plane) {
            for (int row = 0; row < plan.height; ++row) {
                const std::vector<unsigned char> line = plane < plan.planes
                                                            ? plane_line(plan.pixels, plan, row, plane, line_bytes)
                                                            : plane_line(plan.mask, plan, row, 0, line_bytes);
                body.insert(body.end(), line.begin(), line.end());
            }
        }
    }
    std::vector<unsigned char> chunks;
    put_chunk(chunks, "BMHD", bitmap_header(plan, plan.planes, plan.compression));
    if (!plan.colour_map.empty()) {
        put_chunk(chunks, "CMAP", plan.colour_map);
    }
    if (plan.camg) {
        std::vector<unsigned char> mode;
        put_big_endian(mode, *plan.camg, 4);
        put_chunk(chunks, "CAMG", mode);
    }
    if (plan.dcol) {
        put_chunk(chunks, "DCOL", {(*plan.dcol)[0], (*plan.dcol)[1], (*plan.dcol)[2], 0});
    }
    for (const auto &[id, data] : plan.more_chunks) {
        put_chunk(chunks, id.c_str(), data);
    }
    if (plan.body) {
        put_chunk(chunks, plan.form == "ACBM" ? "ABIT" : "BODY", plan.body_bytes ? *plan.body_bytes : body);
    }
    return form_of(plan.form, chunks);
}

std::vector<unsigned char> build_rgbn(std::uint16_t width, std::uint16_t height, bool eight_bits,
                                      const std::vector<colour_run> &runs) {
    std::vector<unsigned char> body;
    const std::uint32_t in_record = eight_bits ? 127 : 7;
    for (const colour_run &run : runs) {
        const std::uint32_t length = run.length >= 1 && run.length <= in_record ? run.length : 0;
        if (eight_bits) {
            body.insert(body.end(),
                        {run.red, run.green, run.blue, static_cast<unsigned char>((run.genlock ? 0x80 : 0) | length)});
        } else {
            body.push_back(static_cast<unsigned char>(run.red << 4 | run.green));
            body.push_back(static_cast<unsigned char>(run.blue << 4 | (run.genlock ? 8 : 0) | length));
        }
        if (length == 0 && run.length >= 1 && run.length <= 255) {
            body.push_back(static_cast<unsigned char>(run.length));
        } else if (length == 0) {
            body.push_back(0);
            put_big_endian(body, run.length, 2);
        }
    }
    ilbm_plan plan;
    plan.width = width;
    plan.height = height;
    std::vector<unsigned char> chunks;
    put_chunk(chunks, "BMHD", bitmap_header(plan, eight_bits ? 25 : 13, 4));
    put_chunk(chunks, "BODY", body);
    return form_of(eight_bits ? "RGB8" : "RGBN", chunks);
}

std::vector<unsigned char> build_container(const std::string &id, const std::vector<std::vector<unsigned char>> &forms) {
    std::vector<unsigned char> content = {'I', 'L', 'B', 'M'};
    for (const auto &form : forms) {
        content.insert(content.end(), form.begin(), form.end());
        if (form.size() % 2 == 1) {
            content.push_back(0);
        }
    }
    std::vector<unsigned char> file(id.begin(), id.end());
    put_big_endian(file, static_cast<std::uint32_t>(content.size()), 4);
    file.insert(file.end(), content.begin(), content.end());
    return file;
}

std::vector<unsigned char> build_form(const std::string &type,
                                      const std::vector<std::pair<std::string, std::vector<unsigned char>>> &chunks) {
    std::vector<unsigned char> contents;
    for (const auto &[id, data] : chunks) {
        put_chunk(contents, id.c_str(), data);
    }
    return form_of(type, contents);
}
