// Bytes that end exactly where an inaccessible page begins, so that reading one byte past
// them crashes the test. A size of 0 gives the address of the inaccessible page itself.
#ifndef GUARDED_BYTES_H
#define GUARDED_BYTES_H

#include <cstddef>
#include <initializer_list>

class guarded_bytes {
public:
    explicit guarded_bytes(std::size_t size);
    guarded_bytes(std::initializer_list<unsigned char> contents);
    ~guarded_bytes();
    guarded_bytes(const guarded_bytes &) = delete;
    guarded_bytes &operator=(const guarded_bytes &) = delete;

    unsigned char *data() const { return data_; }
    std::size_t size() const { return size_; }
    unsigned char &operator[](std::size_t index) const { return data_[index]; }

private:
    void *mapping_ = nullptr;
    std::size_t mapping_size_ = 0;
    unsigned char *data_ = nullptr;
    std::size_t size_ = 0;
};

#endif
