// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "streams.h"
#include "windows_text.h"

// The C runtimes' tmpfile makes its file in the root of the current drive, which users other
// than administrators may not write to, under a name that other processes may take first. This
// file is in the user's temporary folder under a name that the system makes unique, and it is
// opened to be deleted when it is closed.
FILE *open_temporary_stream(std::string &failure) {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"pph", 0, name) == 0) {
        failure = windows_error_text(GetLastError());
        return nullptr;
    }
    FILE *stream = _wfopen(name, L"w+bD");
    if (stream == nullptr) {
        failure = std::strerror(errno);
        DeleteFileW(name);
    }
    return stream;
}

// The null device opened for reading refuses every write.
FILE *open_failing_stream(std::string &failure) {
    FILE *refusing = std::fopen("NUL", "rb");
    if (refusing == nullptr) {
        failure = std::string("NUL: ") + std::strerror(errno);
        return nullptr;
    }
    std::setvbuf(refusing, nullptr, _IONBF, 0);
    return refusing;
}

// The Windows C runtimes have no memory stream: a temporary file stands in.
memory_stream::memory_stream() {
    std::string failure;
    stream_ = open_temporary_stream(failure);
    if (stream_ == nullptr) {
        throw std::runtime_error("cannot open a temporary stream: " + failure);
    }
}

memory_stream::~memory_stream() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
}

std::vector<unsigned char> memory_stream::take() {
    std::vector<unsigned char> bytes;
    take_written(bytes);
    std::fclose(stream_);
    stream_ = nullptr;
    return bytes;
}

// The temporary file keeps the largest band's length; what counts is the position the writes
// reached, and back at the start the next writes replace the bytes taken.
void memory_stream::take_written(std::vector<unsigned char> &bytes) {
    const long written = std::fflush(stream_) == 0 ? std::ftell(stream_) : -1;
    if (written < 0) {
        throw std::runtime_error(std::string("cannot write to a temporary stream: ") + std::strerror(errno));
    }
    bytes.resize(static_cast<std::size_t>(written));
    std::rewind(stream_);
    if (std::fread(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        throw std::runtime_error(std::string("cannot read back a temporary stream: ") + std::strerror(errno));
    }
    std::rewind(stream_);
}
