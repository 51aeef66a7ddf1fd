// PNG pictures through the Windows Imaging Component, the platform's own PNG encoder, into a
// stream in memory that then goes to the output.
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

}  // namespace

void write_png(output_file &output, const png_picture &picture) {
    const png_failure check(output);
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(initialised) && initialised != RPC_E_CHANGED_MODE) {
        check(initialised, "COM");
    }
    held<IWICImagingFactory> factory;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void **>(factory.put())),
          "the imaging component");
    held<IStream> memory;
    check(CreateStreamOnHGlobal(nullptr, TRUE, memory.put()), "a memory stream");
    held<IWICBitmapEncoder> encoder;
    check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()), "the PNG encoder");
    check(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache), "the PNG encoder");
    held<IWICBitmapFrameEncode> frame;
    held<IPropertyBag2> options;
    check(encoder->CreateNewFrame(frame.put(), options.put()), "a frame");
    check(frame->Initialize(options.get()), "a frame");
    check(frame->SetSize(picture.width, picture.height), "the size");
    const bool indexed = !picture.palette.empty();
    WICPixelFormatGUID format = indexed ? GUID_WICPixelFormat8bppIndexed : GUID_WICPixelFormat32bppBGRA;
    const WICPixelFormatGUID wanted = format;
    check(frame->SetPixelFormat(&format), "the pixel format");
    if (format != wanted) {
        fail(shown_name(output.path(), false) + ": cannot be written as PNG: the encoder has no such pixel format");
    }
    std::vector<unsigned char> pixels = picture.pixels;
    const UINT stride = picture.width * (indexed ? 1 : 4);
    if (indexed) {
        std::vector<WICColor> colours;
        for (std::size_t i = 0; i < picture.palette.size() / 3; ++i) {
            const WICColor alpha = picture.transparent_index && *picture.transparent_index == i ? 0 : 0xFF;
            colours.push_back(alpha << 24 | WICColor{picture.palette[3 * i]} << 16 | WICColor{picture.palette[3 * i + 1]} << 8 |
                              picture.palette[3 * i + 2]);
        }
        held<IWICPalette> palette;
        check(factory->CreatePalette(palette.put()), "the palette");
        check(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size())), "the palette");
        check(frame->SetPalette(palette.get()), "the palette");
    } else {
        for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
            std::swap(pixels[at], pixels[at + 2]);  // red, green, blue, alpha to blue, green, red, alpha
        }
    }
    check(frame->WritePixels(picture.height, stride, static_cast<UINT>(pixels.size()), pixels.data()), "the pixels");
    check(frame->Commit(), "the frame");
    check(encoder->Commit(), "the file");
    HGLOBAL bytes = nullptr;
    check(GetHGlobalFromStream(memory.get(), &bytes), "the memory stream");
    STATSTG status{};
    check(memory->Stat(&status, STATFLAG_NONAME), "the memory stream");
    const void *start = GlobalLock(bytes);
    output.write(start, static_cast<std::size_t>(status.cbSize.QuadPart));
    GlobalUnlock(bytes);
}
