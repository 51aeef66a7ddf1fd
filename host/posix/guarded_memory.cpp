// SPDX-License-Identifier: MIT
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "guarded_memory.h"

std::size_t guarded_pages::page_size() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

guarded_pages::guarded_pages(std::size_t pages) : pages_(pages) {
    void *mapping = mmap(nullptr, size() + page_size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        std::abort();
    }
    start_ = static_cast<unsigned char *>(mapping);
    forbid(pages, 1);
}

guarded_pages::~guarded_pages() { munmap(start_, size() + page_size()); }

void guarded_pages::forbid(std::size_t first, std::size_t count) {
    if (mprotect(start_ + first * page_size(), count * page_size(), PROT_NONE) != 0) {
        std::abort();
    }
}

void guarded_pages::read_only(std::size_t first, std::size_t count) {
    if (mprotect(start_ + first * page_size(), count * page_size(), PROT_READ) != 0) {
        std::abort();
    }
}

void guarded_pages::allow(std::size_t first, std::size_t count) {
    if (mprotect(start_ + first * page_size(), count * page_size(), PROT_READ | PROT_WRITE) != 0) {
        std::abort();
    }
}
