#include "guarded_bytes.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

std::size_t page_size() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

guarded_bytes::guarded_bytes(std::size_t size) : size_(size) {
    const std::size_t page = page_size();
    const std::size_t readable = (size + page - 1) / page * page;
    mapping_size_ = readable + page;
#ifdef _WIN32
    mapping_ = VirtualAlloc(nullptr, mapping_size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD previous = 0;
    if (mapping_ == nullptr ||
        !VirtualProtect(static_cast<char *>(mapping_) + readable, page, PAGE_NOACCESS, &previous)) {
        std::abort();
    }
#else
    mapping_ = mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED || mprotect(static_cast<char *>(mapping_) + readable, page, PROT_NONE) != 0) {
        std::abort();
    }
#endif
    data_ = static_cast<unsigned char *>(mapping_) + readable - size;
}

guarded_bytes::guarded_bytes(std::initializer_list<unsigned char> contents) : guarded_bytes(contents.size()) {
    if (contents.size() > 0) {
        std::memcpy(data_, contents.begin(), contents.size());
    }
}

guarded_bytes::~guarded_bytes() {
#ifdef _WIN32
    VirtualFree(mapping_, 0, MEM_RELEASE);
#else
    munmap(mapping_, mapping_size_);
#endif
}
