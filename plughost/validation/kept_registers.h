// SPDX-License-Identifier: MIT
// What the platform's calling convention has a call keep: the registers its caller keeps values
// in, the stack pointer, and on x86 a clear direction flag. The call watch calls the plug-in by
// call_keeping_registers(), which puts a pattern of its own in each such register, calls as the
// convention does, and compares what the call left. Each convention is its own file
// (conventions/CONVENTION/convention_call.cpp, its call in the processor's assembly); one without
// such a file calls the plug-in plainly and sees nothing.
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

// The conventions' shared part. The pattern a register gets before the call, the `k`th of them.
constexpr std::uint64_t register_pattern(std::size_t k) { return 0x5EEDC1015EEDC101u + 0x0001000100010001u * k; }

// What a call left, as a convention's file reads it: the patterns it was `given` in the registers
// of `names` and what it `left` there (as many as names, `digits` hex digits wide), how far it
// moved the stack pointer, and on x86 the direction flag and the x87 tag word.
struct call_left {
    static constexpr unsigned every_x87_register_empty = 0xFFFF;
    std::span<const char *const> names;
    std::span<const std::uint64_t> given, left;
    int digits = 16;
    std::int64_t stack_moved_by = 0;
    bool direction_flag_set = false;
    unsigned x87_tags = every_x87_register_empty;
};

// The tag word of an x87 environment as fnstenv stores it.
constexpr unsigned x87_tag_word(const unsigned char *environment) { return environment[8] | environment[9] << 8u; }

// The words of what a call of `command` did not keep of it; nothing where it kept all.
std::string what_a_call_changed(const call_left &call, const char *command);

#endif
