// SPDX-License-Identifier: MIT
// What the platform's calling convention has a call keep: the registers its caller keeps values
// in, the stack pointer, and on x86 a clear direction flag and empty x87 registers. The call
// watch calls the plug-in by call_keeping_registers(), which puts a pattern of its own in each
// such register, calls as the convention does, and compares what the call left. A convention is
// its file (conventions/CONVENTION/convention_call.cpp): the registers of its table and its call,
// in the processor's assembly; one without its own call calls the plug-in plainly and sees nothing.
#ifndef KEPT_REGISTERS_H
#define KEPT_REGISTERS_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "process_block.h"

// Calls `process` with `block`, whose command is `command` ("CMD_WRITE_PALETTE"); what the call did
// not keep, in words ("it changed rbx during CMD_WRITE_PALETTE (0x5EEDC1015EEDC101 became
// 0x0000000000000000), a register that a call keeps"), or nothing.
std::string call_keeping_registers(process_function process, process_block *block, const char *command);

// The promise that a call which keeps not to the convention breaks.
extern const char *const keeps_the_convention;

// A convention's file. A register that a call keeps, as wide as it is (a vector register is two
// of 64 bits each).
struct kept_register {
    const char *name;
    unsigned bits;
};
struct calling_convention {
    std::span<const kept_register> kept;
    bool x86;  // whether the call also reads the direction flag and the x87 environment
};
extern const calling_convention platform_convention;

// The convention's call: `slots` are 64-bit words, for N kept registers: the patterns to give
// them (N, each in its word's low bits), what the call left in them (N), the stack pointer before
// the call and after it, and on x86 the flags after it and the x87 environment as fnstenv stores
// it after it (4 words).
constexpr std::size_t most_kept_registers = 64, call_slot_words = 2 * most_kept_registers + 7;
extern "C" void call_keeping(process_function process, process_block *block,
                             std::uint64_t *slots) __asm__("plughost_call_keeping");

#endif
