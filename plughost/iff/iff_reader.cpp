// SPDX-License-Identifier: MIT
#include "iff/iff_reader.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "base/message_text.h"
#include "iff/cmyk_colours.h"

namespace {

// The most bytes of a property chunk that are kept: a CMAP of 65536 colours, and the first bytes
// of the others, which is all that they say.
constexpr std::size_t colour_map_limit = 3 * 65536;
constexpr std::size_t property_limit = 64;
// A DRNG of 256 colours and 256 registers, the largest colour cycle.
constexpr std::size_t cycle_limit = 8 + 4 * 256 + 2 * 256;
// The most colour cycle chunks kept; those after them are skipped like unknown chunks.
constexpr std::size_t cycles_limit = 256;
// How far past the end of its FORM a file is read to count what is left over.
constexpr std::uint64_t leftover_limit = std::uint64_t{1} << 20;

// Built by length, so zero bytes are kept. An id may hold any bytes, which is why messages pass
// ids taken from the file through escaped_text().
std::string text_of(const unsigned char *at, std::size_t count) { return {reinterpret_cast<const char *>(at), count}; }

std::string bytes_text(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

}  // namespace

// The order matters: find_picture() leaves the position just after the FORM's type,
// read_properties() goes on from there to the body, and only then is it known whether a CMAP came.
iff_reader::iff_reader(byte_source &source, std::uint32_t index, const picture_types &pictures) : source_(source) {
    find_picture(index, pictures);
    read_properties();
    colours_from_cmyk();
}

// A CMYK chunk gives the colours of a file that has no CMAP.
void iff_reader::colours_from_cmyk() {
    // A CMAP too short for one colour has been cut to nothing and counts as absent. A CMYK of
    // under 4 bytes has no colour to give.
    if ((chunks_.cmap && !chunks_.cmap->empty()) || !cmyk_ || cmyk_->size() < 4) {
        return;
    }
    std::vector<unsigned char> triplets;
    // Four bytes make one colour, the fourth being the black that darkens the other three. An
    // incomplete last group is ignored.
    for (std::size_t at = 0; at + 4 <= cmyk_->size(); at += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            triplets.push_back(light_of_ink((*cmyk_)[at + c], (*cmyk_)[at + 3]));
        }
    }
    chunks_.cmap = std::move(triplets);
    chunks_.cmap_from_cmyk = true;
}

// Every read of the source goes through here, which keeps position_ true. A short read marks the
// file as ended, and that stops skip() and the loop that keeps chunks.
std::size_t iff_reader::read(unsigned char *to, std::size_t count) {
    const std::size_t got = source_.read(to, count);
    position_ += got;
    if (got < count) {
        file_ended_ = true;
    }
    return got;
}

// Skips by reading, so the source need not be able to seek. The result is less than `count` where
// the file ends first, which is how callers notice a cut file.
std::uint64_t iff_reader::skip(std::uint64_t count) {
    unsigned char passed[65536];
    std::uint64_t skipped = 0;
    while (skipped < count && !file_ended_) {
        skipped += read(passed, static_cast<std::size_t>(std::min<std::uint64_t>(count - skipped, sizeof passed)));
    }
    return skipped;
}

