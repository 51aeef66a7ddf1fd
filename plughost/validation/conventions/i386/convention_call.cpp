// SPDX-License-Identifier: MIT
// i386 (Linux and Windows alike): a call keeps ebx, esi, edi and ebp, the stack pointer (its
// caller removes the argument), and the direction flag clear.
#include <iterator>

#include "validation/kept_registers.h"

namespace {

constexpr const char *names[] = {"ebx", "esi", "edi", "ebp"};
constexpr std::size_t kept = std::size(names);

// The call's code reads and writes these at the offsets it names.
struct call_slots {
    std::uint32_t given[kept];          //  0
    std::uint32_t left[kept];           // 16
    std::uint32_t stack_before;         // 32
    std::uint32_t stack_after;          // 36
    std::uint32_t flags;                // 40
    unsigned char x87_environment[28];  // 44: what fnstenv stores, its tag word at 8
};
static_assert(sizeof(call_slots) == 72);

extern "C" void call_keeping(process_function process, process_block *block, call_slots *slots) __asm__("plughost_call_keeping");

constexpr std::uint32_t direction_flag = 0x400;

}  // namespace

// plughost_call_keeping(process, block, slots): the caller's registers saved, the slots' address
// put twice above the argument, so that it is found after the call whether or not the callee
// removed its argument (at 4 above the stack pointer either way), the patterns loaded, the stack
// aligned to 16 bytes at the call.
// (The compiler puts top-level assembly before its own code, and a COFF file's assembler has no
// section stack: the code ends in .text, where it began.)
__asm__(R"(
    .text
    .globl plughost_call_keeping
plughost_call_keeping:
    push %ebp
    push %ebx
    push %esi
    push %edi
    mov 20(%esp), %eax
    mov 24(%esp), %edx
    mov 28(%esp), %ecx
    push %ecx
    push %ecx
    push %edx
    mov %esp, 32(%ecx)
    mov 0(%ecx), %ebx
    mov 4(%ecx), %esi
    mov 8(%ecx), %edi
    mov 12(%ecx), %ebp
    cld
    call *%eax
    pushf
    pop %eax
    mov 4(%esp), %ecx
    fnstenv 44(%ecx)
    fldenv 44(%ecx)
    mov %eax, 40(%ecx)
    mov %esp, 36(%ecx)
    mov %ebx, 16(%ecx)
    mov %esi, 20(%ecx)
    mov %edi, 24(%ecx)
    mov %ebp, 28(%ecx)
    mov 32(%ecx), %esp
    add $12, %esp
    pop %edi
    pop %esi
    pop %ebx
    pop %ebp
    ret
    .text
)");

std::string call_keeping_registers(process_function process, process_block *block, const char *command) {
    call_slots slots{};
    std::uint64_t given[kept], left[kept];
    for (std::size_t k = 0; k < kept; ++k) {
        slots.given[k] = static_cast<std::uint32_t>(register_pattern(k));
    }
    call_keeping(process, block, &slots);
    for (std::size_t k = 0; k < kept; ++k) {
        given[k] = slots.given[k];
        left[k] = slots.left[k];
    }
    call_left call{names, given, left, 8};
    call.stack_moved_by = static_cast<std::int32_t>(slots.stack_after - slots.stack_before);
    call.direction_flag_set = (slots.flags & direction_flag) != 0;
    call.x87_tags = x87_tag_word(slots.x87_environment);
    return what_a_call_changed(call, command);
}
