// PNG pictures through the Windows Imaging Component, the platform's own PNG encoder, into a
// stream in memory that then goes to the output. Rows go to the encoder a band at a time.
#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <cstdio>
#include <string>

#include "cli/failure.h"
#include "pictures/png_output.h"
#include "system/input_file.h"

namespace {

// Releases a COM object when it goes out of scope.
template <class Interface>
class held {
public:
    held() = default;
    ~held() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    held(const held &) = delete;
    held &operator=(const held &) = delete;
    Interface **put() { return &object_; }
    Interface *operator->() const { return object_; }
    Interface *get() const { return object_; }

private:
    Interface *object_ = nullptr;
};

class png_failure {
public:
    explicit png_failure(const output_file &output) : output_(output) {}
    void operator()(HRESULT result, const char *step) const {
        if (FAILED(result)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
            fail(shown_name(output_.path(), false) + ": cannot be written as PNG: " + step + " failed with " + code);
        }
    }

private:
    const output_file &output_;
};

// Rows of about this many bytes go to the encoder in one call.
constexpr std::size_t band_bytes = 1 << 18;

}  // namespace

struct png_writer::encoder {
    output_file &output;
    png_header header;
    png_failure check;
    held<IWICImagingFactory> factory;
    held<IStream> memory;
    held<IWICBitmapEncoder> png;
    held<IWICBitmapFrameEncode> frame;
    std::vector<unsigned char> band;  // rows in the encoder's order of colours
    UINT band_rows = 0;
};

png_writer::png_writer(output_file &output, const png_header &header)
    : encoder_(new encoder{output, header, png_failure(output), {}, {}, {}, {}, {}, 0}) {
    encoder &state = *encoder_;
    const png_failure &check = state.check;
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(initialised) && initialised != RPC_E_CHANGED_MODE) {
        check(initialised, "COM");
    }
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void **>(state.factory.put())),
          "the imaging component");
    check(CreateStreamOnHGlobal(nullptr, TRUE, state.memory.put()), "a memory stream");
    check(state.factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, state.png.put()), "the PNG encoder");
    check(state.png->Initialize(state.memory.get(), WICBitmapEncoderNoCache), "the PNG encoder");
    held<IPropertyBag2> options;
    check(state.png->CreateNewFrame(state.frame.put(), options.put()), "a frame");
    check(state.frame->Initialize(options.get()), "a frame");
    check(state.frame->SetSize(header.width, header.height), "the size");
    WICPixelFormatGUID format = header.pixels == png_pixels::indexed ? GUID_WICPixelFormat8bppIndexed
                                : header.pixels == png_pixels::rgb   ? GUID_WICPixelFormat24bppBGR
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
    // Red, green, blue (alpha) to blue, green, red (alpha), as the encoder takes them.
    const auto step = static_cast<std::size_t>(state.header.pixels);
    if (state.header.pixels != png_pixels::indexed) {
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
    HGLOBAL bytes = nullptr;
    state.check(GetHGlobalFromStream(state.memory.get(), &bytes), "the memory stream");
    STATSTG status{};
    state.check(state.memory->Stat(&status, STATFLAG_NONAME), "the memory stream");
    const void *start = GlobalLock(bytes);
    state.output.write(start, static_cast<std::size_t>(status.cbSize.QuadPart));
    GlobalUnlock(bytes);
}