void iff_reader::find_picture(std::uint32_t index, const picture_types &picture_forms) {
    const auto is_picture = [&](const std::string &type) {
        return std::find(picture_forms.types.begin(), picture_forms.types.end(), type) != picture_forms.types.end();
    };
    // The lists of types, data chunks and own chunks run in parallel, so one index serves all. The
    // type must be in the list, as is_picture() has checked by then.
    const auto chosen = [&](const std::string &type) {
        chunks_.form_type = type;
        const auto at = std::find(picture_forms.types.begin(), picture_forms.types.end(), type) - picture_forms.types.begin();
        chunks_.body_id = picture_forms.data_chunks[static_cast<std::size_t>(at)];
        own_ids_ = picture_forms.own_chunks[static_cast<std::size_t>(at)];
    };
    unsigned char head[12];
    const std::size_t got = read(head, sizeof head);
    // Only the bytes that were read are looked at, so a file of 2 bytes gives an id of 2
    // characters and is refused below.
    const std::string id = text_of(head, std::min<std::size_t>(got, 4));
    if (id != "FORM" && id != "LIST" && id != "CAT ") {
        fail(name() + ": not an IFF picture (" +
             (got == 0 ? std::string("an empty file") : "it starts with " + hex_bytes({head, std::min<std::size_t>(got, 4)})) +
             ")");
    }
    if (got < sizeof head) {
        fail(name() + ": not an IFF picture (its " + id + " header ends after " + bytes_text(got) + " of 12)");
    }
    const std::string type = text_of(head + 8, 4);
    if (id == "FORM") {
        if (!is_picture(type)) {
            fail(name() + ": an IFF FORM of type " + escaped_text(type) + ", which is no picture (" + picture_forms.named + ")");
        }
        const auto at = std::find(picture_forms.types.begin(), picture_forms.types.end(), type) - picture_forms.types.begin();
        // For an animation the index means a frame and is only noted here; for a single picture
        // only 0 is valid.
        if (picture_forms.animations[static_cast<std::size_t>(at)]) {
            frame_index_ = index;
            animation_ = true;
        } else if (index != 0) {
            fail(name() + ": holds one picture; --index " + std::to_string(index) + " is beyond it");
        }
        chosen(type);
        // The FORM starts the file, and its size leaves out its 8-byte header: a size of 1000 ends
        // at 1008.
        form_end_ = 8 + std::uint64_t{big_endian(head + 4, 4)};
        return;
    }
    // The FORMs of a LIST or CAT, and of those inside it, in the order of the file.
    const std::string container = id == "CAT " ? "CAT" : id;
    // A name here also tells defects() that the picture lies in a container, whose end then
    // decides what is left over.
    container_ = container;
    container_end_ = 8 + std::uint64_t{big_endian(head + 4, 4)};
    std::uint32_t pictures = 0;
    picture_index_ = index;
    unsigned char chunk[8];
    // Only the 12-byte head of a nested LIST or CAT is read, so the loop runs on into its contents
    // and counts all pictures as one sequence.
    while (read(chunk, sizeof chunk) == sizeof chunk) {
        const std::string chunk_id = text_of(chunk, 4);
        const std::uint32_t size = big_endian(chunk + 4, 4);
        if (chunk_id == "FORM" || chunk_id == "LIST" || chunk_id == "CAT ") {
            unsigned char form_type[4];
            // Too small for a type, or cut inside it: the search ends with the pictures counted so
            // far.
            if (size < 4 || read(form_type, 4) < 4) {
                break;
            }
            if (chunk_id == "FORM" && is_picture(text_of(form_type, 4))) {
                if (pictures == index) {
                    picture_types_ = picture_forms.types;
                    chosen(text_of(form_type, 4));
                    // The type has been read, so the contents began 4 bytes back: at position 24
                    // with a size of 100, the FORM spans 20 to 120.
                    form_start_ = position_ - 4;
                    form_end_ = position_ + size - 4;
                    return;
                }
                ++pictures;
            }
            // A FORM that is not the chosen one is passed whole. Its type is already read and an
            // odd size has a pad byte: for 11, 7 + 1 = 8 bytes are left.
            if (chunk_id == "FORM" && skip(std::uint64_t{size} - 4 + size % 2) < std::uint64_t{size} - 4 + size % 2) {
                break;
            }
        } else if (skip(std::uint64_t{size} + size % 2) < std::uint64_t{size} + size % 2) {
            break;
        }
    }
    if (pictures == 0) {
        fail(name() + ": its IFF " + container + " holds no picture (" + picture_forms.named + ")");
    }
    fail(name() + ": its IFF " + container + " holds " + std::to_string(pictures) + (pictures == 1 ? " picture" : " pictures") +
         "; --index " + std::to_string(index) + " is beyond them");
}

