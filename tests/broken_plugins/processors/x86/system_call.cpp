// SPDX-License-Identifier: MIT
// Linux on x86, by the kernel's own entry: syscall on x86-64, int 0x80 on i386, each with its own
// numbers (i386's first mmap takes its six arguments in memory).
#include "system_call.h"

#include <cstdint>

namespace {

constexpr long at_current_folder = -100;
constexpr long readable_and_writable = 0x1 | 0x2, private_and_anonymous = 0x02 | 0x20;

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
constexpr long openat_number = 257, close_number = 3, mmap_number = 9, munmap_number = 11;

long map_call(std::size_t bytes) {
    long result = mmap_number;
    register long flags __asm__("r10") = private_and_anonymous;
    register long no_file __asm__("r8") = -1;
    register long at_start __asm__("r9") = 0;
    __asm__ volatile("syscall"
                     : "+a"(result)
                     : "D"(0L), "S"(static_cast<long>(bytes)), "d"(readable_and_writable), "r"(flags), "r"(no_file), "r"(at_start)
                     : "rcx", "r11", "memory");
    return result;
}
#else
constexpr long openat_number = 295, close_number = 6, old_mmap_number = 90, munmap_number = 91;

long map_call(std::size_t bytes) {
    const long arguments[6] = {0, static_cast<long>(bytes), readable_and_writable, private_and_anonymous, -1, 0};
    return system_call(old_mmap_number, reinterpret_cast<long>(arguments), 0, 0);
}
#endif

}  // namespace

void open_the_root_folder() {
    static const char root[] = "/";
    const long opened = system_call(openat_number, at_current_folder, reinterpret_cast<long>(root), 0);
    if (opened >= 0) {
        system_call(close_number, opened, 0, 0);
    }
}

void *map_memory(std::size_t bytes) {
    const long mapped = map_call(bytes);
    // The kernel's errors are the last 4095 values.
    return static_cast<unsigned long>(mapped) > static_cast<unsigned long>(-4096L) ? nullptr : reinterpret_cast<void *>(mapped);
}

void unmap_memory(void *memory, std::size_t bytes) {
    system_call(munmap_number, reinterpret_cast<long>(memory), static_cast<long>(bytes), 0);
}
