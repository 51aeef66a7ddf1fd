// SPDX-License-Identifier: MIT
// s390x (the ELF ABI): a call keeps r6 to r13, the stack pointer r15, and f8 to f15.
#include <iterator>

#include "validation/kept_registers.h"

namespace {

constexpr const char *names[] = {"r6", "r7", "r8",  "r9",  "r10", "r11", "r12", "r13",
                                 "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15"};
constexpr std::size_t kept = std::size(names);

// The call's code reads and writes these at the offsets it names.
struct call_slots {
    std::uint64_t given[kept];   //   0: r6 to r13, f8 at 64
    std::uint64_t left[kept];    // 128: the same, f8 at 192
    std::uint64_t stack_before;  // 256
    std::uint64_t stack_after;   // 264
};
static_assert(sizeof(call_slots) == 272);

extern "C" void call_keeping(process_function process, process_block *block, call_slots *slots) __asm__("plughost_call_keeping");

}  // namespace

// plughost_call_keeping(process, block, slots): the caller's r6 to r15 saved in the area its
// caller gives, a frame of 232 bytes (the area of 160 bytes that the call gets, f8 to f15, the
// slots' address), the patterns loaded.
__asm__(R"(
    .pushsection .text
    .globl plughost_call_keeping
    .type plughost_call_keeping, @function
    .p2align 3
plughost_call_keeping:
    stmg %r6, %r15, 48(%r15)
    lgr %r1, %r15
    aghi %r15, -232
    stg %r1, 0(%r15)
    std %f8, 160(%r15)
    std %f9, 168(%r15)
    std %f10, 176(%r15)
    std %f11, 184(%r15)
    std %f12, 192(%r15)
    std %f13, 200(%r15)
    std %f14, 208(%r15)
    std %f15, 216(%r15)
    stg %r4, 224(%r15)
    stg %r15, 256(%r4)
    lgr %r1, %r2
    lgr %r2, %r3
    lmg %r6, %r13, 0(%r4)
    ld %f8, 64(%r4)
    ld %f9, 72(%r4)
    ld %f10, 80(%r4)
    ld %f11, 88(%r4)
    ld %f12, 96(%r4)
    ld %f13, 104(%r4)
    ld %f14, 112(%r4)
    ld %f15, 120(%r4)
    basr %r14, %r1
    lg %r4, 224(%r15)
    stg %r15, 264(%r4)
    stmg %r6, %r13, 128(%r4)
    std %f8, 192(%r4)
    std %f9, 200(%r4)
    std %f10, 208(%r4)
    std %f11, 216(%r4)
    std %f12, 224(%r4)
    std %f13, 232(%r4)
    std %f14, 240(%r4)
    std %f15, 248(%r4)
    ld %f8, 160(%r15)
    ld %f9, 168(%r15)
    ld %f10, 176(%r15)
    ld %f11, 184(%r15)
    ld %f12, 192(%r15)
    ld %f13, 200(%r15)
    ld %f14, 208(%r15)
    ld %f15, 216(%r15)
    lmg %r6, %r15, 280(%r15)
    br %r14
    .size plughost_call_keeping, . - plughost_call_keeping
    .popsection
)");

std::string call_keeping_registers(process_function process, process_block *block, const char *command) {
    call_slots slots{};
    for (std::size_t k = 0; k < kept; ++k) {
        slots.given[k] = register_pattern(k);
    }
    call_keeping(process, block, &slots);
    call_left left{names, slots.given, slots.left};
    left.stack_moved_by = static_cast<std::int64_t>(slots.stack_after - slots.stack_before);
    return what_a_call_changed(left, command);
}
