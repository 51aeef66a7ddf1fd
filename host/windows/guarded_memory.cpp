// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstdlib>

#include "guarded_memory.h"

namespace {

void protect(unsigned char *start, std::size_t bytes, DWORD access) {
    DWORD previous = 0;
    if (!VirtualProtect(start, bytes, access, &previous)) {
        std::abort();
    }
}

}  // namespace

std::size_t guarded_pages::page_size() {
    static const std::size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return size;
}

guarded_pages::guarded_pages(std::size_t pages) : pages_(pages) {
    start_ = static_cast<unsigned char *>(VirtualAlloc(nullptr, size() + page_size(), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (start_ == nullptr) {
        std::abort();
    }
    forbid(pages, 1);
}

guarded_pages::~guarded_pages() { VirtualFree(start_, 0, MEM_RELEASE); }

void guarded_pages::forbid(std::size_t first, std::size_t count) {
    protect(start_ + first * page_size(), count * page_size(), PAGE_NOACCESS);
}

void guarded_pages::read_only(std::size_t first, std::size_t count) {
    protect(start_ + first * page_size(), count * page_size(), PAGE_READONLY);
}

void guarded_pages::allow(std::size_t first, std::size_t count) {
    protect(start_ + first * page_size(), count * page_size(), PAGE_READWRITE);
}
