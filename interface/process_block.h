/* SPDX-License-Identifier: MIT */
/*
 * process_block.h - the whole contract between a host and a palette or picture plug-in.
 *
 * A plug-in is a shared library that exports one C function, `process`. The host fills a
 * `process_block`, sets `command`, calls `process(&block)` and, after the return, reads the
 * command's result field and `error` from the same record. Nothing else passes between them.
 *
 * LAYOUT. Frozen: the fields, their widths and their order never change (a host may test
 * PROCESS_BLOCK_VERSION). With 4-byte addresses, the reference target, the record has 312
 * bytes at the offsets in the comments below; with 8-byte addresses the same fields fall on
 * their natural alignment (328 bytes). Both are checked at compile time at the end of this file.
 * No plug-in reads or writes host_private1, host_private2 or any byte behind `error`.
 *
 * A CALL. `process` first stores 0 in `error`, then compares the whole 32-bit `command` with the
 * codes its plug-in answers (palette plug-ins 0, 1, 2; picture plug-ins 0, 3, 4). Any other code
 * changes nothing but `error`: the result field keeps its old value, which is how a host tells.
 * A call is synchronous and complete: every write is done when it returns, it keeps no pointer
 * to the record, the source or the stream, and no call depends on an earlier one. `error` is 1
 * only after a short write (an fwrite that returns less than its count, by any part, which is
 * never tried again), and tells about the last call alone.
 *
 * COMMANDS      the caller sets (besides command)        the plug-in leaves
 *   CMD_DESCRIBE      -                                   its text and one zero byte at the
 *                                                         start of `description` (at most
 *                                                         PROCESS_DESCRIPTION_LIMIT bytes, 29);
 *                                                         the bytes behind it as they were
 *   CMD_ENTRY_SIZE    -                                   `entry_size`: source bytes an entry
 *   CMD_WRITE_PALETTE entry_count, 0 to 256; data, entry_count * entry_size readable bytes;
 *                     output                              3 * entry_count bytes of red, green,
 *                                                         blue in one fwrite of elements of 1
 *                                                         byte: fwrite(rgb, 1, 3 * entry_count,
 *                                                         output), also for 0 entries; error 1
 *                                                         if short
 *   CMD_PICTURE_SIZE  line_bytes, line_gap (not negative), rows, planes, with
 *                     (line_gap + line_bytes) * rows * planes within int32
 *                                                         `picture_size`: that product, the source
 *                                                         span including the gap after every line
 *   CMD_WRITE_PICTURE the same four, data (picture_size readable bytes), output
 *                                                         rows * planes lines of line_bytes in
 *                                                         source order, one fwrite a line of
 *                                                         elements of 1 byte: fwrite(line, 1,
 *                                                         line_bytes, output), also for 0 bytes;
 *                                                         the gaps left out; at the first short
 *                                                         write error 1 and no further line
 * A plug-in may rely on the caller keeping to these limits and test nothing itself.
 *
 * OWNERSHIP. The record, the source bytes and the stream are the host's, valid for the call.
 * A plug-in only reads `data` and only fwrite()s to `output`: it never opens, positions,
 * flushes or closes the stream, and allocates nothing. Loading and unloading run nothing of the
 * plug-in's own: it is ready for any command as soon as it is loaded.
 *
 * THREADS. `process` may be called from any thread. The host serialises calls that share a
 * record, calls that write to one stream, and calls into one palette plug-in (it decodes into
 * one static staging area of 768 bytes). Picture calls with their own records and streams, and
 * calls into different libraries, may run at the same time.
 *
 * THE STREAM. `output` must be a FILE of the very C runtime whose fwrite the plug-in calls.
 * On Windows every runtime DLL (msvcrt.dll, msvcr70 to msvcr120.dll, ucrtbase.dll) has FILEs
 * of its own: a plug-in built for another runtime than the host's hangs or loses the write, so
 * a host takes the build of its own runtime (`plughost validate --host HOST.exe PLUGIN.dll`
 * tells), and a host with a statically linked runtime can use no plug-in.
 *
 * BEYOND THE LIMITS. This project's plug-ins stay safe where a caller breaks them; other
 * plug-ins need not, and a host must not rely on it: a palette entry_count above 256 writes 256
 * entries and sets error 1, a negative one writes nothing and sets error 1; a picture with a
 * negative line_bytes or line_gap, or a span beyond 2147483647 bytes, is not written and sets
 * error 1; the size query saturates at INT32_MAX or INT32_MIN by its sign beyond int32; a null
 * record is ignored; a null `output` takes no bytes, and a null `data` where bytes are due
 * writes nothing, both with error 1 where bytes were due.
 *
 * WRITING A PLUG-IN. Define
 *     PROCESS_EXPORT void PROCESS_CALL process(process_block *block) { ... }
 * and build a shared library that exports nothing else; PROCESS_EXPORT exports it (on Windows
 * by name, and as the only export, at ordinal 1). The CMake package's add_process_plugin()
 * builds one by the rules of this project's own.
 */
#ifndef PROCESS_BLOCK_H
#define PROCESS_BLOCK_H

#include <stddef.h>
#include <stdio.h>

