// SPDX-License-Identifier: MIT
// Linux on x86: openat(AT_FDCWD, "/", O_RDONLY), then close, by the kernel's own entry: syscall
// on x86-64, int 0x80 on i386, each with its own numbers.
#include "system_call.h"

namespace {

constexpr long at_current_folder = -100;

long system_call(long number, long first, long second, long third) {
    long result = number;
#if defined(__x86_64__)
    __asm__ volatile("syscall" : "+a"(result) : "D"(first), "S"(second), "d"(third) : "rcx", "r11", "memory");
#else
    __asm__ volatile("int $0x80" : "+a"(result) : "b"(first), "c"(second), "d"(third) : "memory");
#endif
    return result;
}

#if defined(__x86_64__)
constexpr long openat_number = 257, close_number = 3;
#else
constexpr long openat_number = 295, close_number = 6;
#endif

}  // namespace

void open_the_root_folder() {
    static const char root[] = "/";
    const long opened = system_call(openat_number, at_current_folder, reinterpret_cast<long>(root), 0);
    if (opened >= 0) {
        system_call(close_number, opened, 0, 0);
    }
}
