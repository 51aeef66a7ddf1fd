// On x86 the path is chosen at the first palette write, from the processor's feature bits, and
// kept for later calls. Nothing runs at load: the choice is a zero-initialised static that any
// thread may fill, always with the same value.
#include <cpuid.h>

#include <atomic>

#include "decode_paths.h"

namespace {

// Whether the operating system saves the AVX registers (XMM and YMM state) on a switch.
bool system_saves_avx_state() {
    unsigned low = 0;
    unsigned high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 0x6) == 0x6;
}

decode_function best_path() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return decode_plain;
    }
    const bool sse2 = (edx & bit_SSE2) != 0;
    const bool ssse3 = (ecx & bit_SSSE3) != 0;
    const bool avx_usable = (ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0 && system_saves_avx_state();
    bool avx2 = false;
    if (avx_usable && __get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        avx2 = (ebx & bit_AVX2) != 0;
    }
    return avx2 ? decode_avx2 : ssse3 ? decode_ssse3 : sse2 ? decode_sse2 : decode_plain;
}

constinit std::atomic<decode_function> chosen{nullptr};

}  // namespace

decode_function chosen_decode_path() {
    decode_function path = chosen.load(std::memory_order_relaxed);
    if (path == nullptr) {
        path = best_path();
        chosen.store(path, std::memory_order_relaxed);
    }
    return path;
}