// Keeps the property chunks up to the body's header and stops there, or at the end of the FORM or
// file, or after a `frame_end` chunk; has_body tells which. A repeated chunk replaces the earlier
// one, except colour cycles, which add up. next_body() calls it again, so properties of earlier
// bodies remain until replaced.
void iff_reader::read_properties(const std::string &frame_end) {
    unsigned char chunk[8];
    while (position_ < form_end_ && read(chunk, sizeof chunk) == sizeof chunk) {
        const std::string id = text_of(chunk, 4);
        const std::uint32_t size = big_endian(chunk + 4, 4);
        if (id == chunks_.body_id) {
            chunks_.has_body = true;
            chunks_.body_size = size;
            // The body's bytes are left unread for read_body(); its start is noted for seek_body()
            // and defects().
            body_start_ = position_;
            body_read_ = 0;
            return;
        }
        std::optional<std::vector<unsigned char>> own_bytes;
        const bool own = std::find(own_ids_.begin(), own_ids_.end(), id) != own_ids_.end();
        // The form's own ids are tried first, so one that shares a name with a common property
        // goes to `own`. An id that fits nothing leaves this null, and the chunk is skipped.
        std::optional<std::vector<unsigned char>> *kept = own            ? &own_bytes
                                                          : id == "BMHD" ? &chunks_.bmhd
                                                          : id == "CMAP" ? &chunks_.cmap
                                                          : id == "CAMG" ? &chunks_.camg
                                                          : id == "DCOL" ? &chunks_.dcol
                                                          : id == "CMYK" ? &cmyk_
                                                                         : nullptr;
        // What is still to pass, with the pad byte of an odd size: 7 bytes take up 8.
        std::uint64_t left = std::uint64_t{size} + size % 2;
        std::optional<std::vector<unsigned char>> cycle_bytes, line_palette_bytes;
        const bool cycle = (id == "CRNG" || id == "CCRT" || id == "DRNG") && chunks_.cycles.size() < cycles_limit;
        std::optional<kept_chunk> *line_palette = id == "SHAM"   ? &chunks_.sham
                                                  : id == "CTBL" ? &chunks_.ctbl
                                                  : id == "PCHG" ? &chunks_.pchg
                                                                 : nullptr;
        // These go through a local buffer, since they are stored with their id or claimed size and
        // not as bare bytes.
        if (cycle) {
            kept = &cycle_bytes;
        } else if (line_palette != nullptr) {
            kept = &line_palette_bytes;
        }
        if (kept != nullptr) {
            // Kept as far as the file has it, read a piece at a time.
            std::vector<unsigned char> bytes;
            // A CMYK has four bytes a colour where a CMAP has three, so its limit is 262144 bytes
            // for the same 65536 colours.
            const std::size_t wanted = std::min<std::size_t>(size, id == "CMAP"              ? colour_map_limit
                                                                   : id == "CMYK"            ? colour_map_limit / 3 * 4
                                                                   : cycle                   ? cycle_limit
                                                                   : line_palette != nullptr ? line_palette_limit
                                                                                             : property_limit);
            // Grown by at most 4096 bytes at a time and cut to what was read, so a chunk that
            // claims far more than the file has does not get that much memory.
            while (bytes.size() < wanted && !file_ended_) {
                const std::size_t at = bytes.size();
                bytes.resize(std::min<std::size_t>(wanted, at + 4096));
                bytes.resize(at + read(bytes.data() + at, bytes.size() - at));
            }
            // Taken before a CMAP is trimmed, since it counts bytes read. It still includes the
            // pad byte and whatever lies beyond the limit.
            left -= bytes.size();
            // Only whole colours are kept: 10 bytes become 9.
            if (id == "CMAP") {
                bytes.resize(bytes.size() / 3 * 3);
            }
            *kept = std::move(bytes);
            if (cycle) {
                chunks_.cycles.emplace_back(id, std::move(*cycle_bytes));
            } else if (line_palette != nullptr) {
                *line_palette = kept_chunk{size, std::move(*line_palette_bytes)};
            } else if (own) {
                chunks_.own[id] = std::move(*own_bytes);
            }
        }
        // The skip comes first, so the position is past the `frame_end` chunk, at the next one,
        // when reading stops there.
        if (skip(left) < left || id == frame_end) {
            return;
        }
    }
}

// Moves on from the body at hand to the next one of the same frame, reading the properties between
// them. False means that the file was cut, the frame ended or no body followed.
bool iff_reader::next_body(const std::string &frame_end) {
    const std::uint64_t rest = chunks_.body_size - body_read_;
    body_read_ += skip(rest);
    // In a cut file the body's fields are left as they are, so that defects() can report how far
    // it got.
    if (body_read_ < chunks_.body_size || skip(chunks_.body_size % 2) < chunks_.body_size % 2) {
        return false;
    }
    // Cleared so that it tells, after the call, whether read_properties() met another body.
    chunks_.has_body = false;
    read_properties(frame_end);
    if (chunks_.has_body) {
        return true;
    }
    // What follows is told as what follows an empty BODY ending here.
    chunks_.has_body = true;
    // With has_body set again defects() does not stop early, and with a size of 0 it finds nothing
    // wrong with the body itself.
    chunks_.body_size = 0;
    body_start_ = position_;
    body_read_ = 0;
    return false;
}

