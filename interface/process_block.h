/*
 * The plug-in contract: the exchange record, the command codes and the one
 * exported entry point. A host fills the record, sets `command`, calls
 * `process` and reads the result field of that command and `error` back.
 *
 * Layout with 4-byte addresses (the plug-ins' reference target, 312 bytes):
 *   command 0, data 4, host_private1 8, description 11, output 272,
 *   line_bytes 276, host_private2 280, rows 284, planes 288,
 *   picture_size 292, entry_size 296, entry_count 300, line_gap 304,
 *   error 308.
 * Layout with 8-byte addresses (same order and integer widths, natural
 * alignment, 328 bytes):
 *   command 0, data 8, host_private1 16, description 19, output 280,
 *   line_bytes 288, host_private2 292, rows 296, planes 300,
 *   picture_size 304, entry_size 308, entry_count 312, line_gap 316,
 *   error 320.
 * Both layouts are checked at compile time below.
 */
#ifndef PROCESS_BLOCK_H
#define PROCESS_BLOCK_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The host's stack passes the one argument and removes it after the return. */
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

enum { PROCESS_DESCRIPTION_CAPACITY = 261 };

typedef struct process_block {
    int32_t command;                 /* host writes: code of the command to carry out */
    const unsigned char *data;       /* host writes: source bytes, only read by the plug-in */
    unsigned char host_private1[3];  /* host's own: never read or written by a plug-in */
    char description[PROCESS_DESCRIPTION_CAPACITY]; /* plug-in writes (CMD_DESCRIBE): zero-ended text */
    FILE *output;                    /* host writes: stream open for writing */
    int32_t line_bytes;              /* host writes: bytes in one picture line */
    unsigned char host_private2[4];  /* host's own: never read or written by a plug-in */
    int32_t rows;                    /* host writes: rows of the picture */
    int32_t planes;                  /* host writes: lines (bitplanes) in each row */
    int32_t picture_size;            /* plug-in writes (CMD_PICTURE_SIZE): source bytes of the picture */
    int32_t entry_size;              /* plug-in writes (CMD_ENTRY_SIZE): source bytes of one entry */
    int32_t entry_count;             /* host writes: palette entries to write, 0 to 256 */
    int32_t line_gap;                /* host writes: source bytes after each picture line */
    int32_t error;                   /* plug-in writes, every call: 0, or 1 after a short write */
} process_block;

typedef void(PROCESS_CALL *process_function)(process_block *block);

#if defined(_WIN32)
#define PROCESS_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define PROCESS_EXPORT __attribute__((visibility("default")))
#else
#define PROCESS_EXPORT
#endif

/* Each plug-in library exports exactly this symbol. */
PROCESS_EXPORT void PROCESS_CALL process(process_block *block);

#ifdef __cplusplus
}
#define PROCESS_LAYOUT_CHECK(condition, what) static_assert(condition, what)
#else
#define PROCESS_LAYOUT_CHECK(condition, what) _Static_assert(condition, what)
#endif

#define PROCESS_FIELD_AT(field, at32, at64)                                         \
    PROCESS_LAYOUT_CHECK(offsetof(process_block, field) ==                          \
                             (sizeof(void *) == 4 ? (size_t)(at32) : (size_t)(at64)), \
                         "process_block." #field " is not at its fixed offset")

PROCESS_LAYOUT_CHECK(sizeof(void *) == 4 || sizeof(void *) == 8,
                     "process_block is laid out for 4- or 8-byte addresses only");
PROCESS_LAYOUT_CHECK(sizeof(process_block) == (sizeof(void *) == 4 ? 312u : 328u),
                     "process_block does not have its fixed size");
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
