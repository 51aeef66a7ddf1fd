// SPDX-License-Identifier: MIT
// PNG pictures through the Windows Imaging Component, the platform's own PNG encoder, which
// writes them to the output as it encodes; rows go to the encoder a band at a time.
#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "encoders/png_writer.h"
#include "encoders/windows/wic_output.h"
#include "system/input_file.h"

namespace {

// Rows of about this many bytes go to the encoder in one call.
constexpr std::size_t band_bytes = 1 << 18;

}  // namespace

struct png_writer::encoder {
    output_file &output;
    png_header header;
    wic_failure check;
    output_stream file;
    held<IWICImagingFactory> factory;
    held<IWICBitmapEncoder> png;
    held<IWICBitmapFrameEncode> frame;
    std::vector<unsigned char> band;  // rows in the encoder's order of colours
    UINT band_rows = 0;
};

png_writer::png_writer(output_file &output, const png_header &header, png_compression compression)
    : encoder_(new encoder{output, header, wic_failure(output, "PNG"), output_stream(output), {}, {}, {}, {}, 0}) {
    encoder &state = *encoder_;
    const wic_failure &check = state.check;
    create_imaging_factory(check, state.factory);
    check(state.factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, state.png.put()), "the PNG encoder");
    check(state.png->Initialize(&state.file, WICBitmapEncoderNoCache), "the PNG encoder");
    held<IPropertyBag2> options;
    check(state.png->CreateNewFrame(state.frame.put(), options.put()), "a frame");
    // The filter is a hint: an encoder without the option keeps its own choice.
    PROPBAG2 filter_option{};
    filter_option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
    VARIANT filter{};
    filter.vt = VT_UI1;
    filter.bVal = static_cast<BYTE>(compression == png_compression::best ? WICPngFilterAdaptive : WICPngFilterUp);
    options->Write(1, &filter_option, &filter);
    check(state.frame->Initialize(options.get()), "a frame");
    check(state.frame->SetSize(header.width, header.height), "the size");
    if (header.shape.known()) {
        // Dots an inch across and down in the pixel's ratio, the larger some 72 (2835 a metre),
        // so that the metres of the pHYs chunk come out whole and in the exact ratio.
        const double metres_an_inch = 0.0254;
        const std::uint32_t step = std::max<std::uint32_t>(1, 2835 / std::max(header.shape.width, header.shape.height));
        check(state.frame->SetResolution(header.shape.height * step * metres_an_inch, header.shape.width * step * metres_an_inch),
              "the resolution");
    }
    const bool wide = header.bit_depth == 16;
    WICPixelFormatGUID format = header.pixels == png_pixels::indexed ? GUID_WICPixelFormat8bppIndexed
                                : header.pixels == png_pixels::rgb
                                    ? (wide ? GUID_WICPixelFormat48bppRGB : GUID_WICPixelFormat24bppBGR)
                                : wide ? GUID_WICPixelFormat64bppRGBA
                                       : GUID_WICPixelFormat32bppBGRA;
    const WICPixelFormatGUID wanted = format;
    check(state.frame->SetPixelFormat(&format), "the pixel format");
    if (format != wanted) {
        fail(shown_name(output.path(), false) + ": cannot be written as PNG: the encoder has no such pixel format");
    }
    if (header.pixels == png_pixels::indexed) {
        std::vector<WICColor> colours;
        for (std::size_t i = 0; i < header.palette.size() / 3; ++i) {
            const WICColor alpha = header.transparent_index && *header.transparent_index == i ? 0 : 0xFF;
            colours.push_back(alpha << 24 | WICColor{header.palette[3 * i]} << 16 | WICColor{header.palette[3 * i + 1]} << 8 |
                              header.palette[3 * i + 2]);
        }
        held<IWICPalette> palette;
        check(state.factory->CreatePalette(palette.put()), "the palette");
        check(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size())), "the palette");
        check(state.frame->SetPalette(palette.get()), "the palette");
    }
}

png_writer::~png_writer() = default;

namespace {

void write_band(png_writer::encoder &state) {
    if (state.band_rows > 0) {
        const auto stride = static_cast<UINT>(png_row_bytes(state.header));
        state.check(state.frame->WritePixels(state.band_rows, stride, static_cast<UINT>(state.band.size()), state.band.data()),
                    "the pixels");
    }
    state.band.clear();
    state.band_rows = 0;
}

}  // namespace

void png_writer::write_row(const unsigned char *pixels) {
    encoder &state = *encoder_;
    const std::size_t bytes = png_row_bytes(state.header);
    const std::size_t at = state.band.size();
    state.band.insert(state.band.end(), pixels, pixels + bytes);
    // Samples of 16 bits in the machine's order; of 8 bits, red, green, blue (alpha) to blue,
    // green, red (alpha), as the encoder takes them.
    const auto step = static_cast<std::size_t>(state.header.pixels);
    if (state.header.bit_depth == 16) {
        for (std::size_t sample = at; sample < state.band.size(); sample += 2) {
            std::swap(state.band[sample], state.band[sample + 1]);
        }
    } else if (state.header.pixels != png_pixels::indexed) {
        for (std::size_t pixel = at; pixel < state.band.size(); pixel += step) {
            std::swap(state.band[pixel], state.band[pixel + 2]);
        }
    }
    if (++state.band_rows * bytes >= band_bytes) {
        write_band(state);
    }
}

void png_writer::finish() {
    encoder &state = *encoder_;
    write_band(state);
    state.check(state.frame->Commit(), "the frame");
    state.check(state.png->Commit(), "the file");
}
