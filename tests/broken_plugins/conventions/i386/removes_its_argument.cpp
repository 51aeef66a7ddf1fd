// SPDX-License-Identifier: MIT
// i386 (Linux): `process` hands its argument on to the plug-in's code and returns by `ret $4`.
__asm__(R"(
    .pushsection .text
    .globl process
    .type process, @function
process:
    push 4(%esp)
    call broken_serve
    add $4, %esp
    ret $4
    .size process, . - process
    .popsection
)");
