// SPDX-License-Identifier: MIT
// Reading inputs for people: "-" is standard input. An input is read only as far as a job needs
// it, so that no input, however large or endless, is read into memory beyond that.
#ifndef INPUT_FILE_H
#define INPUT_FILE_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct input_bytes {
    std::vector<unsigned char> bytes;  // the first bytes of the input, at most those asked for
    // All the input's bytes: the file's size, or for a stream that has more than was read, -1.
    std::int64_t total = 0;
    bool beyond_most = false;  // the input has more than the `most` bytes asked for
};

// At most the first `most` bytes of a file, or of standard input for "-"; a FIFO, a device or
// standard input is read as a stream. Fails for a folder.
input_bytes read_input(const std::string &path, std::uint64_t most);

// The same, where the input's first bytes tell how long it is: once `probe` bytes are read (or
// all there are), `extent` says how many bytes in all to read at most (0: no more).
input_bytes read_input(const std::string &path, std::uint64_t most, std::size_t probe,
                       const std::function<std::uint64_t(const std::vector<unsigned char> &head)> &extent);

// The same, where all of it is wanted up to `most` bytes, with the limit as messages say it
// ("1 GiB"): a larger input fails, naming its size where it is known.
std::vector<unsigned char> read_whole_input(
    const std::string &path, std::uint64_t most, const std::string &limit_text, const std::string &what, std::size_t probe = 0,
    const std::function<std::uint64_t(const std::vector<unsigned char> &head)> &extent = nullptr);

// Bytes read from the start, as far as a job reads them.
class byte_source {
public:
    virtual ~byte_source() = default;
    virtual const std::string &name() const = 0;  // as messages show it
    // All its bytes where that is known beforehand, else -1.
    virtual std::int64_t size() const = 0;
    // Up to `count` bytes into `to`; fewer only at its end.
    virtual std::size_t read(unsigned char *to, std::size_t count) = 0;
    // Goes on reading from byte `offset`; false where the source is read in its order alone.
    virtual bool seek(std::uint64_t offset) = 0;
};

// An input read as a byte source: a file, a FIFO or device, or standard input for "-". A read
// that fails ends the run with one line.
class input_stream : public byte_source {
public:
    explicit input_stream(const std::string &path);
    ~input_stream();
    input_stream(const input_stream &) = delete;
    input_stream &operator=(const input_stream &) = delete;

    const std::string &name() const override { return name_; }
    std::int64_t size() const override { return size_; }  // a regular file's
    std::size_t read(unsigned char *to, std::size_t count) override;
    // A regular file's; a pipe, device or standard input is read in its order alone.
    bool seek(std::uint64_t offset) override;

private:
    std::FILE *stream_;
    std::string name_;
    std::int64_t size_ = -1;
};

// What a path is where it is no regular file ("a folder", "a FIFO", "a device", "a socket"), or
// empty for a regular file (or one that does not exist, which reading it then says).
std::string not_a_regular_file(const std::string &path);

// "-" is called "standard input" or "standard output" in messages.
std::string shown_name(const std::string &path, bool input);

#endif
