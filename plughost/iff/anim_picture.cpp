// SPDX-License-Identifier: MIT
// FORM ANIM: frames of FORM ILBM one after the other. The first is a whole picture (a BMHD, its
// CMAP, CAMG, a BODY); each later one an ANHD and a DLTA of the changes from the frame two
// before it (the display's two buffers: frame 1 starts from a copy of frame 0), or one before
// where its ANHD says so, or a BODY of a whole picture; a CMAP in a frame is the colours from it
// on. A frame is drawn as the ILBM of its planes, its first frame's chunks and the CMAP in force,
// which that form's reader renders as it renders any other.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "iff/anim_deltas.h"
#include "iff/iff_picture.h"
#include "iff/picture_forms.h"

namespace {

// The most bytes of a frame's FORM, and of its planes, that are kept: 4096 x 4096 pixels of 8
// planes.
constexpr std::uint64_t most_frame_bytes = std::uint64_t{16} << 20;

// A frame's FORM ILBM in memory, as a source for the ILBM reader.
class memory_source final : public byte_source {
public:
    memory_source(std::vector<unsigned char> bytes, std::string name) : bytes_(std::move(bytes)), name_(std::move(name)) {}
    const std::string &name() const override { return name_; }
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::size_t read(unsigned char *to, std::size_t count) override {
        const std::size_t got = std::min(count, bytes_.size() - at_);
        if (got > 0) {
            std::memcpy(to, bytes_.data() + at_, got);
        }
        at_ += got;
        return got;
    }
    bool seek(std::uint64_t offset) override {
        at_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
        return true;
    }

private:
    std::vector<unsigned char> bytes_;
    std::string name_;
    std::size_t at_ = 0;
};

// The chunks of a FORM's contents (after its type), each as far as the contents hold it.
std::vector<std::pair<std::string, std::vector<unsigned char>>> chunks_of(const std::vector<unsigned char> &form) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> chunks;
    for (std::size_t at = 4; at + 8 <= form.size();) {
        const std::uint32_t size = big_endian(&form[at + 4], 4);
        const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(at + 8 + std::uint64_t{size}, form.size()));
        chunks.emplace_back(std::string(reinterpret_cast<const char *>(&form[at]), 4),
                            std::vector<unsigned char>(form.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                                       form.begin() + static_cast<std::ptrdiff_t>(end)));
        at = end + size % 2;
    }
    return chunks;
}

void put_chunk(std::vector<unsigned char> &to, const std::string &id, const std::vector<unsigned char> &bytes) {
    to.insert(to.end(), id.begin(), id.end());
    for (int shift = 24; shift >= 0; shift -= 8) {
        to.push_back(static_cast<unsigned char>(bytes.size() >> shift));
    }
    to.insert(to.end(), bytes.begin(), bytes.end());
    if (bytes.size() % 2 == 1) {
        to.push_back(0);
    }
}

std::vector<unsigned char> form_of(const std::vector<std::pair<std::string, std::vector<unsigned char>>> &chunks) {
    std::vector<unsigned char> contents = {'I', 'L', 'B', 'M'};
    for (const auto &[id, bytes] : chunks) {
        put_chunk(contents, id, bytes);
    }
    std::vector<unsigned char> form;
    put_chunk(form, "FORM", contents);
    return form;
}

const std::vector<unsigned char> *find_chunk(const std::vector<std::pair<std::string, std::vector<unsigned char>>> &chunks,
                                             const std::string &id) {
    for (const auto &[name, bytes] : chunks) {
        if (name == id) {
            return &bytes;
        }
    }
    return nullptr;
}

