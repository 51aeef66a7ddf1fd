// SPDX-License-Identifier: MIT
#include "iff/line_palettes.h"

#include <algorithm>

#include "base/failure.h"

namespace {

constexpr int registers_a_line = 16;

std::uint32_t word_at(const std::vector<unsigned char> &bytes, std::size_t at) { return big_endian(&bytes[at], 2); }

// The kinds in the order that one is taken before another (netpbm's): each one's ID and chunk.
std::vector<std::pair<const char *, const kept_chunk *>> kinds_in(const iff_chunks &chunks) {
    std::vector<std::pair<const char *, const kept_chunk *>> kinds;
    for (const auto &[id, chunk] : {std::pair{"PCHG", &chunks.pchg}, {"CTBL", &chunks.ctbl}, {"SHAM", &chunks.sham}}) {
        if (*chunk) {
            kinds.emplace_back(id, &**chunk);
        }
    }
    return kinds;
}

// PCHG's Huffman code: a tree of big-endian words whose root is the last; from a node, bit 1
// takes its own word, a leaf where it is not negative (its low byte), else a jump of that many
// bytes; bit 0 takes the word before it, a leaf where it is positive with bit 8 set, else the
// next node. `bits` are read from their first byte's highest bit on.
std::vector<unsigned char> huffman_decoded(const std::vector<unsigned char> &tree_bytes, const unsigned char *bits,
                                           std::size_t bit_bytes, std::size_t size, const std::string &name) {
    std::vector<std::int16_t> tree(tree_bytes.size() / 2);
    for (std::size_t k = 0; k < tree.size(); ++k) {
        tree[k] = static_cast<std::int16_t>(word_at(tree_bytes, 2 * k));
    }
    if (tree.empty()) {
        fail(name + ": its PCHG's Huffman tree is empty");
    }
    // Each byte takes one bit at least.
    if (size > 8 * bit_bytes) {
        fail(name + ": its PCHG claims " + std::to_string(size) + " bytes unpacked from " + std::to_string(bit_bytes) +
             " packed, more than one a bit");
    }
    std::vector<unsigned char> out;
    out.reserve(size);
    const std::size_t root = tree.size() - 1;
    std::size_t node = root;
    for (std::size_t bit = 0; out.size() < size; ++bit) {
        if (bit >= 8 * bit_bytes) {
            fail(name + ": its PCHG's packed changes end after " + std::to_string(out.size()) + " of " + std::to_string(size) +
                 " bytes");
        }
        const bool one = ((bits[bit / 8] >> (7 - bit % 8)) & 1) != 0;
        if (one) {
            const std::int16_t word = tree[node];
            if (word >= 0) {
                out.push_back(static_cast<unsigned char>(word));
                node = root;
                continue;
            }
            const std::size_t back = static_cast<std::size_t>(-(word / 2));
            if (word % 2 != 0 || back > node) {
                fail(name + ": its PCHG's Huffman tree jumps outside itself at word " + std::to_string(node));
            }
            node -= back;
            continue;
        }
        if (node == 0) {
            fail(name + ": its PCHG's Huffman tree has no node before its word 0");
        }
        --node;
        const std::int16_t word = tree[node];
        if (word > 0 && (word & 0x100) != 0) {
            out.push_back(static_cast<unsigned char>(word));
            node = root;
        }
    }
    return out;
}

}  // namespace

void line_palettes::set_12_bits(std::uint16_t reg, std::uint32_t word) {
    registers_.push_back(reg);
    for (const int shift : {8, 4, 0}) {
        triplets_.push_back(static_cast<unsigned char>(((word >> shift) & 0xF) * 17));
    }
}

void line_palettes::set_24_bits(std::uint16_t reg, unsigned char red, unsigned char green, unsigned char blue) {
    registers_.push_back(reg);
    triplets_.insert(triplets_.end(), {red, green, blue});
}

void line_palettes::start_row(std::uint32_t row) {
    for (; rows_ended_ < row && rows_ended_ < row_ends_.size(); ++rows_ended_) {
        row_ends_[rows_ended_] = registers_.size();
    }
}

// SHAM and CTBL: after `skip` bytes, palettes of 16 words, one for each `lines_each` lines.
void line_palettes::read_sixteen_registers(const kept_chunk &chunk, std::size_t skip, std::uint32_t height,
                                           std::uint32_t lines_each, std::vector<std::string> &defects) {
    const std::size_t palettes = chunk.bytes.size() < skip ? 0 : (chunk.bytes.size() - skip) / (2 * registers_a_line);
    const std::size_t needed = (std::size_t{height} + lines_each - 1) / lines_each;
    for (std::size_t palette = 0; palette < std::min(palettes, needed); ++palette) {
        start_row(static_cast<std::uint32_t>(palette * lines_each));
        for (int reg = 0; reg < registers_a_line; ++reg) {
            set_12_bits(static_cast<std::uint16_t>(reg),
                        word_at(chunk.bytes, skip + palette * 2 * registers_a_line + 2 * static_cast<std::size_t>(reg)));
        }
    }
    if (palettes < needed) {
        defects.push_back("its " + chunk_ + " has " + std::to_string(palettes) + " of the " + std::to_string(needed) +
                          " palettes of its lines" + (lines_each == 2 ? " (one for each two of a laced picture)" : "") +
                          "; the lines after them keep the last");
    }
}

