// SPDX-License-Identifier: MIT
// s390x (the ELF ABI): a call keeps r6 to r13, the stack pointer r15, and f8 to f15.
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"r6", 64},  {"r7", 64},  {"r8", 64},  {"r9", 64}, {"r10", 64}, {"r11", 64},
                                  {"r12", 64}, {"r13", 64}, {"f8", 64},  {"f9", 64}, {"f10", 64}, {"f11", 64},
                                  {"f12", 64}, {"f13", 64}, {"f14", 64}, {"f15", 64}};

}  // namespace

const calling_convention platform_convention{kept, false};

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