/* The exact-width integer of the record: from <stdint.h> where the compiler has it, else the
   compiler's own, for Visual C++ before 2010 (6.0 to 2008), whose C library has no <stdint.h>.
   This is the one place that chooses. */
#if defined(_MSC_VER) && _MSC_VER < 1600
typedef __int32 process_int32;
#else
#include <stdint.h>
typedef int32_t process_int32;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The platform's default for plain exported functions: the caller passes the one argument on
   the stack and removes it after the return. */
#if defined(_WIN32) && !defined(_WIN64)
#define PROCESS_CALL __cdecl
#else
#define PROCESS_CALL
#endif

enum process_command {
    CMD_DESCRIBE = 0,      /* all plug-ins: text into `description` */
    CMD_ENTRY_SIZE = 1,    /* palette plug-ins: bytes per entry into `entry_size` */
    CMD_WRITE_PALETTE = 2, /* palette plug-ins: `entry_count` entries from `data` to `output` */
    CMD_PICTURE_SIZE = 3,  /* picture plug-in: source bytes of the geometry into `picture_size` */
    CMD_WRITE_PICTURE = 4  /* picture plug-in: the lines from `data` to `output`, gaps left out */
};

/* The version of the layout below; it stays 1 as long as the layout is frozen. */
#define PROCESS_BLOCK_VERSION 1

/* `description` has room for 261 bytes; a plug-in writes at most 29 of them, the zero byte
 * included, so a host may show the text in a field of 28 characters. */
enum { PROCESS_DESCRIPTION_CAPACITY = 261, PROCESS_DESCRIPTION_LIMIT = 29 };

/* Each field: its offset with 4-byte addresses, who writes it, what it means. */
typedef struct process_block {
    process_int32 command;                          /*   0 host: the code of the command to carry out */
    const unsigned char *data;                      /*   4 host: the source bytes, only read by the plug-in */
    unsigned char host_private1[3];                 /*   8 host's own: never read or written by a plug-in */
    char description[PROCESS_DESCRIPTION_CAPACITY]; /* 11 plug-in, CMD_DESCRIBE: zero-ended text */
    FILE *output;                                   /* 272 host: the stream to write to, open for writing */
    process_int32 line_bytes;                       /* 276 host: bytes in one picture line */
    unsigned char host_private2[4];                 /* 280 host's own: never read or written by a plug-in */
    process_int32 rows;                             /* 284 host: rows of the picture */
    process_int32 planes;                           /* 288 host: lines (bitplanes) in each row */
    process_int32 picture_size;                     /* 292 plug-in, CMD_PICTURE_SIZE: source bytes of the picture */
    process_int32 entry_size;                       /* 296 plug-in, CMD_ENTRY_SIZE: source bytes of one entry */
    process_int32 entry_count;                      /* 300 host: palette entries to write, 0 to 256 */
    process_int32 line_gap;                         /* 304 host: source bytes after each picture line */
    process_int32 error;                            /* 308 plug-in, every call: 0, or 1 after a short write */
} process_block;

typedef void(PROCESS_CALL *process_function)(process_block *block);

#if defined(_WIN32)
#define PROCESS_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define PROCESS_EXPORT __attribute__((visibility("default")))
#else
#define PROCESS_EXPORT
#endif

/* Each plug-in library exports exactly this symbol, and nothing else. */
PROCESS_EXPORT void PROCESS_CALL process(process_block *block);

#ifdef __cplusplus
}
#endif

/* The layout checks, in a form that every C and C++ compiler takes: an array of a negative size,
   whose name says what moved, where a check fails. */
#define PROCESS_LAYOUT_CHECK(condition, name) typedef char name[(condition) ? 1 : -1]
#define PROCESS_FIELD_AT(field, at32, at64)                                                                         \
    PROCESS_LAYOUT_CHECK(offsetof(process_block, field) == (sizeof(void *) == 4 ? (size_t)(at32) : (size_t)(at64)), \
                         process_block_##field##_is_not_at_its_fixed_offset)

PROCESS_LAYOUT_CHECK(sizeof(void *) == 4 || sizeof(void *) == 8, process_block_is_laid_out_for_4_or_8_byte_addresses_only);
PROCESS_LAYOUT_CHECK(sizeof(process_block) == (sizeof(void *) == 4 ? 312u : 328u), process_block_does_not_have_its_fixed_size);
PROCESS_FIELD_AT(command, 0, 0);
PROCESS_FIELD_AT(data, 4, 8);
PROCESS_FIELD_AT(host_private1, 8, 16);
PROCESS_FIELD_AT(description, 11, 19);
PROCESS_FIELD_AT(output, 272, 280);
PROCESS_FIELD_AT(line_bytes, 276, 288);
PROCESS_FIELD_AT(host_private2, 280, 292);
PROCESS_FIELD_AT(rows, 284, 296);
PROCESS_FIELD_AT(planes, 288, 300);
PROCESS_FIELD_AT(picture_size, 292, 304);
PROCESS_FIELD_AT(entry_size, 296, 308);
PROCESS_FIELD_AT(entry_count, 300, 312);
PROCESS_FIELD_AT(line_gap, 304, 316);
PROCESS_FIELD_AT(error, 308, 320);

#undef PROCESS_FIELD_AT
#undef PROCESS_LAYOUT_CHECK

#endif
