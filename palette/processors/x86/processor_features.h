// SPDX-License-Identifier: MIT
// Whether this x86 processor, and the system it runs under, run each decode path: from its
// feature bits (cpuid), and for AVX2 also whether the system saves the AVX registers on a switch.
// Internal to each file that includes it, since the path files compile with other instruction sets.
#ifndef PROCESSOR_FEATURES_H
#define PROCESSOR_FEATURES_H

#include <cpuid.h>

namespace {

inline bool processor_has_plain() { return true; }

inline bool processor_has_sse2() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}

inline bool processor_has_ssse3() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
}

// Whether the operating system saves the AVX registers (XMM and YMM state) on a switch.
inline bool system_saves_avx_state() {
    unsigned low = 0;
    unsigned high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 0x6) == 0x6;
}

inline bool processor_has_avx2() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0 ||
        !system_saves_avx_state() || __get_cpuid_max(0, nullptr) < 7) {
        return false;
    }
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & bit_AVX2) != 0;
}

}  // namespace

#endif
