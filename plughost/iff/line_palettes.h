// SPDX-License-Identifier: MIT
// Colour registers that change from line to line, as the display's copper changed them: SHAM
// (16 registers for each line of a HAM6 picture, or for each two lines of a laced one), CTBL (16
// registers a line, "dynamic HAM" and "dynamic hires") and PCHG (changes of any registers on the
// lines that its mask marks, of 12 or 24 bits, stored or Huffman-packed, from lines above the
// picture too). The changes are cumulative, from the CMAP on, each line's made before it is
// drawn; their colours are 8-bit triplets, a 4-bit component 17 times its value as the display
// showed it, which go through the palette plug-in with the CMAP.
#ifndef LINE_PALETTES_H
#define LINE_PALETTES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "iff/iff_reader.h"

class line_palettes {
public:
    // Of the first of PCHG, CTBL and SHAM that `chunks` has (netpbm's order; the others are told
    // as ignored), for a picture of `height` rows, laced or not; none where it has none.
    static std::optional<line_palettes> read(const iff_chunks &chunks, std::uint32_t height, bool laced, const std::string &name,
                                             std::vector<std::string> &defects);
    // The IDs of those that `chunks` has, in that order.
    static std::vector<std::string> present(const iff_chunks &chunks);

    // The chunk they come from ("SHAM").
    const std::string &chunk() const { return chunk_; }
    // The colours that the changes set, one triplet for each change.
    const std::vector<unsigned char> &triplets() const { return triplets_; }
    // How many changes are made by the time row `row` is drawn (those above the picture in row 0's).
    std::size_t changes_through(std::uint32_t row) const { return row_ends_[row]; }
    // The register that change `change` sets to its triplet.
    std::uint16_t register_of(std::size_t change) const { return registers_[change]; }
    // The highest register that a change sets, plus 1; 0 where none does.
    std::size_t registers_set() const;

private:
    line_palettes(std::string chunk, std::uint32_t height) : chunk_(std::move(chunk)), row_ends_(height, 0) {}
    // Register `reg` set to a 4-bit red, green and blue (`0000 rrrr gggg bbbb`), or to 8-bit ones.
    void set_12_bits(std::uint16_t reg, std::uint32_t word);
    void set_24_bits(std::uint16_t reg, unsigned char red, unsigned char green, unsigned char blue);
    // The changes from here on are those of row `row` (or of a later one): all before are of
    // the rows above it.
    void start_row(std::uint32_t row);

    void read_sixteen_registers(const kept_chunk &chunk, std::size_t skip, std::uint32_t height, std::uint32_t lines_each,
                                std::vector<std::string> &defects);
    void read_pchg(const kept_chunk &chunk, std::uint32_t height, const std::string &name);

    std::string chunk_;
    std::vector<std::size_t> row_ends_;
    std::vector<std::uint16_t> registers_;
    std::vector<unsigned char> triplets_;
    std::uint32_t rows_ended_ = 0;
};

#endif
