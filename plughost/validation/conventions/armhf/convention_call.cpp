// SPDX-License-Identifier: MIT
// 32-bit ARM with its floating-point registers (AAPCS, VFP): a call keeps r4 to r11, the stack
// pointer, and d8 to d15.
#include <iterator>

#include "validation/kept_registers.h"

namespace {

constexpr const char *names[] = {"r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"};
constexpr const char *double_names[] = {"d8", "d9", "d10", "d11", "d12", "d13", "d14", "d15"};
constexpr std::size_t kept = std::size(names), kept_doubles = std::size(double_names);

// The call's code reads and writes these at the offsets it names.
struct call_slots {
    std::uint32_t given[kept];                  //   0
    std::uint64_t given_doubles[kept_doubles];  //  32
    std::uint32_t left[kept];                   //  96
    std::uint64_t left_doubles[kept_doubles];   // 128
    std::uint32_t stack_before;                 // 192
    std::uint32_t stack_after;                  // 196
};
static_assert(sizeof(call_slots) == 200);

extern "C" void call_keeping(process_function process, process_block *block, call_slots *slots) __asm__("plughost_call_keeping");

}  // namespace

// plughost_call_keeping(process, block, slots): the caller's registers saved, the slots' address
// kept on the stack across the call (which leaves it aligned to 8 bytes), the patterns loaded.
__asm__(R"(
    .pushsection .text
    .syntax unified
    .thumb
    .globl plughost_call_keeping
    .type plughost_call_keeping, %function
    .p2align 2
    .thumb_func
plughost_call_keeping:
    push {r4-r11, lr}
    vpush {d8-d15}
    push {r2}
    mov r3, sp
    str r3, [r2, #192]
    mov r12, r0
    mov r0, r1
    add r3, r2, #32
    vldmia r3, {d8-d15}
    ldmia r2, {r4-r11}
    blx r12
    mov r3, sp
    ldr r2, [sp]
    str r3, [r2, #196]
    add r1, r2, #96
    stmia r1, {r4-r11}
    add r1, r2, #128
    vstmia r1, {d8-d15}
    add sp, sp, #4
    vpop {d8-d15}
    pop {r4-r11, pc}
    .size plughost_call_keeping, . - plughost_call_keeping
    .popsection
)");

std::string call_keeping_registers(process_function process, process_block *block, const char *command) {
    call_slots slots{};
    for (std::size_t k = 0; k < kept; ++k) {
        slots.given[k] = static_cast<std::uint32_t>(register_pattern(k));
    }
    for (std::size_t k = 0; k < kept_doubles; ++k) {
        slots.given_doubles[k] = register_pattern(kept + k);
    }
    call_keeping(process, block, &slots);
    std::uint64_t given[kept + kept_doubles], left[kept + kept_doubles];
    const char *all_names[kept + kept_doubles];
    for (std::size_t k = 0; k < kept; ++k) {
        all_names[k] = names[k];
        given[k] = slots.given[k];
        left[k] = slots.left[k];
    }
    for (std::size_t k = 0; k < kept_doubles; ++k) {
        all_names[kept + k] = double_names[k];
        given[kept + k] = slots.given_doubles[k];
        left[kept + k] = slots.left_doubles[k];
    }
    call_left call{all_names, given, left, 8};
    call.stack_moved_by = static_cast<std::int32_t>(slots.stack_after - slots.stack_before);
    return what_a_call_changed(call, command);
}
