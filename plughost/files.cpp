#include "files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"

std::string shown_name(const std::string &path, bool input) {
    if (path == "-") {
        return input ? "standard input" : "standard output";
    }
    return path;
}

std::vector<unsigned char> read_input(const std::string &path) {
    FILE *stream = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        fail(path + ": cannot be read: " + std::strerror(errno));
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(stream) != 0;
    const int reason = errno;
    if (stream != stdin) {
        std::fclose(stream);
    }
    if (failed) {
        fail(shown_name(path, true) + ": cannot be read: " + std::strerror(reason));
    }
    return bytes;
}

output_file::output_file(std::string path) : path_(std::move(path)) {
    if (path_ == "-") {
        stream_ = stdout;
        return;
    }
    // A device or pipe cannot be replaced by renaming a file over it: it is written in place.
    struct stat existing {};
    const bool exists = stat(path_.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        stream_ = std::fopen(path_.c_str(), "wb");
        if (stream_ == nullptr) {
            fail(path_ + ": cannot be written: " + std::strerror(errno));
        }
        return;
    }
    temporary_ = path_ + ".XXXXXX";
    const int descriptor = mkstemp(temporary_.data());
    if (descriptor < 0) {
        fail(path_ + ": cannot be written: " + std::strerror(errno));
    }
    // mkstemp makes the file private; give it the permissions a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, exists ? existing.st_mode & 07777 : 0666 & ~mask);
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        close(descriptor);
        unlink(temporary_.c_str());
        fail(path_ + ": cannot be written: " + std::strerror(errno));
    }
}

output_file::~output_file() {
    if (stream_ != nullptr && stream_ != stdout) {
        std::fclose(stream_);
        if (!temporary_.empty()) {
            unlink(temporary_.c_str());
        }
    }
}

void output_file::write(const void *bytes, std::size_t count) {
    if (count > 0 && std::fwrite(bytes, 1, count, stream_) != count) {
        fail(shown_name(path_, false) + ": cannot be written: " + std::strerror(errno));
    }
}

void output_file::commit() {
    if (stream_ == stdout) {
        if (std::fflush(stdout) != 0) {
            fail("standard output: cannot be written: " + std::string(std::strerror(errno)));
        }
        return;
    }
    FILE *const stream = stream_;
    stream_ = nullptr;
    const bool written = std::fflush(stream) == 0 && (temporary_.empty() || fsync(fileno(stream)) == 0);
    const int reason = errno;
    if (std::fclose(stream) != 0 || !written) {
        if (!temporary_.empty()) {
            unlink(temporary_.c_str());
        }
        fail(path_ + ": cannot be written: " + std::strerror(written ? errno : reason));
    }
    if (temporary_.empty()) {
        return;
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int rename_reason = errno;
        unlink(temporary_.c_str());
        fail(path_ + ": cannot be written: " + std::strerror(rename_reason));
    }
}
