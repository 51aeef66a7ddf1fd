// SPDX-License-Identifier: MIT
#include "iff/vertical_words.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "base/message_text.h"
#include "iff/body_reader.h"

namespace {

// The most bytes of planes that a picture of vertical words unpacks to: the Atari ST's pictures
// have 32000 (320 x 200 in 4 planes, 640 x 400 in 1).
constexpr std::size_t most_plane_bytes = std::size_t{32} << 20;

// One VDAT: a word K, the offset of its data words (2 + the count of its command bytes), the
// command bytes, then the data words, which may start at an odd offset. Each command byte c,
// signed: 0, a count N from the data, then N words as they are; 1, a count N, then a word
// repeated N times; 2 to 127, the next word repeated c times; -1 to -128, the next -c words as
// they are.
class vdat_chunk {
public:
    vdat_chunk(body_reader &body, const std::string &name, std::string plane, std::uint32_t length)
        : body_(body), name_(name), plane_(std::move(plane)), left_(length) {
        if (length < 2) {
            fail(name_ + ": the VDAT of " + plane_ + " has " + std::to_string(length) + " bytes; it needs at least 2");
        }
        const std::uint32_t data_offset = std::uint32_t{byte()} << 8 | byte();
        if (data_offset < 2 || data_offset > length) {
            fail(name_ + ": the VDAT of " + plane_ + " puts its data at byte " + std::to_string(data_offset) +
                 ", which must be 2 to its length, " + std::to_string(length));
        }
        commands_.resize(data_offset - 2);
        for (unsigned char &command : commands_) {
            command = byte();
        }
    }

    // Fills `plane` (`words` words, column after column of `height` words), the words that do not
    // fit left out, and returns how many words it filled.
    std::size_t unpack(unsigned char *plane, std::size_t line_bytes, std::uint32_t height, std::size_t words) {
        std::size_t filled = 0;
        const auto put = [&](std::uint32_t word, std::size_t count) {
            for (const std::size_t end = filled + std::min(count, words - filled); filled < end; ++filled) {
                unsigned char *at = plane + (filled % height) * line_bytes + 2 * (filled / height);
                at[0] = static_cast<unsigned char>(word >> 8);
                at[1] = static_cast<unsigned char>(word);
            }
        };
        for (std::size_t k = 0; k < commands_.size() && filled < words; ++k) {
            const auto command = static_cast<signed char>(commands_[k]);
            if (command == 0 || command < 0) {
                const std::size_t count = command == 0 ? data_word(k) : std::size_t(-command);
                for (std::size_t n = 0; n < count && filled < words; ++n) {
                    put(data_word(k), 1);
                }
            } else {
                const std::size_t count = command == 1 ? data_word(k) : std::size_t(command);
                put(data_word(k), count);
            }
        }
        // What the commands leave of the chunk is stepped over.
        for (; left_ > 0; --left_) {
            byte();
        }
        return filled;
    }

private:
    unsigned char byte() {
        const int got = body_.next_byte();
        if (got < 0) {
            fail(name_ + ": its BODY ends inside the VDAT of " + plane_);
        }
        --left_;
        return static_cast<unsigned char>(got);
    }
    std::uint32_t data_word(std::size_t command) {
        if (left_ < 2) {
            fail(name_ + ": the VDAT of " + plane_ + " has no data word left for its command " + std::to_string(command + 1) +
                 " of " + std::to_string(commands_.size()));
        }
        return std::uint32_t{byte()} << 8 | byte();
    }

    body_reader &body_;
    const std::string &name_;
    std::string plane_;
    std::uint32_t left_;  // of the chunk's bytes
    std::vector<unsigned char> commands_;
};

bool is_vdat(const unsigned char *tag) { return std::memcmp(tag, "VDAT", 4) == 0; }

}  // namespace

vertical_words::vertical_words(iff_reader &file, std::size_t line_bytes, int planes, bool mask_plane, std::uint32_t height,
                               std::vector<std::string> &defects)
    : line_bytes_(line_bytes), lines_(planes + (mask_plane ? 1 : 0)), height_(height) {
    const std::size_t plane_bytes = line_bytes * height;
    const std::uint64_t total = std::uint64_t{plane_bytes} * static_cast<std::uint64_t>(lines_);
    if (total > most_plane_bytes) {
        fail(file.name() + ": its planes of vertical words (compression 2) unpack to " + std::to_string(total) +
             " bytes, more than the " + std::to_string(most_plane_bytes) + " that plughost unpacks them to");
    }
    planes_.assign(static_cast<std::size_t>(total), 0);
    body_reader body(file, false, height);
    bool odd_before = false;  // the VDAT before was of an odd length, with or without its pad byte
    for (int line = 0; line < lines_; ++line) {
        const bool mask = line == planes;
        const std::string plane = mask ? "the mask plane" : "plane " + std::to_string(line);
        unsigned char header[9];
        std::size_t got = 0;
        for (int byte = 0; got < 8 && (byte = body.next_byte()) >= 0; ++got) {
            header[got] = static_cast<unsigned char>(byte);
        }
        // IFF pads a chunk of an odd length with a byte, which some writers leave out: the tag is
        // taken where the length puts it, or a byte later.
        if (got == 8 && odd_before && !is_vdat(header)) {
            const int byte = body.next_byte();
            if (byte >= 0 && is_vdat(header + 1)) {
                std::memmove(header, header + 1, 7);
                header[7] = static_cast<unsigned char>(byte);
            }
        }
        if (mask && got < 8) {
            defects.push_back("its BODY has no VDAT for its mask plane (BMHD masking 1); every pixel is drawn opaque");
            std::memset(planes_.data() + static_cast<std::size_t>(line) * plane_bytes, 0xFF, plane_bytes);
            break;
        }
        if (got < 8) {
            fail(file.name() + ": its BODY ends before the VDAT of " + plane + " (compression 2 has one for each plane)");
        }
        if (!is_vdat(header)) {
            fail(file.name() + ": its BODY has " + hex_bytes({header, 4}) + " where the VDAT of " + plane +
                 " should start (compression 2 has one for each plane)");
        }
        const std::uint32_t length = big_endian(header + 4, 4);
        vdat_chunk chunk(body, file.name(), plane, length);
        const std::size_t words = plane_bytes / 2;
        const std::size_t filled =
            chunk.unpack(planes_.data() + static_cast<std::size_t>(line) * plane_bytes, line_bytes, height, words);
        if (filled < words) {
            fail(file.name() + ": the VDAT of " + plane + " gives " + std::to_string(filled) + " of the plane's " +
                 std::to_string(words) + " words");
        }
        odd_before = length % 2 == 1;
    }
}

void vertical_words::read_row(unsigned char *stored, std::uint32_t row) const {
    const std::size_t plane_bytes = line_bytes_ * height_;
    for (int line = 0; line < lines_; ++line) {
        std::memcpy(stored + static_cast<std::size_t>(line) * line_bytes_,
                    planes_.data() + static_cast<std::size_t>(line) * plane_bytes + std::size_t{row} * line_bytes_, line_bytes_);
    }
}
