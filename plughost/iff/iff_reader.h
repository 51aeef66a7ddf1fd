// SPDX-License-Identifier: MIT
// The picture of an IFF file, read as a stream: the top-level FORM, or the picture FORM that an
// index picks inside a LIST or CAT; its property chunks up to the BODY, then the BODY's bytes as
// the form's reader asks for them, then what the file holds after the picture, as far as it
// tells the file's defects. Nothing is kept but the few chunks that describe the picture, and no
// chunk is kept beyond the bytes that the file really has.
#ifndef IFF_READER_H
#define IFF_READER_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/input_file.h"

// The FORM types that are pictures ("PBM " ends in a space), the chunk that holds each one's
// pixels (BODY, or ABIT for ACBM), the small chunks of its own that describe them, and those
// types as messages name them ("ILBM, PBM, RGBN or RGB8"); picture_forms.cpp has the table that
// makes them.
struct picture_types {
    std::vector<std::string> types;
    std::vector<std::string> data_chunks;
    std::vector<std::vector<std::string>> own_chunks;
    std::vector<bool> animations;  // whose index picks a frame, not a picture of a LIST or CAT
    std::string named;
};

// A number of IFF's byte order, big-endian, of `count` bytes (1 to 4).
inline std::uint32_t big_endian(const unsigned char *at, int count) {
    std::uint32_t value = 0;
    for (int k = 0; k < count; ++k) {
        value = value << 8 | at[k];
    }
    return value;
}

// The most bytes of a palette per line (SHAM, CTBL, PCHG) that are kept: 16 colours for each of
// 65535 lines is 2 MiB.
constexpr std::size_t line_palette_limit = std::size_t{4} << 20;

// A chunk kept as far as the file has it and up to a limit, with the size its header claims.
struct kept_chunk {
    std::uint32_t size = 0;
    std::vector<unsigned char> bytes;
};

struct iff_chunks {
    std::string form_type;
    // The last of each that comes before the BODY, the CMAP as whole triplets; a form's reader
    // checks their sizes.
    std::optional<std::vector<unsigned char>> bmhd, cmap, camg, dcol;
    // The CMAP is that of a CMYK chunk, in a file without one.
    bool cmap_from_cmyk = false;
    // Every colour cycle before the BODY (CRNG, CCRT, DRNG), in the file's order: its chunk's ID
    // and bytes; at most 256 of them.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> cycles;
    // The last palette of each line before the BODY of each kind (pictures/line_palettes.h).
    std::optional<kept_chunk> sham, ctbl, pchg;
    // The last of each of the form's own chunks (picture_types) before the BODY, its first 64
    // bytes, by ID.
    std::map<std::string, std::vector<unsigned char>> own;
    // The chunk of the pixels, called the BODY here whatever its form calls it.
    std::string body_id = "BODY";
    bool has_body = false;
    std::uint64_t body_size = 0;  // as its chunk header claims it
};

class iff_reader {
public:
    // Reads up to the BODY of picture FORM `index` (0: the first), a FORM of one of the
    // `pictures` types. A source that is no IFF picture, or has no such FORM, ends the run with
    // one line.
    iff_reader(byte_source &source, std::uint32_t index, const picture_types &pictures);

    const std::string &name() const { return source_.name(); }
    const iff_chunks &chunks() const { return chunks_; }
    // The frame that the index picks of an animation (FORM ANIM); 0 for a still.
    std::uint32_t frame_index() const { return frame_index_; }

    // Up to `count` of the BODY's bytes; fewer only where the BODY or the file ends.
    std::size_t read_body(unsigned char *to, std::size_t count);
    // Steps over the rest of the BODY and reads on to the next BODY of the FORM, keeping the
    // chunks before it as before the first; false where the FORM ends first, or a chunk
    // `frame_end` comes between them.
    bool next_body(const std::string &frame_end);
    // Bytes of the BODY read so far, or where a seek put the reading.
    std::uint64_t body_read() const { return body_read_; }
    // Goes on reading the BODY from its byte `offset`; false where the source is read in its
    // order alone (standard input, a pipe).
    bool seek_body(std::uint64_t offset);
    // The BODY's bytes that are there: its size, or less where the file is known to end sooner.
    std::uint64_t body_available() const;

    // Whether a file that ends inside the BODY, cut short, gives the rows it holds and the rest
    // transparent (render without --strict), rather than ending the run; a BODY whose own size is
    // short of the picture ends it, and so does one of a source whose size is not known.
    void salvage_cut_body(bool salvage) { salvage_ = salvage; }
    bool salvaging() const { return salvage_ && body_available() < chunks_.body_size; }
    // The BODY ends inside row `row` of `rows`: noted where the rows before it are salvaged, else
    // the end of the run in one line.
    void body_ends_inside(std::uint32_t row, std::uint32_t rows);
    // The first row that the BODY lacks, once a reader has met it.
    std::optional<std::uint32_t> first_missing_row() const { return missing_row_; }

    // After the picture: reads on as far as the file's end (at most a little past its FORM) and
    // names each of its defects that a reader forgives, one line each: a FORM whose size is off,
    // a last chunk without its pad byte, a BODY past its FORM's end or the file's, bytes after
    // the FORM.
    std::vector<std::string> defects();
    // How many pictures the LIST or CAT of the picture holds, or frames its animation (FORM
    // ANIM), once defects() has read it to its end; nothing for a still alone, or a container or
    // animation cut short.
    std::optional<std::uint32_t> pictures_held() const { return pictures_held_; }
    // "LIST" or "CAT" where the picture is in one, else empty.
    const std::string &container() const { return container_; }
    // Its index there.
    std::uint32_t picture_index() const { return picture_index_; }
    // Whether the index picks a frame of an animation.
    bool animation() const { return animation_; }

private:
    std::size_t read(unsigned char *to, std::size_t count);
    std::uint64_t skip(std::uint64_t count);
    void find_picture(std::uint32_t index, const picture_types &pictures);
    void read_properties(const std::string &frame_end = {});
    void colours_from_cmyk();
    void container_defects(std::vector<std::string> &lines);
    std::uint64_t skip_frames(std::uint64_t wanted);

    byte_source &source_;
    iff_chunks chunks_;
    std::vector<std::string> own_ids_;
    std::uint32_t frame_index_ = 0;
    bool animation_ = false;
    std::uint64_t position_ = 0;
    std::uint64_t form_start_ = 8;     // where the picture FORM's data starts
    std::uint64_t form_end_ = 0;       // and where it ends by its size
    std::string container_;            // "LIST" or "CAT" where the picture is in one, else empty
    std::uint64_t container_end_ = 0;  // where that ends by its size
    std::uint32_t picture_index_ = 0;  // of the picture in it
    std::vector<std::string> picture_types_;
    std::optional<std::uint32_t> pictures_held_;
    std::uint64_t body_start_ = 0;
    std::uint64_t body_read_ = 0;
    bool file_ended_ = false;
    bool salvage_ = false;
    std::optional<std::uint32_t> missing_row_;
    std::uint32_t rows_ = 0;
    std::optional<std::vector<unsigned char>> cmyk_;
};

#endif
