// SPDX-License-Identifier: MIT
// What the Windows Imaging Component's encoders (png_writer.cpp, gif_writer.cpp) share: COM objects
// released at the end of their scope, a failure told in one line, and the output as the stream
// an encoder writes to.
#ifndef WIC_OUTPUT_H
#define WIC_OUTPUT_H

#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/failure.h"
#include "system/input_file.h"
#include "system/output_file.h"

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

class wic_failure {
public:
    wic_failure(const output_file &output, const char *format) : output_(output), format_(format) {}
    void operator()(HRESULT result, const char *step) const {
        // Where the stream refused a write, that is the cause to name.
        if (FAILED(result) && std::ferror(output_.stream()) != 0) {
            fail(shown_name(output_.path(), false) + ": cannot be written: " + std::strerror(errno));
        }
        if (FAILED(result)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
            fail(shown_name(output_.path(), false) + ": cannot be written as " + format_ + ": " + step + " failed with " + code);
        }
    }

private:
    const output_file &output_;
    std::string format_;
};

// The imaging component's factory, with COM started for this thread. COM's library is loaded
// here, as a picture is written, and not with the program: loading it takes as long as starting
// the rest of the program, which every run would pay, and every check of validate.
inline void create_imaging_factory(const wic_failure &check, held<IWICImagingFactory> &factory) {
    static const HMODULE com = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    using initialize_function = HRESULT(WINAPI *)(void *, DWORD);
    using create_function = HRESULT(WINAPI *)(REFCLSID, IUnknown *, DWORD, REFIID, void **);
    // Through void (*)(), which every function pointer converts to and from without a warning.
    const auto function = [](const char *name) {
        return com != nullptr ? reinterpret_cast<void (*)()>(GetProcAddress(com, name)) : nullptr;
    };
    const auto initialize = reinterpret_cast<initialize_function>(function("CoInitializeEx"));
    const auto create = reinterpret_cast<create_function>(function("CoCreateInstance"));
    if (initialize == nullptr || create == nullptr) {
        check(HRESULT_FROM_WIN32(com == nullptr ? ERROR_MOD_NOT_FOUND : ERROR_PROC_NOT_FOUND), "COM");
    }
    const HRESULT initialised = initialize(nullptr, COINIT_MULTITHREADED);
    if (FAILED(initialised) && initialised != RPC_E_CHANGED_MODE) {
        check(initialised, "COM");
    }
    check(create(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                 reinterpret_cast<void **>(factory.put())),
          "the imaging component");
}

// The encoder's output: its writes go straight to the output file, in order. The encoder has no
// need to go back, and may not: a pipe could not follow it.
class output_stream final : public IStream {
public:
    explicit output_stream(const output_file &output) : output_(output) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override {
        if (id == IID_IUnknown || id == IID_ISequentialStream || id == IID_IStream) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The writer owns it; the count only keeps COM's rules.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }

    HRESULT STDMETHODCALLTYPE Read(void *, ULONG, ULONG *) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Write(const void *bytes, ULONG count, ULONG *written) override {
        const std::size_t wrote = std::fwrite(bytes, 1, count, output_.stream());
        position_ += wrote;
        if (written != nullptr) {
            *written = static_cast<ULONG>(wrote);
        }
        return wrote == count ? S_OK : STG_E_WRITEFAULT;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *at) override {
        const LONGLONG target = origin == STREAM_SEEK_SET ? move.QuadPart : position_ + move.QuadPart;
        if (target != position_) {
            return STG_E_INVALIDFUNCTION;
        }
        if (at != nullptr) {
            at->QuadPart = static_cast<ULONGLONG>(position_);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_INVALIDFUNCTION; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream *, ULARGE_INTEGER, ULARGE_INTEGER *, ULARGE_INTEGER *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG *status, DWORD) override {
        *status = STATSTG{};
        status->type = STGTY_STREAM;
        status->cbSize.QuadPart = static_cast<ULONGLONG>(position_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream **) override { return E_NOTIMPL; }

private:
    const output_file &output_;
    ULONG references_ = 1;
    LONGLONG position_ = 0;
};

#endif
