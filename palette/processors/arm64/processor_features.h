// SPDX-License-Identifier: MIT
// Which decode paths a 64-bit ARM processor runs: all, since every AArch64 processor has NEON;
// and what the NEON path leaves to the plain one.
#ifndef PROCESSOR_FEATURES_H
#define PROCESSOR_FEATURES_H

namespace {

inline bool processor_has_plain() { return true; }

inline bool processor_has_neon() { return true; }

// Whether the NEON path moves bytes itself where a format only picks or copies them: here the
// compiler's own vectorisation of the plain path does that in fewer instructions
// (scripts/count_instructions.sh), so the NEON path hands such formats to it.
constexpr bool neon_moves_bytes = false;

}  // namespace

#endif
