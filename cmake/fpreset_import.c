/* SPDX-License-Identifier: MIT */
/* mingw-w64's import libraries of msvcr110.dll and msvcr120.dll give _fpreset as a function of
   the DLL, which the program's start-up code defines too (its own choice of the x87 settings, in
   libmingw32). fesetenv reaches _fpreset through the import's pointer, which would link the
   DLL's beside it: this pointer, to the start-up's own, answers it first, as msvcrt.dll's import
   library leaves it to. fesetenv(FE_DFL_ENV) so restores what the program started with. */
#include <_mingw.h>

void __cdecl _fpreset(void);
void(__cdecl *__MINGW_IMP_SYMBOL(_fpreset))(void) = _fpreset;
