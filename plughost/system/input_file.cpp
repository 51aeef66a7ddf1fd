// SPDX-License-Identifier: MIT
#include "system/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/failure.h"
#include "system/open_file.h"

std::string shown_name(const std::string &path, bool input) {
    if (path == "-") {
        return input ? "standard input" : "standard output";
    }
    return path;
}

std::string not_a_regular_file(const std::string &path) {
    std::error_code error;
    const auto status = std::filesystem::status(utf8_path(path), error);
    switch (status.type()) {
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "a device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "";
    }
}

namespace {

// A folder as an input: the files in it are what the user means.
[[noreturn]] void refuse_folder(const std::string &path) {
    const bool slash = path.ends_with("/") || path.ends_with("\\");
    fail(path + ": is a folder, not a file; name the files in it (" + path + (slash ? "" : "/") + "*.iff, say)");
}

}  // namespace

input_bytes read_input(const std::string &path, std::uint64_t most) { return read_input(path, most, 0, nullptr); }

input_bytes read_input(const std::string &path, std::uint64_t most, std::size_t probe,
                       const std::function<std::uint64_t(const std::vector<unsigned char> &head)> &extent) {
    const std::string what = path == "-" ? "standard input" : not_a_regular_file(path);
    if (what == "a folder") {
        refuse_folder(path);
    }
    FILE *stream = path == "-" ? stdin : open_file(path, "rb");
    if (stream == nullptr) {
        fail(path + ": cannot be read: " + std::strerror(errno));
    }
    std::error_code error;
    const bool regular = what.empty();
    const std::uintmax_t size = regular ? std::filesystem::file_size(utf8_path(path), error) : 0;
    const bool sized = regular && !error;
    std::uint64_t limit = most;
    // A file is read up to the limit or its end; a stream one byte further, to tell whether it has more.
    const auto wanted = [&] { return sized ? (size < limit ? size : limit) : limit + 1; };
    input_bytes input;
    unsigned char chunk[65536];
    bool probed = extent == nullptr;
    while (input.bytes.size() < wanted()) {
        std::uint64_t next = wanted() - input.bytes.size();
        next = next < sizeof chunk ? next : sizeof chunk;
        if (!probed && input.bytes.size() + next > probe) {
            next = probe - input.bytes.size();
        }
        const auto asked = static_cast<std::size_t>(next);
        const std::size_t got = std::fread(chunk, 1, asked, stream);
        input.bytes.insert(input.bytes.end(), chunk, chunk + got);
        if (!probed && (input.bytes.size() >= probe || got < asked)) {
            probed = true;
            const std::uint64_t told = extent(input.bytes);
            limit = std::min<std::uint64_t>(limit, std::max<std::uint64_t>(told, input.bytes.size()));
        }
        if (got < asked) {
            break;
        }
    }
    const bool failed = std::ferror(stream) != 0;
    const int reason = errno;
    if (stream != stdin) {
        std::fclose(stream);
    }
    if (failed) {
        fail(shown_name(path, true) + ": cannot be read: " + std::strerror(reason));
    }
    if (sized) {
        input.total = static_cast<std::int64_t>(size);
        input.beyond_most = size > most;
    } else if (input.bytes.size() > limit) {
        input.bytes.resize(static_cast<std::size_t>(limit));
        input.total = -1;
        input.beyond_most = limit == most;
    } else {
        input.total = static_cast<std::int64_t>(input.bytes.size());
    }
    return input;
}

std::vector<unsigned char> read_whole_input(const std::string &path, std::uint64_t most, const std::string &limit_text,
                                            const std::string &what, std::size_t probe,
                                            const std::function<std::uint64_t(const std::vector<unsigned char> &head)> &extent) {
    input_bytes input = read_input(path, most, probe, extent);
    if (input.beyond_most) {
        fail(shown_name(path, true) + ": " +
             (input.total < 0 ? "more than " + limit_text : std::to_string(input.total) + " bytes") + "; plughost reads " + what +
             " of at most " + limit_text);
    }
    return std::move(input.bytes);
}

input_stream::input_stream(const std::string &path) : name_(shown_name(path, true)) {
    const std::string what = path == "-" ? "standard input" : not_a_regular_file(path);
    if (what == "a folder") {
        refuse_folder(path);
    }
    stream_ = path == "-" ? stdin : open_file(path, "rb");
    if (stream_ == nullptr) {
        fail(path + ": cannot be read: " + std::strerror(errno));
    }
    std::error_code error;
    const std::uintmax_t bytes = what.empty() ? std::filesystem::file_size(utf8_path(path), error) : 0;
    if (what.empty() && !error) {
        size_ = static_cast<std::int64_t>(bytes);
    }
}

input_stream::~input_stream() {
    if (stream_ != stdin) {
        std::fclose(stream_);
    }
}

bool input_stream::seek(std::uint64_t offset) { return size_ >= 0 && seek_file(stream_, offset); }

std::size_t input_stream::read(unsigned char *to, std::size_t count) {
    const std::size_t got = std::fread(to, 1, count, stream_);
    if (got < count && std::ferror(stream_) != 0) {
        fail(name_ + ": cannot be read: " + std::strerror(errno));
    }
    return got;
}
