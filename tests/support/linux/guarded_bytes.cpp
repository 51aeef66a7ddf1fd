#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "guarded_bytes.h"

guarded_bytes::guarded_bytes(std::size_t size) : size_(size) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t readable = (size + page - 1) / page * page;
    mapping_size_ = readable + page;
    mapping_ = mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED || mprotect(static_cast<char *>(mapping_) + readable, page, PROT_NONE) != 0) {
        std::abort();
    }
    data_ = static_cast<unsigned char *>(mapping_) + readable - size;
}

guarded_bytes::~guarded_bytes() { munmap(mapping_, mapping_size_); }
