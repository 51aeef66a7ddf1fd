// SPDX-License-Identifier: MIT
// 64-bit POWER, little-endian (ELFv2): a call keeps r14 to r31, f14 to f31, v20 to v31, the
// condition register's fields cr2 to cr4, the stack pointer r1, and the TOC pointer r2, which
// the caller restores from its frame after a call through a pointer.
#include "validation/kept_registers.h"

namespace {

// In the order of the call's slots.
constexpr kept_register kept[] = {{"r14", 64},
                                  {"r15", 64},
                                  {"r16", 64},
                                  {"r17", 64},
                                  {"r18", 64},
                                  {"r19", 64},
                                  {"r20", 64},
                                  {"r21", 64},
                                  {"r22", 64},
                                  {"r23", 64},
                                  {"r24", 64},
                                  {"r25", 64},
                                  {"r26", 64},
                                  {"r27", 64},
                                  {"r28", 64},
                                  {"r29", 64},
                                  {"r30", 64},
                                  {"r31", 64},
                                  {"f14", 64},
                                  {"f15", 64},
                                  {"f16", 64},
                                  {"f17", 64},
                                  {"f18", 64},
                                  {"f19", 64},
                                  {"f20", 64},
                                  {"f21", 64},
                                  {"f22", 64},
                                  {"f23", 64},
                                  {"f24", 64},
                                  {"f25", 64},
                                  {"f26", 64},
                                  {"f27", 64},
                                  {"f28", 64},
                                  {"f29", 64},
                                  {"f30", 64},
                                  {"f31", 64},
                                  {"v20's first half", 64},
                                  {"v20's second half", 64},
                                  {"v21's first half", 64},
                                  {"v21's second half", 64},
                                  {"v22's first half", 64},
                                  {"v22's second half", 64},
                                  {"v23's first half", 64},
                                  {"v23's second half", 64},
                                  {"v24's first half", 64},
                                  {"v24's second half", 64},
                                  {"v25's first half", 64},
                                  {"v25's second half", 64},
                                  {"v26's first half", 64},
                                  {"v26's second half", 64},
                                  {"v27's first half", 64},
                                  {"v27's second half", 64},
                                  {"v28's first half", 64},
                                  {"v28's second half", 64},
                                  {"v29's first half", 64},
                                  {"v29's second half", 64},
                                  {"v30's first half", 64},
                                  {"v30's second half", 64},
                                  {"v31's first half", 64},
                                  {"v31's second half", 64},
                                  {"cr2 to cr4", 32}};

}  // namespace

// The order and count of `kept` fix the offsets in the assembly below. Its 61 entries take 8 bytes
// each: the patterns lie at 0 to 487, the values found after the call at 488 to 975, then r1
// before the call at 976 and after it at 984. So r15, entry 1, is loaded from 8 and stored at 488
// + 8 = 496; an entry added or moved shifts these offsets. The last entry's pattern is masked to
// cr2 to cr4 (0x00FFF000) and written back before the call, as the value after it is, so both
// slots hold those bits alone. False: no flags are stored here, unlike on x86.
const calling_convention platform_convention{kept, false};