// Never reads beyond the body: a count below the one asked for means that the body or the file has
// ended.
std::size_t iff_reader::read_body(unsigned char *to, std::size_t count) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunks_.body_size - body_read_));
    const std::size_t got = read(to, wanted);
    body_read_ += got;
    return got;
}

// The offset just past the last byte is allowed. The counters change only after the source has
// moved, so a failed seek leaves them matching it.
bool iff_reader::seek_body(std::uint64_t offset) {
    if (offset > chunks_.body_size || !source_.seek(body_start_ + offset)) {
        return false;
    }
    position_ = body_start_ + offset;
    body_read_ = offset;
    return true;
}

// A negative size is taken as unknown, and then the body's own claim has to stand.
std::uint64_t iff_reader::body_available() const {
    if (source_.size() < 0) {
        return chunks_.body_size;
    }
    const auto in_file = static_cast<std::uint64_t>(source_.size());
    // Of a body that claims 1000 bytes from 100 in a file of 900, 800 are available.
    return std::min(chunks_.body_size, in_file > body_start_ ? in_file - body_start_ : 0);
}

// Without salvaging, or with no whole row to show, this fails. Otherwise it returns and notes only
// the first row lost, however often it is called, for defects() to report.
void iff_reader::body_ends_inside(std::uint32_t row, std::uint32_t rows) {
    if (!salvaging() || row == 0) {
        fail(name() + ": its " + chunks_.body_id + " ends inside row " + std::to_string(row) + " of the picture (after " +
             std::to_string(body_read_) + " bytes)");
    }
    if (!missing_row_) {
        missing_row_ = row;
        rows_ = rows;
    }
}

// What follows the picture is the rest of its LIST's or CAT's contents, which end where the
// container's size says (in a file, found by seeking); its nested LISTs and CATs are entered.
void iff_reader::container_defects(std::vector<std::string> &lines) {
    const std::string claims = "its " + container_ + " claims " + bytes_text(container_end_ - 8) + "; ";
    const auto past = [&](std::uint64_t end, const std::string &what) {
        lines.push_back(claims + what + " " + bytes_text(end - container_end_) + " past that");
    };
    if (form_end_ > container_end_) {
        past(form_end_, "its FORM runs");
        return;
    }
    // The rest of the picture's FORM, and its pad byte.
    const std::uint64_t form_end = form_end_ + (form_end_ - form_start_) % 2;
    // The position may already be past the FORM's end where its body overran it; the comparison
    // first keeps the unsigned difference from wrapping.
    if (form_end > position_ && skip(form_end - position_) < form_end - position_) {
        return;
    }
    // The pictures after this one are counted on the way.
    std::uint32_t after = 0;
    unsigned char chunk[8];
    while (position_ < container_end_) {
        const std::size_t got = read(chunk, sizeof chunk);
        if (got < sizeof chunk) {
            // Counted from where the incomplete header began: with 3 bytes read up to 100 and an
            // end at 120, the file is 23 short.
            lines.push_back(claims + "the file ends " + bytes_text(container_end_ - (position_ - got)) + " short of that");
            return;
        }
        const std::uint32_t size = big_endian(chunk + 4, 4);
        const std::string id = text_of(chunk, 4);
        // Of a LIST or CAT only the type is passed, so the next turn reads the first chunk inside
        // it. Its full size is still used below to check where it ends.
        std::uint64_t span = id == "LIST" || id == "CAT " ? std::min<std::uint64_t>(size, 4) : std::uint64_t{size} + size % 2;
        const std::uint64_t end = position_ + std::uint64_t{size};
        if (end > container_end_) {
            past(end, "its contents run");
            return;
        }
        if (id == "FORM" && size >= 4) {
            unsigned char type[4];
            if (read(type, 4) < 4) {
                lines.push_back(claims + "the file ends inside its FORM chunk");
                return;
            }
            span -= 4;
            after += std::find(picture_types_.begin(), picture_types_.end(), text_of(type, 4)) != picture_types_.end();
        }
        if (skip(span) < span) {
            lines.push_back(claims + "the file ends inside its " + escaped_text(id) + " chunk");
            return;
        }
    }
    // The index counts from 0: picture 1 with 3 after it makes 5. It is set only here, once the
    // container has been walked to its end without a defect.
    pictures_held_ = picture_index_ + 1 + after;
}

