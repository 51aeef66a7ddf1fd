#include <windows.h>

#include <cstdlib>

#include "guarded_bytes.h"

guarded_bytes::guarded_bytes(std::size_t size) : size_(size) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize;
    const std::size_t readable = (size + page - 1) / page * page;
    mapping_size_ = readable + page;
    mapping_ = VirtualAlloc(nullptr, mapping_size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD previous = 0;
    if (mapping_ == nullptr || !VirtualProtect(static_cast<char *>(mapping_) + readable, page, PAGE_NOACCESS, &previous)) {
        std::abort();
    }
    data_ = static_cast<unsigned char *>(mapping_) + readable - size;
}

guarded_bytes::~guarded_bytes() { VirtualFree(mapping_, 0, MEM_RELEASE); }
