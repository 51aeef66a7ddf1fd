// SPDX-License-Identifier: MIT
// Linux on x86: rt_sigaction(SIGINT, {SIG_IGN}, nullptr, 8) by the kernel's own entry, with the
// kernel's layout of the action (handler, flags, restorer, mask), which ignoring needs no
// restorer for; rt_sigprocmask(SIG_BLOCK, {SIGINT}, nullptr, 8) the same way.
#include "interrupts.h"

namespace {

struct kernel_action {
    unsigned long handler;
    unsigned long flags;
    unsigned long restorer;
    unsigned long mask[8 / sizeof(unsigned long)];
};

constexpr long interrupt = 2, ignored = 1, mask_bytes = 8, block = 0;

}  // namespace

void ignore_interrupts() {
    const kernel_action action{ignored, 0, 0, {}};
    long result = 0;
#if defined(__x86_64__)
    register long mask_size __asm__("r10") = mask_bytes;
    result = 13;
    __asm__ volatile("syscall" : "+a"(result) : "D"(interrupt), "S"(&action), "d"(0L), "r"(mask_size) : "rcx", "r11", "memory");
#else
    result = 174;
    __asm__ volatile("int $0x80" : "+a"(result) : "b"(interrupt), "c"(&action), "d"(0L), "S"(mask_bytes) : "memory");
#endif
    (void)result;
}

void block_interrupts() {
    const unsigned long mask[8 / sizeof(unsigned long)] = {1ul << (interrupt - 1)};
    long result = 0;
#if defined(__x86_64__)
    register long mask_size __asm__("r10") = mask_bytes;
    result = 14;
    __asm__ volatile("syscall" : "+a"(result) : "D"(block), "S"(mask), "d"(0L), "r"(mask_size) : "rcx", "r11", "memory");
#else
    result = 175;
    __asm__ volatile("int $0x80" : "+a"(result) : "b"(block), "c"(mask), "d"(0L), "S"(mask_bytes) : "memory");
#endif
    (void)result;
}