class anim_picture final : public iff_picture {
public:
    explicit anim_picture(iff_reader &file) : file_(file) {
        animated = true;
        std::vector<unsigned char> first = frame_form();
        while (first.empty() && file.chunks().has_body && file.next_body("")) {
            first = frame_form();
        }
        if (first.empty()) {
            fail(file.name() + ": its ANIM holds no frame (a FORM ILBM)");
        }
        for (const auto &chunk : chunks_of(first)) {
            // The chunks that describe every frame; those of the first frame's changes are its own.
            if (chunk.first != "BODY" && chunk.first != "ANHD" && chunk.first != "DLTA" && chunk.first != "CMAP") {
                properties_.push_back(chunk);
            } else if (chunk.first == "CMAP") {
                colours_ = chunk.second;
            }
        }
        if (!find_chunk(properties_, "BMHD")) {
            fail(file.name() + ": its first frame has no BMHD chunk");
        }
        std::vector<unsigned char> first_file;
        put_chunk(first_file, "FORM", first);
        buffers_[0] = whole_frame(std::move(first_file));
        buffers_[1] = buffers_[0];
        for (std::uint32_t wanted = file.frame_index(); frame_ < wanted;) {
            if (!next_frame()) {
                fail(file.name() + ": its ANIM holds " + std::to_string(frame_ + 1) + (frame_ == 0 ? " frame" : " frames") +
                     "; --index " + std::to_string(wanted) + " is beyond them");
            }
        }
        draw_frame();
    }

    png_header header(const std::vector<unsigned char> &colours) override {
        const png_header png = frame_picture_->header(colours);
        line_bytes = frame_picture_->line_bytes;
        defects = frame_picture_->defects;
        return png;
    }
    void read_row(unsigned char *stored, std::uint32_t row) override { frame_picture_->read_row(stored, row); }
    void convert(const unsigned char *stored, unsigned char *pixels, std::uint32_t row) override {
        frame_picture_->convert(stored, pixels, row);
    }

    bool next_frame() override {
        std::vector<unsigned char> form;
        while (form.empty()) {
            if (!file_.next_body("")) {
                return false;
            }
            form = frame_form();
        }
        ++frame_;
        const std::string what = file_.name() + ": its frame " + std::to_string(frame_);
        const auto chunks = chunks_of(form);
        if (const std::vector<unsigned char> *cmap = find_chunk(chunks, "CMAP")) {
            colours_ = *cmap;
        }
        const std::vector<unsigned char> *header = find_chunk(chunks, "ANHD");
        if (header == nullptr && find_chunk(chunks, "BODY") == nullptr) {
            fail(what + " has neither an ANHD nor a BODY chunk");
        }
        if (header != nullptr && header->size() < 24) {
            fail(what + "'s ANHD has " + std::to_string(header->size()) + " bytes; it needs at least 24");
        }
        const int operation = header ? (*header)[0] : 0;
        const int interleave = header ? (*header)[18] : 0;
        shown_after = header ? big_endian(&(*header)[14], 4) : 0;
        if (interleave > 2) {
            fail(what + " changes the frame " + std::to_string(interleave) + " before it; plughost reads 1 and 2 (0)");
        }
        // The buffer that is not shown holds the frame two before; one before, it is copied there.
        const int target = 1 - shown_;
        if (interleave == 1) {
            buffers_[target] = buffers_[shown_];
        }
        if (operation == 0) {
            std::vector<std::pair<std::string, std::vector<unsigned char>>> whole = properties_;
            whole.insert(whole.end(), chunks.begin(), chunks.end());
            buffers_[target] = whole_frame(form_of(whole), buffers_[0].height);
        } else if (!known_delta(operation)) {
            fail(what + " is of ANIM operation " + std::to_string(operation) + " (" + operation_name(operation) +
                 "), which plughost does not read; it reads 0 (a whole BODY), 5, 7 and 8");
        } else {
            const std::vector<unsigned char> *delta = find_chunk(chunks, "DLTA");
            if (delta == nullptr) {
                fail(what + " has no DLTA chunk for its ANIM operation " + std::to_string(operation));
            }
            apply_delta(buffers_[target], operation, big_endian(&(*header)[20], 4), *delta, what);
        }
        shown_ = target;
        draw_frame();
        return true;
    }

private:
    static std::string operation_name(int operation) {
        static const char *const names[] = {"a whole BODY",
                                            "XOR of an ILBM",
                                            "long delta",
                                            "short delta",
                                            "general delta",
                                            "byte vertical delta",
                                            "stereo byte delta",
                                            "short or long vertical delta, separate lists",
                                            "short or long vertical delta"};
        return operation >= 0 && operation < 9 ? names[operation] : operation == 74 ? "Eric Graham's" : "not described";
    }

