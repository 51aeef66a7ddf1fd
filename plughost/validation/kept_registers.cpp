// SPDX-License-Identifier: MIT
#include "validation/kept_registers.h"

#include <cstdio>
#include <cstring>

namespace {

// The pattern that the `k`th register gets before the call.
constexpr std::uint64_t register_pattern(std::size_t k) { return 0x5EEDC1015EEDC101u + 0x0001000100010001u * k; }

constexpr std::uint64_t direction_flag = 0x400;
constexpr unsigned every_x87_register_empty = 0xFFFF;

std::uint64_t low_bits(std::uint64_t value, unsigned bits) { return bits >= 64 ? value : value & ((1ull << bits) - 1); }

std::string hex_word(std::uint64_t value, unsigned bits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", static_cast<int>(bits / 4), static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

const char *const keeps_the_convention = "process keeps to the platform's C calling convention, PROCESS_CALL";

std::string call_keeping_registers(process_function process, process_block *block, const char *command) {
    const std::span<const kept_register> kept = platform_convention.kept;
    const std::size_t count = kept.size();
    std::uint64_t slots[call_slot_words] = {};
    for (std::size_t k = 0; k < count; ++k) {
        slots[k] = low_bits(register_pattern(k), kept[k].bits);
    }
    call_keeping(process, block, slots);
    const std::uint64_t *left = slots + count, *after = slots + 2 * count;
    const std::string during = std::string(" during ") + command;
    // A caller that finds its stack pointer moved loses its frame: that comes first.
    if (const auto moved = static_cast<std::int64_t>(after[1] - after[0]); moved != 0) {
        const std::uint64_t bytes = moved < 0 ? 0 - static_cast<std::uint64_t>(moved) : static_cast<std::uint64_t>(moved);
        return std::string("it moved the stack pointer ") + (moved < 0 ? "down" : "up") + " by " + std::to_string(bytes) +
               " bytes" + during +
               (moved > 0 ? ", as a callee that removes its argument does, where its caller removes it"
                          : ", where a call leaves it as it found it");
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t found = low_bits(left[k], kept[k].bits);
        if (found != slots[k]) {
            return "it changed " + std::string(kept[k].name) + during + " (" + hex_word(slots[k], kept[k].bits) + " became " +
                   hex_word(found, kept[k].bits) + "), a register that a call keeps";
        }
    }
    if (!platform_convention.x86) {
        return {};
    }
    if ((after[2] & direction_flag) != 0) {
        return "it left the direction flag set" + during + ", where a call leaves it clear";
    }
    // The tag word of the environment that fnstenv stores.
    unsigned char environment[28];
    std::memcpy(environment, after + 3, sizeof environment);
    if (const unsigned tags = environment[8] | environment[9] << 8u; tags != every_x87_register_empty) {
        return "it left x87 registers in use" + during + " (tag word " + hex_word(tags, 16) +
               "), where a call leaves them all empty: MMX code ends with EMMS";
    }
    return {};
}
