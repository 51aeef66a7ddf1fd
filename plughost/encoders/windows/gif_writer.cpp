// SPDX-License-Identifier: MIT
// Animated GIF pictures through the Windows Imaging Component's GIF encoder, a frame at a time.
// The delay of each frame and the repeating are metadata, which an encoder without a metadata
// writer (Wine's) leaves out: the frames are all there, shown as fast as a viewer shows them.
#include <windows.h>
// After windows.h, which it needs.
#include <propvarutil.h>
#include <wincodec.h>

#include "encoders/gif_writer.h"
#include "encoders/windows/wic_output.h"

// Encodes frames with the imaging component, whose output goes through the file member to the
// output's stream. The constructor makes the factory, then the encoder bound to that stream, then
// asks for repeating; write_frame builds, fills and commits one frame; finish commits the picture
// after the last. Encoding calls go through check, which names the step that failed, while
// metadata results are not reported. Members are destroyed in reverse order, so the encoder is
// released before the stream it was given.
struct gif_writer::encoder {
    output_file &output;
    wic_failure check;
    output_stream file;
    std::uint32_t width, height;
    std::optional<std::uint32_t> transparent_index;
    held<IWICImagingFactory> factory;
    held<IWICBitmapEncoder> gif;
};

gif_writer::gif_writer(output_file &output, std::uint32_t width, std::uint32_t height,
                       std::optional<std::uint32_t> transparent_index)
    : encoder_(new encoder{output, wic_failure(output, "GIF"), output_stream(output), width, height, transparent_index, {}, {}}) {
    encoder &state = *encoder_;
    create_imaging_factory(state.check, state.factory);
    state.check(state.factory->CreateEncoder(GUID_ContainerFormatGif, nullptr, state.gif.put()), "the GIF encoder");
    state.check(state.gif->Initialize(&state.file, WICBitmapEncoderNoCache), "the GIF encoder");
    // The NETSCAPE2.0 application block: repeat for ever.
    held<IWICMetadataQueryWriter> metadata;
    if (SUCCEEDED(state.gif->GetMetadataQueryWriter(metadata.put()))) {
        unsigned char application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // 3 is the length of the sub-block: 1 marks it as the looping one, then comes the count,
        // low byte first, 0 being without end. The last 0 closes the block. With giflib the length
        // is not part of the data; here it is.
        unsigned char repeat[] = {3, 1, 0, 0, 0};
        PROPVARIANT value;
        PropVariantInit(&value);
        value.vt = VT_UI1 | VT_VECTOR;
        // The value only borrows the local arrays, so it must not go to PropVariantClear, which
        // would try to free them.
        value.caub = {sizeof application, application};
        metadata->SetMetadataByName(L"/appext/Application", &value);
        value.caub = {sizeof repeat, repeat};
        metadata->SetMetadataByName(L"/appext/Data", &value);
    }
}

gif_writer::~gif_writer() = default;

void gif_writer::write_frame(const std::vector<unsigned char> &palette, const std::vector<unsigned char> &indices,
                             std::uint16_t centiseconds) {
    encoder &state = *encoder_;
    held<IWICBitmapFrameEncode> frame;
    held<IPropertyBag2> options;
    state.check(state.gif->CreateNewFrame(frame.put(), options.put()), "a frame");
    state.check(frame->Initialize(options.get()), "a frame");
    state.check(frame->SetSize(state.width, state.height), "the size");
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    state.check(frame->SetPixelFormat(&format), "the pixel format");
    std::vector<WICColor> colours;
    for (std::size_t k = 0; k + 2 < palette.size(); k += 3) {
        // Alpha 0 marks the see-through colour: with index 2, the triplet at bytes 6 to 8 gets it.
        // An opaque 16, 32, 48 becomes 0xFF102030.
        const WICColor alpha = state.transparent_index && *state.transparent_index == k / 3 ? 0 : 0xFF;
        colours.push_back(alpha << 24 | WICColor{palette[k]} << 16 | WICColor{palette[k + 1]} << 8 | palette[k + 2]);
    }
    held<IWICPalette> colour_table;
    state.check(state.factory->CreatePalette(colour_table.put()), "the palette");
    state.check(colour_table->InitializeCustom(colours.data(), static_cast<UINT>(colours.size())), "the palette");
    state.check(frame->SetPalette(colour_table.get()), "the palette");
    held<IWICMetadataQueryWriter> metadata;
    if (SUCCEEDED(frame->GetMetadataQueryWriter(metadata.put()))) {
        PROPVARIANT value;
        PropVariantInit(&value);
        value.vt = VT_UI2;
        value.uiVal = centiseconds;
        metadata->SetMetadataByName(L"/grctlext/Delay", &value);
    }
    // One byte a pixel and no padding, so the stride is the width. Size, format and palette have
    // to be set before the pixels.
    state.check(
        frame->WritePixels(state.height, state.width, static_cast<UINT>(indices.size()), const_cast<BYTE *>(indices.data())),
        "the pixels");
    // Each frame is committed before the next is created, and before finish commits the whole.
    state.check(frame->Commit(), "the frame");
}

void gif_writer::finish() { encoder_->check(encoder_->gif->Commit(), "the picture"); }