    // The contents of the FORM ILBM at hand in the ANIM; empty for a FORM of another type.
    std::vector<unsigned char> frame_form() {
        const std::uint64_t size = file_.chunks().body_size;
        if (size > most_frame_bytes) {
            fail(file_.name() + ": its frame " + std::to_string(frame_ + 1) + " is a FORM of " + std::to_string(size) +
                 " bytes, more than the " + std::to_string(most_frame_bytes) + " that plughost reads of a frame");
        }
        if (size < 4) {
            return {};
        }
        // Read a piece at a time, so that no more is kept than the file holds.
        std::vector<unsigned char> form;
        while (form.size() < size) {
            const std::size_t at = form.size();
            form.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, at + (std::size_t{1} << 20))));
            form.resize(at + file_.read_body(form.data() + at, form.size() - at));
            if (form.size() == at) {
                break;
            }
        }
        if (form.size() < 4 || std::memcmp(form.data(), "ILBM", 4) != 0) {
            return {};
        }
        return form;
    }

    // The planes of a frame of a whole picture (a FORM ILBM), read by the ILBM reader.
    frame_planes whole_frame(std::vector<unsigned char> form, std::optional<std::uint32_t> height = {}) {
        memory_source source(std::move(form), file_.name());
        const std::unique_ptr<iff_reader> opened = read_picture_file(source, 0);
        iff_reader &reader = *opened;
        const std::unique_ptr<iff_picture> picture = open_picture(reader);
        if (picture->planar_lines == 0 || !reader.chunks().has_body) {
            fail(file_.name() + ": its frame " + std::to_string(frame_) + " has no BODY");
        }
        if (height && picture->height != *height) {
            fail(file_.name() + ": its frame " + std::to_string(frame_) + " is " + std::to_string(picture->height) +
                 " rows high; its first frame " + std::to_string(*height));
        }
        frame_planes planes;
        planes.line_bytes = picture->line_bytes;
        planes.lines = picture->planar_lines;
        planes.planes = bitmap_planes(reader);
        planes.height = picture->height;
        const std::size_t row_bytes = planes.line_bytes * static_cast<std::size_t>(planes.lines);
        if (std::uint64_t{row_bytes} * planes.height > most_frame_bytes) {
            fail(file_.name() + ": its frames' planes of " + std::to_string(std::uint64_t{row_bytes} * planes.height) +
                 " bytes are more than the " + std::to_string(most_frame_bytes) + " that plughost keeps of a frame");
        }
        planes.rows.resize(row_bytes * planes.height);
        for (std::uint32_t row = 0; row < planes.height; ++row) {
            picture->read_row(&planes.rows[row * row_bytes], row);
        }
        return planes;
    }

    static int bitmap_planes(const iff_reader &reader) { return reader.chunks().bmhd->at(8); }

    // The frame shown, as the ILBM of its planes.
    void draw_frame() {
        const frame_planes &planes = buffers_[shown_];
        std::vector<std::pair<std::string, std::vector<unsigned char>>> chunks = properties_;
        for (auto &[id, bytes] : chunks) {
            if (id == "BMHD" && bytes.size() > 10) {
                bytes[10] = 0;  // stored
            }
        }
        if (!colours_.empty()) {
            chunks.emplace_back("CMAP", colours_);
        }
        chunks.emplace_back("BODY", planes.rows);
        frame_source_ = std::make_unique<memory_source>(form_of(chunks), file_.name());
        frame_reader_ = read_picture_file(*frame_source_, 0);
        frame_picture_ = open_picture(*frame_reader_);
        width = frame_picture_->width;
        height = frame_picture_->height;
        line_bytes = frame_picture_->line_bytes;
        planar_lines = frame_picture_->planar_lines;
        colour_map = frame_picture_->colour_map;
        half_brite = frame_picture_->half_brite;
        line_palette_chunk = frame_picture_->line_palette_chunk;
        shape = frame_picture_->shape;
    }

    iff_reader &file_;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> properties_;
    std::vector<unsigned char> colours_;
    frame_planes buffers_[2];
    int shown_ = 0;
    std::uint32_t frame_ = 0;
    std::unique_ptr<memory_source> frame_source_;
    std::unique_ptr<iff_reader> frame_reader_;
    std::unique_ptr<iff_picture> frame_picture_;
};

}  // namespace

std::unique_ptr<iff_picture> open_anim(iff_reader &file) { return std::make_unique<anim_picture>(file); }