// plughost_call_keeping(process, block, slots): the caller's registers saved in a frame of 544
// bytes (the header of 32 bytes with the TOC pointer's place, r14 to r31, f14 to f31, the slots'
// address, v20 to v31), the patterns loaded, the plug-in called through r12 and the count
// register as its global entry expects, the TOC pointer restored after.
__asm__(R"(
    .pushsection .text
    .globl plughost_call_keeping
    .type plughost_call_keeping, @function
    .p2align 4
plughost_call_keeping:
    mflr 0
    std 0, 16(1)
    mfcr 0
    stw 0, 8(1)
    stdu 1, -544(1)
    std 14, 32(1)
    std 15, 40(1)
    std 16, 48(1)
    std 17, 56(1)
    std 18, 64(1)
    std 19, 72(1)
    std 20, 80(1)
    std 21, 88(1)
    std 22, 96(1)
    std 23, 104(1)
    std 24, 112(1)
    std 25, 120(1)
    std 26, 128(1)
    std 27, 136(1)
    std 28, 144(1)
    std 29, 152(1)
    std 30, 160(1)
    std 31, 168(1)
    stfd 14, 176(1)
    stfd 15, 184(1)
    stfd 16, 192(1)
    stfd 17, 200(1)
    stfd 18, 208(1)
    stfd 19, 216(1)
    stfd 20, 224(1)
    stfd 21, 232(1)
    stfd 22, 240(1)
    stfd 23, 248(1)
    stfd 24, 256(1)
    stfd 25, 264(1)
    stfd 26, 272(1)
    stfd 27, 280(1)
    stfd 28, 288(1)
    stfd 29, 296(1)
    stfd 30, 304(1)
    stfd 31, 312(1)
    std 5, 320(1)
    li 0, 336
    stvx 20, 1, 0
    li 0, 352
    stvx 21, 1, 0
    li 0, 368
    stvx 22, 1, 0
    li 0, 384
    stvx 23, 1, 0
    li 0, 400
    stvx 24, 1, 0
    li 0, 416
    stvx 25, 1, 0
    li 0, 432
    stvx 26, 1, 0
    li 0, 448
    stvx 27, 1, 0
    li 0, 464
    stvx 28, 1, 0
    li 0, 480
    stvx 29, 1, 0
    li 0, 496
    stvx 30, 1, 0
    li 0, 512
    stvx 31, 1, 0
    std 2, 24(1)
    std 1, 976(5)
    mr 12, 3
    mr 3, 4
    ld 14, 0(5)
    ld 15, 8(5)
    ld 16, 16(5)
    ld 17, 24(5)
    ld 18, 32(5)
    ld 19, 40(5)
    ld 20, 48(5)
    ld 21, 56(5)
    ld 22, 64(5)
    ld 23, 72(5)
    ld 24, 80(5)
    ld 25, 88(5)
    ld 26, 96(5)
    ld 27, 104(5)
    ld 28, 112(5)
    ld 29, 120(5)
    ld 30, 128(5)
    ld 31, 136(5)
    lfd 14, 144(5)
    lfd 15, 152(5)
    lfd 16, 160(5)
    lfd 17, 168(5)
    lfd 18, 176(5)
    lfd 19, 184(5)
    lfd 20, 192(5)
    lfd 21, 200(5)
    lfd 22, 208(5)
    lfd 23, 216(5)
    lfd 24, 224(5)
    lfd 25, 232(5)
    lfd 26, 240(5)
    lfd 27, 248(5)
    lfd 28, 256(5)
    lfd 29, 264(5)
    lfd 30, 272(5)
    lfd 31, 280(5)
    li 0, 288
    lxvd2x 52, 5, 0
    li 0, 304
    lxvd2x 53, 5, 0
    li 0, 320
    lxvd2x 54, 5, 0
    li 0, 336
    lxvd2x 55, 5, 0
    li 0, 352
    lxvd2x 56, 5, 0
    li 0, 368
    lxvd2x 57, 5, 0
    li 0, 384
    lxvd2x 58, 5, 0
    li 0, 400
    lxvd2x 59, 5, 0
    li 0, 416
    lxvd2x 60, 5, 0
    li 0, 432
    lxvd2x 61, 5, 0
    li 0, 448
    lxvd2x 62, 5, 0
    li 0, 464
    lxvd2x 63, 5, 0
    ld 0, 480(5)
    rlwinm 0, 0, 0, 8, 19
    std 0, 480(5)
    mtcrf 0x38, 0
    mtctr 12
    bctrl
    ld 2, 24(1)
    ld 5, 320(1)
    std 1, 984(5)
    std 14, 488(5)
    std 15, 496(5)
    std 16, 504(5)
    std 17, 512(5)
    std 18, 520(5)
    std 19, 528(5)
    std 20, 536(5)
    std 21, 544(5)
    std 22, 552(5)
    std 23, 560(5)
    std 24, 568(5)
    std 25, 576(5)
    std 26, 584(5)
    std 27, 592(5)
    std 28, 600(5)
    std 29, 608(5)
    std 30, 616(5)
    std 31, 624(5)
    stfd 14, 632(5)
    stfd 15, 640(5)
    stfd 16, 648(5)
    stfd 17, 656(5)
    stfd 18, 664(5)
    stfd 19, 672(5)
    stfd 20, 680(5)
    stfd 21, 688(5)
    stfd 22, 696(5)
    stfd 23, 704(5)
    stfd 24, 712(5)
    stfd 25, 720(5)
    stfd 26, 728(5)
    stfd 27, 736(5)
    stfd 28, 744(5)
    stfd 29, 752(5)
    stfd 30, 760(5)
    stfd 31, 768(5)
    li 0, 776
    stxvd2x 52, 5, 0
    li 0, 792
    stxvd2x 53, 5, 0
    li 0, 808
    stxvd2x 54, 5, 0
    li 0, 824
    stxvd2x 55, 5, 0
    li 0, 840
    stxvd2x 56, 5, 0
    li 0, 856
    stxvd2x 57, 5, 0
    li 0, 872
    stxvd2x 58, 5, 0
    li 0, 888
    stxvd2x 59, 5, 0
    li 0, 904
    stxvd2x 60, 5, 0
    li 0, 920
    stxvd2x 61, 5, 0
    li 0, 936
    stxvd2x 62, 5, 0
    li 0, 952
    stxvd2x 63, 5, 0
    mfcr 0
    rlwinm 0, 0, 0, 8, 19
    std 0, 968(5)
    li 0, 336
    lvx 20, 1, 0
    li 0, 352
    lvx 21, 1, 0
    li 0, 368
    lvx 22, 1, 0
    li 0, 384
    lvx 23, 1, 0
    li 0, 400
    lvx 24, 1, 0
    li 0, 416
    lvx 25, 1, 0
    li 0, 432
    lvx 26, 1, 0
    li 0, 448
    lvx 27, 1, 0
    li 0, 464
    lvx 28, 1, 0
    li 0, 480
    lvx 29, 1, 0
    li 0, 496
    lvx 30, 1, 0
    li 0, 512
    lvx 31, 1, 0
    lfd 14, 176(1)
    lfd 15, 184(1)
    lfd 16, 192(1)
    lfd 17, 200(1)
    lfd 18, 208(1)
    lfd 19, 216(1)
    lfd 20, 224(1)
    lfd 21, 232(1)
    lfd 22, 240(1)
    lfd 23, 248(1)
    lfd 24, 256(1)
    lfd 25, 264(1)
    lfd 26, 272(1)
    lfd 27, 280(1)
    lfd 28, 288(1)
    lfd 29, 296(1)
    lfd 30, 304(1)
    lfd 31, 312(1)
    ld 14, 32(1)
    ld 15, 40(1)
    ld 16, 48(1)
    ld 17, 56(1)
    ld 18, 64(1)
    ld 19, 72(1)
    ld 20, 80(1)
    ld 21, 88(1)
    ld 22, 96(1)
    ld 23, 104(1)
    ld 24, 112(1)
    ld 25, 120(1)
    ld 26, 128(1)
    ld 27, 136(1)
    ld 28, 144(1)
    ld 29, 152(1)
    ld 30, 160(1)
    ld 31, 168(1)
    addi 1, 1, 544
    ld 0, 16(1)
    mtlr 0
    lwz 0, 8(1)
    mtcrf 0x38, 0
    blr
    .size plughost_call_keeping, . - plughost_call_keeping
    .popsection
)");
