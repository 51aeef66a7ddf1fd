/* SPDX-License-Identifier: MIT */
/* A palette plug-in that writes the right triplets in one block write, but takes the addresses
   of 266 functions of the C and maths libraries in each write, more than validate watches: it
   calls none of them, yet a host cannot tell which it might call. */
#include <ctype.h>
#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include "process_block.h"

typedef void (*any_function)(void);
static any_function volatile taken;

#define TAKE(function) taken = (any_function)&function;

/* One list, read more easily as rows than one statement a line. */
/* clang-format off */
static void take_addresses(void) {
    TAKE(acos) TAKE(acosf) TAKE(acosl) TAKE(acosh) TAKE(acoshf) TAKE(acoshl) TAKE(asin) TAKE(asinf)
    TAKE(asinl) TAKE(asinh) TAKE(asinhf) TAKE(asinhl) TAKE(atan) TAKE(atanf) TAKE(atanl) TAKE(atan2)
    TAKE(atan2f) TAKE(atan2l) TAKE(atanh) TAKE(atanhf) TAKE(atanhl) TAKE(cbrt) TAKE(cbrtf) TAKE(cbrtl)
    TAKE(ceil) TAKE(ceilf) TAKE(ceill) TAKE(copysign) TAKE(copysignf) TAKE(copysignl) TAKE(cos) TAKE(cosf)
    TAKE(cosl) TAKE(cosh) TAKE(coshf) TAKE(coshl) TAKE(erf) TAKE(erff) TAKE(erfl) TAKE(erfc) TAKE(erfcf)
    TAKE(erfcl) TAKE(exp) TAKE(expf) TAKE(expl) TAKE(exp2) TAKE(exp2f) TAKE(exp2l) TAKE(expm1) TAKE(expm1f)
    TAKE(expm1l) TAKE(fabs) TAKE(fabsf) TAKE(fabsl) TAKE(fdim) TAKE(fdimf) TAKE(fdiml) TAKE(floor)
    TAKE(floorf) TAKE(floorl) TAKE(fma) TAKE(fmaf) TAKE(fmal) TAKE(fmax) TAKE(fmaxf) TAKE(fmaxl) TAKE(fmin)
    TAKE(fminf) TAKE(fminl) TAKE(fmod) TAKE(fmodf) TAKE(fmodl) TAKE(frexp) TAKE(frexpf) TAKE(frexpl)
    TAKE(hypot) TAKE(hypotf) TAKE(hypotl) TAKE(ilogb) TAKE(ilogbf) TAKE(ilogbl) TAKE(ldexp) TAKE(ldexpf)
    TAKE(ldexpl) TAKE(lgamma) TAKE(lgammaf) TAKE(lgammal) TAKE(llrint) TAKE(llrintf) TAKE(llrintl)
    TAKE(llround) TAKE(llroundf) TAKE(llroundl) TAKE(log) TAKE(logf) TAKE(logl) TAKE(log10) TAKE(log10f)
    TAKE(log10l) TAKE(log1p) TAKE(log1pf) TAKE(log1pl) TAKE(log2) TAKE(log2f) TAKE(log2l) TAKE(logb)
    TAKE(logbf) TAKE(logbl) TAKE(lrint) TAKE(lrintf) TAKE(lrintl) TAKE(lround) TAKE(lroundf) TAKE(lroundl)
    TAKE(modf) TAKE(modff) TAKE(modfl) TAKE(nearbyint) TAKE(nearbyintf) TAKE(nearbyintl) TAKE(nextafter)
    TAKE(nextafterf) TAKE(nextafterl) TAKE(nexttoward) TAKE(nexttowardf) TAKE(nexttowardl) TAKE(remainder)
    TAKE(remainderf) TAKE(remainderl) TAKE(remquo) TAKE(remquof) TAKE(remquol) TAKE(rint) TAKE(rintf)
    TAKE(rintl) TAKE(round) TAKE(roundf) TAKE(roundl) TAKE(scalbln) TAKE(scalblnf) TAKE(scalblnl) TAKE(scalbn)
    TAKE(scalbnf) TAKE(scalbnl) TAKE(sin) TAKE(sinf) TAKE(sinl) TAKE(sinh) TAKE(sinhf) TAKE(sinhl) TAKE(sqrt)
    TAKE(sqrtf) TAKE(sqrtl) TAKE(tan) TAKE(tanf) TAKE(tanl) TAKE(tanh) TAKE(tanhf) TAKE(tanhl) TAKE(tgamma)
    TAKE(tgammaf) TAKE(tgammal) TAKE(trunc) TAKE(truncf) TAKE(truncl) TAKE(pow) TAKE(powf) TAKE(powl)
    TAKE(isalnum) TAKE(isalpha) TAKE(isblank) TAKE(iscntrl) TAKE(isdigit) TAKE(isgraph) TAKE(islower)
    TAKE(isprint) TAKE(ispunct) TAKE(isspace) TAKE(isupper) TAKE(isxdigit) TAKE(tolower) TAKE(toupper)
    TAKE(iswalnum) TAKE(iswalpha) TAKE(iswblank) TAKE(iswcntrl) TAKE(iswdigit) TAKE(iswgraph) TAKE(iswlower)
    TAKE(iswprint) TAKE(iswpunct) TAKE(iswspace) TAKE(iswupper) TAKE(iswxdigit) TAKE(towlower) TAKE(towupper)
    TAKE(abs) TAKE(labs) TAKE(llabs) TAKE(div) TAKE(ldiv) TAKE(lldiv) TAKE(atoi) TAKE(atol) TAKE(atoll)
    TAKE(strtol) TAKE(strtoll) TAKE(strtoul) TAKE(strtoull) TAKE(strtod) TAKE(strtof) TAKE(strtold)
    TAKE(qsort) TAKE(bsearch) TAKE(strcmp) TAKE(strncmp) TAKE(strchr) TAKE(strrchr) TAKE(strstr) TAKE(strspn)
    TAKE(strcspn) TAKE(strpbrk) TAKE(memchr) TAKE(wcscmp) TAKE(wcsncmp) TAKE(wcschr) TAKE(wcsrchr)
    TAKE(wcsstr) TAKE(wcsspn) TAKE(wcscspn) TAKE(wcspbrk) TAKE(wmemchr) TAKE(wmemcmp) TAKE(wcslen) TAKE(nan)
    TAKE(nanf) TAKE(nanl) TAKE(strtoimax) TAKE(strtoumax) TAKE(imaxabs) TAKE(imaxdiv) TAKE(wcstol)
    TAKE(wcstoll) TAKE(wcstoul) TAKE(wcstoull) TAKE(wcstod) TAKE(wcstof) TAKE(wcstold) TAKE(j0) TAKE(j0f)
    TAKE(j0l) TAKE(j1) TAKE(j1f) TAKE(j1l) TAKE(jn) TAKE(jnf) TAKE(jnl) TAKE(y0) TAKE(y0f) TAKE(y0l) TAKE(y1)
    TAKE(y1f) TAKE(y1l) TAKE(yn) TAKE(ynf) TAKE(ynl)
}
/* clang-format on */

static unsigned char staging[3 * 256];

PROCESS_EXPORT void PROCESS_CALL process(process_block *block) {
    size_t bytes;
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        strcpy(block->description, "Red:8 Green:8 Blue:8");
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = 3;
    } else if (block->command == CMD_WRITE_PALETTE) {
        take_addresses();
        bytes = 3 * (size_t)block->entry_count;
        memcpy(staging, block->data, bytes);
        block->error = fwrite(staging, 1, bytes, block->output) != bytes;
    }
}
