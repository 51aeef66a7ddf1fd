// SPDX-License-Identifier: MIT
// 64-bit MIPS (n64): a call keeps s0 to s7, gp, s8, the stack pointer, and f24 to f31.
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"s0", 64},  {"s1", 64},  {"s2", 64},  {"s3", 64},  {"s4", 64},  {"s5", 64},
                                  {"s6", 64},  {"s7", 64},  {"gp", 64},  {"s8", 64},  {"f24", 64}, {"f25", 64},
                                  {"f26", 64}, {"f27", 64}, {"f28", 64}, {"f29", 64}, {"f30", 64}, {"f31", 64}};

}  // namespace

const calling_convention platform_convention{kept, false};

// plughost_call_keeping(process, block, slots): the caller's registers saved in a frame of 160
// bytes (ra, s0 to s7, gp, s8, f24 to f31, the slots' address), the patterns loaded, the plug-in
// called through t9 as position-independent code expects. The assembler fills the delay slots.
__asm__(R"(
    .pushsection .text
    .set push
    .set reorder
    .globl plughost_call_keeping
    .type plughost_call_keeping, @function
    .ent plughost_call_keeping
plughost_call_keeping:
    daddiu $sp, $sp, -160
    sd $31, 0($sp)
    sd $16, 8($sp)
    sd $17, 16($sp)
    sd $18, 24($sp)
    sd $19, 32($sp)
    sd $20, 40($sp)
    sd $21, 48($sp)
    sd $22, 56($sp)
    sd $23, 64($sp)
    sd $28, 72($sp)
    sd $30, 80($sp)
    sdc1 $f24, 88($sp)
    sdc1 $f25, 96($sp)
    sdc1 $f26, 104($sp)
    sdc1 $f27, 112($sp)
    sdc1 $f28, 120($sp)
    sdc1 $f29, 128($sp)
    sdc1 $f30, 136($sp)
    sdc1 $f31, 144($sp)
    sd $6, 152($sp)
    sd $sp, 288($6)
    move $25, $4
    move $4, $5
    ld $16, 0($6)
    ld $17, 8($6)
    ld $18, 16($6)
    ld $19, 24($6)
    ld $20, 32($6)
    ld $21, 40($6)
    ld $22, 48($6)
    ld $23, 56($6)
    ld $28, 64($6)
    ld $30, 72($6)
    ldc1 $f24, 80($6)
    ldc1 $f25, 88($6)
    ldc1 $f26, 96($6)
    ldc1 $f27, 104($6)
    ldc1 $f28, 112($6)
    ldc1 $f29, 120($6)
    ldc1 $f30, 128($6)
    ldc1 $f31, 136($6)
    jalr $25
    ld $6, 152($sp)
    sd $sp, 296($6)
    sd $16, 144($6)
    sd $17, 152($6)
    sd $18, 160($6)
    sd $19, 168($6)
    sd $20, 176($6)
    sd $21, 184($6)
    sd $22, 192($6)
    sd $23, 200($6)
    sd $28, 208($6)
    sd $30, 216($6)
    sdc1 $f24, 224($6)
    sdc1 $f25, 232($6)
    sdc1 $f26, 240($6)
    sdc1 $f27, 248($6)
    sdc1 $f28, 256($6)
    sdc1 $f29, 264($6)
    sdc1 $f30, 272($6)
    sdc1 $f31, 280($6)
    ld $31, 0($sp)
    ld $16, 8($sp)
    ld $17, 16($sp)
    ld $18, 24($sp)
    ld $19, 32($sp)
    ld $20, 40($sp)
    ld $21, 48($sp)
    ld $22, 56($sp)
    ld $23, 64($sp)
    ld $28, 72($sp)
    ld $30, 80($sp)
    ldc1 $f24, 88($sp)
    ldc1 $f25, 96($sp)
    ldc1 $f26, 104($sp)
    ldc1 $f27, 112($sp)
    ldc1 $f28, 120($sp)
    ldc1 $f29, 128($sp)
    ldc1 $f30, 136($sp)
    ldc1 $f31, 144($sp)
    daddiu $sp, $sp, 160
    jr $31
    .end plughost_call_keeping
    .size plughost_call_keeping, . - plughost_call_keeping
    .set pop
    .popsection
)");
