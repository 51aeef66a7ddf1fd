/* SPDX-License-Identifier: MIT */
/* A stand-in for the stddef.h of the old Visual C++ compilers: what the contract header takes from it. */
#ifndef STANDIN_STDDEF_H
#define STANDIN_STDDEF_H
#ifdef _WIN64
typedef unsigned __int64 size_t;
#else
typedef unsigned int size_t;
#endif
/* Those compilers' own macro, ((size_t)&(((s *)0)->m)), is a constant to them; Clang folds it only
   as an extension, so the stand-in takes Clang's builtin, which gives the same number. */
#define offsetof(s, m) __builtin_offsetof(s, m)
#define NULL 0
#endif
