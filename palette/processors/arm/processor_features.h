// SPDX-License-Identifier: MIT
// Whether this 32-bit ARM processor runs each decode path: from the hardware capabilities that
// the kernel hands every program (AT_HWCAP), since user code cannot read ARM's feature registers.
// Internal to each file that includes it, since the path files compile with other instruction sets.
#ifndef PROCESSOR_FEATURES_H
#define PROCESSOR_FEATURES_H

#include <sys/auxv.h>

namespace {

// HWCAP_NEON of the kernel's <asm/hwcap.h> for 32-bit ARM.
constexpr unsigned long hardware_has_neon = 1UL << 12;

inline bool processor_has_plain() { return true; }

inline bool processor_has_neon() { return (getauxval(AT_HWCAP) & hardware_has_neon) != 0; }

// Whether the NEON path moves bytes itself where a format only picks or copies them: here it
// does so in fewer instructions than the plain path (scripts/count_instructions.sh).
constexpr bool neon_moves_bytes = true;

}  // namespace

#endif