// PCHG: a header of 20 bytes (compression, flags, the first line, the lines, ...), then a mask
// of a bit for each line, then for each marked line its changes: of 12 bits (flag 1) a count
// for registers 0 to 15 and one for 16 to 31, then their words, the register in the top 4
// bits; of 24 bits (flag 2) a count, then for each the register, alpha, red, blue and green.
void line_palettes::read_pchg(const kept_chunk &chunk, std::uint32_t height, const std::string &name) {
    const std::vector<unsigned char> &bytes = chunk.bytes;
    if (bytes.size() < 20) {
        fail(name + ": its PCHG has " + std::to_string(bytes.size()) + " bytes; its header alone has 20");
    }
    const std::uint32_t compression = word_at(bytes, 0);
    const std::uint32_t flags = word_at(bytes, 2);
    const auto first_line = static_cast<std::int16_t>(word_at(bytes, 4));
    const std::uint32_t lines = word_at(bytes, 6);
    const bool small = (flags & 1) != 0;
    if (!small && (flags & 2) == 0) {
        fail(name + ": its PCHG's flags " + std::to_string(flags) + " say neither 12-bit (1) nor 24-bit (2) changes");
    }
    std::vector<unsigned char> data;
    if (compression == 0) {
        data.assign(bytes.begin() + 20, bytes.end());
    } else if (compression == 1) {
        if (bytes.size() < 28) {
            fail(name + ": its PCHG has " + std::to_string(bytes.size()) + " bytes; packed, its headers alone have 28");
        }
        const std::uint32_t tree_size = big_endian(&bytes[20], 4);
        const std::uint32_t unpacked = big_endian(&bytes[24], 4);
        if (tree_size > bytes.size() - 28) {
            fail(name + ": its PCHG's Huffman tree of " + std::to_string(tree_size) + " bytes runs past its end");
        }
        const std::vector<unsigned char> tree(bytes.begin() + 28, bytes.begin() + 28 + tree_size);
        data = huffman_decoded(tree, bytes.data() + 28 + tree_size, bytes.size() - 28 - tree_size, unpacked, name);
    } else {
        fail(name + ": its PCHG's compression " + std::to_string(compression) + " is neither 0 (none) nor 1 (Huffman)");
    }
    const std::size_t mask_bytes = 4 * ((std::size_t{lines} + 31) / 32);
    if (data.size() < mask_bytes) {
        fail(name + ": its PCHG ends inside its mask of " + std::to_string(lines) + " lines");
    }
    std::size_t at = mask_bytes;
    const auto need = [&](std::size_t count, std::int64_t line) {
        if (data.size() - at < count) {
            fail(name + ": its PCHG ends inside the changes of line " + std::to_string(line));
        }
    };
    for (std::uint32_t k = 0; k < lines; ++k) {
        if (((data[k / 8] >> (7 - k % 8)) & 1) == 0) {
            continue;
        }
        const std::int64_t line = std::int64_t{first_line} + k;
        if (line >= std::int64_t{height}) {
            break;
        }
        start_row(static_cast<std::uint32_t>(std::max<std::int64_t>(line, 0)));
        if (small) {
            need(2, line);
            const unsigned low = data[at], high = data[at + 1];
            at += 2;
            need(2 * std::size_t{low + high}, line);
            for (unsigned n = 0; n < low + high; ++n, at += 2) {
                const std::uint32_t word = word_at(data, at);
                set_12_bits(static_cast<std::uint16_t>((word >> 12) + (n < low ? 0 : 16)), word);
            }
        } else {
            need(2, line);
            const std::uint32_t count = word_at(data, at);
            at += 2;
            need(6 * std::size_t{count}, line);
            for (std::uint32_t n = 0; n < count; ++n, at += 6) {
                // Register, alpha (no display showed it), red, blue, green.
                set_24_bits(static_cast<std::uint16_t>(word_at(data, at)), data[at + 3], data[at + 5], data[at + 4]);
            }
        }
    }
}

std::vector<std::string> line_palettes::present(const iff_chunks &chunks) {
    std::vector<std::string> ids;
    for (const auto &[id, chunk] : kinds_in(chunks)) {
        ids.emplace_back(id);
    }
    return ids;
}

std::size_t line_palettes::registers_set() const {
    std::size_t set = 0;
    for (const std::uint16_t reg : registers_) {
        set = std::max<std::size_t>(set, std::size_t{reg} + 1);
    }
    return set;
}

std::optional<line_palettes> line_palettes::read(const iff_chunks &chunks, std::uint32_t height, bool laced,
                                                 const std::string &name, std::vector<std::string> &defects) {
    std::optional<line_palettes> found;
    for (const auto &[id, chunk] : kinds_in(chunks)) {
        if (found) {
            defects.push_back("its " + std::string(id) + " is ignored: its " + found->chunk_ +
                              " gives the palettes of its lines");
            continue;
        }
        if (chunk->size > line_palette_limit) {
            fail(name + ": its " + id + " has " + std::to_string(chunk->size) + " bytes, more than the " +
                 std::to_string(line_palette_limit) + " that plughost reads of the palettes of lines");
        }
        found.emplace(line_palettes(id, height));
        if (found->chunk_ == "PCHG") {
            found->read_pchg(*chunk, height, name);
        } else if (found->chunk_ == "CTBL") {
            found->read_sixteen_registers(*chunk, 0, height, 1, defects);
        } else {
            // A version word first. A laced picture's SHAM may have a palette for each two lines,
            // as netpbm reads it, which it takes where it has fewer than the lines.
            const std::size_t palettes = chunk->bytes.size() < 2 ? 0 : (chunk->bytes.size() - 2) / 32;
            found->read_sixteen_registers(*chunk, 2, height, laced && palettes < height ? 2 : 1, defects);
        }
        found->start_row(height);
    }
    return found;
}