// The rest of an animation's FORM, `wanted` bytes, chunk by chunk, counting the frames (FORMs)
// on the way; what the file lacks of them.
std::uint64_t iff_reader::skip_frames(std::uint64_t wanted) {
    const std::uint64_t end = position_ + wanted;
    std::uint32_t after = 0;
    unsigned char chunk[8];
    // Goes on only while a whole chunk header fits before the end; fewer bytes than that are
    // passed after the loop.
    while (position_ + sizeof chunk <= end) {
        if (read(chunk, sizeof chunk) < sizeof chunk) {
            return end - position_;
        }
        const std::uint32_t size = big_endian(chunk + 4, 4);
        after += text_of(chunk, 4) == "FORM";
        // Cut to the FORM's end, so a chunk that claims more does not carry the count into what
        // follows.
        const std::uint64_t span = std::min<std::uint64_t>(std::uint64_t{size} + size % 2, end - position_);
        if (skip(span) < span) {
            return end - position_;
        }
    }
    const std::uint64_t rest = end - position_;
    const std::uint64_t missing = rest - skip(rest);
    pictures_held_ = frame_index_ + 1 + after;
    return missing;
}

// Reads on through the rest of the file to compare it with the claimed sizes, so it is to be
// called after the rows are read: no more of the body can be read in sequence afterwards.
std::vector<std::string> iff_reader::defects() {
    std::vector<std::string> lines;
    if (chunks_.cmap_from_cmyk) {
        lines.push_back("it has no CMAP; its colours are those of its CMYK chunk, converted as netpbm converts them");
    }
    if (!chunks_.has_body) {
        return lines;
    }
    if (missing_row_) {
        // The row that was cut counts as lost: of 200 rows with row 150 cut, 50 are transparent.
        const std::uint32_t rows = rows_ - *missing_row_;
        lines.push_back("its " + chunks_.body_id + " of " + bytes_text(chunks_.body_size) + " ends inside row " +
                        std::to_string(*missing_row_) + " of the picture (after " + std::to_string(body_read_) +
                        (body_read_ < chunks_.body_size ? " bytes, where the file ends" : " bytes") + "); " +
                        (rows == 1 ? "that row is" : "its " + std::to_string(rows) + " rows from there on are") + " transparent");
    }
    // Passes what the picture did not need of its body, so that a shortfall now can only mean that
    // the file ended.
    body_read_ += skip(chunks_.body_size - body_read_);
    // The line about the lost rows has already told that the file is cut.
    if (missing_row_ && body_read_ < chunks_.body_size) {
        return lines;
    }
    if (body_read_ < chunks_.body_size) {
        lines.push_back("its " + chunks_.body_id + " claims " + bytes_text(chunks_.body_size) + "; the file ends after " +
                        std::to_string(body_read_) + " of them");
        return lines;
    }
    const std::uint64_t body_end = body_start_ + chunks_.body_size;
    if (body_end > form_end_) {
        lines.push_back("its " + chunks_.body_id + " runs " + bytes_text(body_end - form_end_) + " past the end of its FORM");
    }
    if (!container_.empty()) {
        container_defects(lines);
        return lines;
    }
    // An odd body is followed by a pad byte; for an even one nothing is read here.
    const bool padded = chunks_.body_size % 2 == 0 || skip(1) == 1;
    if (position_ < form_end_) {
        const std::uint64_t wanted = form_end_ - position_;
        const std::uint64_t missing = animation_ ? skip_frames(wanted) : wanted - skip(wanted);
        // Only the pad byte is lacking: after an odd body that ends one byte before its FORM does,
        // the skip got nothing and just that byte is missing. It gets a message of its own instead
        // of the general one.
        if (!padded && missing == 1 && wanted == 1) {
            lines.push_back("its " + chunks_.body_id + " of " + bytes_text(chunks_.body_size) +
                            " lacks its pad byte at the end of the file");
        } else if (missing > 0) {
            lines.push_back("its FORM claims " + bytes_text(form_end_ - 8) + "; the file ends " + bytes_text(missing) +
                            " short of that");
        }
        return lines;
    }
    // The last frame of an animation was drawn: the frames are those before it.
    if (animation_) {
        // Nothing of the FORM follows this frame, so its index plus one is the count.
        pictures_held_ = frame_index_ + 1;
    }
    // One byte more than the limit is tried, which tells exactly 1 MiB, reported as a count, from
    // more than that.
    const std::uint64_t after = skip(leftover_limit + 1);
    if (after > leftover_limit) {
        lines.push_back("more than 1 MiB after its FORM are left over");
    } else if (after > 0) {
        lines.push_back(bytes_text(after) + " after its FORM " + (after == 1 ? "is" : "are") + " left over");
    }
    return lines;
}
