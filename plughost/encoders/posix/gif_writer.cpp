// SPDX-License-Identifier: MIT
#include "encoders/gif_writer.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "system/input_file.h"

// Writes a GIF through giflib: the constructor opens the encoder and puts out the screen and the
// repeat block, each write_frame adds one picture with its own colour table, and finish closes the
// GIF. The bytes come back through write_to_output, which finds this struct in the handle's
// UserData and passes them to the output's stream. A non-null gif is still to be closed, by finish
// or else by the destructor.
struct gif_writer::encoder {
    output_file &output;
    GifFileType *gif = nullptr;
    std::uint32_t width, height;
    std::optional<std::uint32_t> transparent_index;
};

namespace {

// A count short of the one asked for tells giflib that the write failed; the stream's error flag
// then stays set for report to find.
int write_to_output(GifFileType *gif, const GifByteType *bytes, int count) {
    auto *state = static_cast<gif_writer::encoder *>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), state->output.stream()));
}

[[noreturn]] void report(const gif_writer::encoder &state, int error) {
    const std::string name = shown_name(state.output.path(), false);
    if (std::ferror(state.output.stream()) != 0) {
        fail(name + ": cannot be written: " + std::strerror(errno));
    }
    const char *text = GifErrorString(error);
    fail(name + ": cannot be written as GIF: " + (text != nullptr ? text : "error " + std::to_string(error)));
}

void check(const gif_writer::encoder &state, int result) {
    if (result == GIF_ERROR) {
        report(state, state.gif->Error);
    }
}

}  // namespace

gif_writer::gif_writer(output_file &output, std::uint32_t width, std::uint32_t height,
                       std::optional<std::uint32_t> transparent_index)
    : encoder_(new encoder{output, nullptr, width, height, transparent_index}) {
    int error = 0;
    encoder_->gif = EGifOpen(encoder_.get(), write_to_output, &error);
    if (encoder_->gif == nullptr) {
        report(*encoder_, error);
    }
    // Must precede the screen descriptor, since the version is written with it: the extensions
    // below need GIF89a.
    EGifSetGifVersion(encoder_->gif, true);
    check(*encoder_, EGifPutScreenDesc(encoder_->gif, static_cast<int>(width), static_cast<int>(height), 8, 0, nullptr));
    // The NETSCAPE2.0 application block: repeat for ever.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // 1 marks the looping sub-block, then comes the count, low byte first: 0 is without end.
    // giflib itself puts the length byte before each block.
    static const GifByteType repeat[] = {1, 0, 0};
    check(*encoder_, EGifPutExtensionLeader(encoder_->gif, APPLICATION_EXT_FUNC_CODE));
    check(*encoder_, EGifPutExtensionBlock(encoder_->gif, sizeof application, application));
    check(*encoder_, EGifPutExtensionBlock(encoder_->gif, sizeof repeat, repeat));
    check(*encoder_, EGifPutExtensionTrailer(encoder_->gif));
}

gif_writer::~gif_writer() {
    if (encoder_->gif != nullptr) {
        int error = 0;
        EGifCloseFile(encoder_->gif, &error);
    }
}

void gif_writer::write_frame(const std::vector<unsigned char> &palette, const std::vector<unsigned char> &indices,
                             std::uint16_t centiseconds) {
    encoder &state = *encoder_;
    GraphicsControlBlock control{};
    // The next frame is drawn over this one, so its see-through pixels show what is already there.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = centiseconds;
    control.TransparentColor = state.transparent_index ? static_cast<int>(*state.transparent_index) : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(state, EGifPutExtension(state.gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension));
    // The colour table has a power of two of entries, the last ones black.
    int entries = 2;
    // Five colours take entries through 2 and 4 to 8, which leaves three of them black.
    while (entries < static_cast<int>(palette.size() / 3)) {
        entries *= 2;
    }
    std::vector<GifColorType> colours(static_cast<std::size_t>(entries), GifColorType{0, 0, 0});
    for (std::size_t k = 0; k + 2 < palette.size() && k / 3 < colours.size(); k += 3) {
        colours[k / 3] = {palette[k], palette[k + 1], palette[k + 2]};
    }
    ColorMapObject *map = GifMakeMapObject(entries, colours.data());
    if (map == nullptr) {
        fail("out of memory");
    }
    const int described =
        EGifPutImageDesc(state.gif, 0, 0, static_cast<int>(state.width), static_cast<int>(state.height), false, map);
    // giflib keeps its own copy of the map, so this one goes at once, and before the check, which
    // may not return.
    GifFreeMapObject(map);
    check(state, described);
    for (std::uint32_t row = 0; row < state.height; ++row) {
        check(state, EGifPutLine(state.gif, const_cast<GifPixelType *>(&indices[std::size_t{row} * state.width]),
                                 static_cast<int>(state.width)));
    }
}

void gif_writer::finish() {
    int error = 0;
    GifFileType *gif = encoder_->gif;
    // Cleared before the close, so that the destructor finds null and does not close the handle a
    // second time, even where the close fails.
    encoder_->gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR) {
        report(*encoder_, error);
    }
}
