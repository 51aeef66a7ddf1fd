/* SPDX-License-Identifier: MIT */
/* A stand-in for the stdio.h of the old Visual C++ compilers: a FILE, as their C library declares one. */
#ifndef STANDIN_STDIO_H
#define STANDIN_STDIO_H
#include <stddef.h>
struct _iobuf {
    char *_ptr;
    int _cnt;
    char *_base;
    int _flag;
    int _file;
    int _charbuf;
    int _bufsiz;
    char *_tmpfname;
};
typedef struct _iobuf FILE;
#endif
