// SPDX-License-Identifier: MIT
// x86-64, System V (Linux and the other systems but Windows): a call keeps rbx, rbp and r12 to
// r15, the stack pointer, and the direction flag clear.
#include <iterator>

#include "validation/kept_registers.h"

namespace {

constexpr const char *names[] = {"rbx", "rbp", "r12", "r13", "r14", "r15"};
constexpr std::size_t kept = std::size(names);

// The call's code reads and writes these at the offsets it names.
struct call_slots {
    std::uint64_t given[kept];          //   0
    std::uint64_t left[kept];           //  48
    std::uint64_t stack_before;         //  96
    std::uint64_t stack_after;          // 104
    std::uint64_t flags;                // 112
    unsigned char x87_environment[32];  // 120: what fnstenv stores, its tag word at 8
};
static_assert(sizeof(call_slots) == 152);

extern "C" void call_keeping(process_function process, process_block *block, call_slots *slots) __asm__("plughost_call_keeping");

constexpr std::uint64_t direction_flag = 0x400;

}  // namespace

// plughost_call_keeping(process, block, slots): the caller's registers saved, the slots' address
// kept on the stack across the call, the patterns loaded.
__asm__(R"(
    .pushsection .text
    .globl plughost_call_keeping
    .type plughost_call_keeping, @function
plughost_call_keeping:
    .cfi_startproc
    push %rbp
    .cfi_adjust_cfa_offset 8
    push %rbx
    .cfi_adjust_cfa_offset 8
    push %r12
    .cfi_adjust_cfa_offset 8
    push %r13
    .cfi_adjust_cfa_offset 8
    push %r14
    .cfi_adjust_cfa_offset 8
    push %r15
    .cfi_adjust_cfa_offset 8
    push %rdx
    .cfi_adjust_cfa_offset 8
    mov %rsp, 96(%rdx)
    mov %rdi, %rax
    mov %rsi, %rdi
    mov 0(%rdx), %rbx
    mov 8(%rdx), %rbp
    mov 16(%rdx), %r12
    mov 24(%rdx), %r13
    mov 32(%rdx), %r14
    mov 40(%rdx), %r15
    cld
    call *%rax
    pushfq
    pop %rax
    mov (%rsp), %rdx
    fnstenv 120(%rdx)
    fldenv 120(%rdx)
    mov %rax, 112(%rdx)
    mov %rsp, 104(%rdx)
    mov %rbx, 48(%rdx)
    mov %rbp, 56(%rdx)
    mov %r12, 64(%rdx)
    mov %r13, 72(%rdx)
    mov %r14, 80(%rdx)
    mov %r15, 88(%rdx)
    pop %rdx
    .cfi_adjust_cfa_offset -8
    pop %r15
    .cfi_adjust_cfa_offset -8
    pop %r14
    .cfi_adjust_cfa_offset -8
    pop %r13
    .cfi_adjust_cfa_offset -8
    pop %r12
    .cfi_adjust_cfa_offset -8
    pop %rbx
    .cfi_adjust_cfa_offset -8
    pop %rbp
    .cfi_adjust_cfa_offset -8
    ret
    .cfi_endproc
    .size plughost_call_keeping, . - plughost_call_keeping
    .popsection
)");

std::string call_keeping_registers(process_function process, process_block *block, const char *command) {
    call_slots slots{};
    for (std::size_t k = 0; k < kept; ++k) {
        slots.given[k] = register_pattern(k);
    }
    call_keeping(process, block, &slots);
    call_left left{names, slots.given, slots.left};
    left.stack_moved_by = static_cast<std::int64_t>(slots.stack_after - slots.stack_before);
    left.direction_flag_set = (slots.flags & direction_flag) != 0;
    left.x87_tags = x87_tag_word(slots.x87_environment);
    return what_a_call_changed(left, command);
}
