/* SPDX-License-Identifier: MIT */
/* A host of one C runtime in a few lines: it loads each plug-in, has it describe itself and
   write a palette or a picture to a stream that this program's runtime opened, and reads the
   stream back. Built against each Windows runtime, it shows that the plug-ins write to that
   runtime's streams.
     runtime_smoke PLUGIN_DIRECTORY */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "process_block.h"

struct palette_case {
    const char *name;
    const char *description;
    int entry_size;
    unsigned char source[8];
    unsigned char triplets[6];
};

static const struct palette_case palettes[] = {
    {"colormap_alpha32",
     "Alpha:8 Red:8 Green:8 Blue:8",
     4,
     {0x80, 0x11, 0x22, 0x33, 0x00, 0xFF, 0x01, 0x7F},
     {0x11, 0x22, 0x33, 0xFF, 0x01, 0x7F}},
    {"colormap_word12", "Red:4 Green:4 Blue:4", 2, {0x0A, 0xBC, 0x12, 0x34}, {0xA0, 0xB0, 0xC0, 0x20, 0x30, 0x40}},
    {"colormap_triple24", "Red:8 Green:8 Blue:8", 3, {1, 2, 3, 0xFD, 0xFE, 0xFF}, {1, 2, 3, 0xFD, 0xFE, 0xFF}},
    {"colormap_word9", "Red:3 Green:3 Blue:3", 2, {0x02, 0x46, 0x01, 0x23}, {72, 145, 218, 36, 72, 109}},
};

static int failures = 0;

static void fail(const char *plugin, const char *what) {
    printf("FAIL %s: %s\n", plugin, what);
    ++failures;
}

static process_function load(const char *directory, const char *name) {
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\%s.dll", directory, name);
    HMODULE module = LoadLibraryA(path);
    process_function process = module != NULL ? (process_function)(void (*)(void))GetProcAddress(module, "process") : NULL;
    if (process == NULL) {
        fail(name, "does not load or exports no process");
    }
    return process;
}

static void expect_description(const char *name, process_function process, const char *text) {
    process_block block;
    memset(&block, 0, sizeof block);
    block.command = CMD_DESCRIBE;
    process(&block);
    if (strcmp(block.description, text) != 0) {
        fail(name, "wrong description");
    }
}

/* Has `block` write to a new stream of this runtime and compares what reached the stream. */
static void expect_written(const char *name, process_function process, process_block *block, const unsigned char *expected,
                           size_t length) {
    unsigned char written[64];
    FILE *stream = tmpfile();
    if (stream == NULL) {
        fail(name, "no temporary stream");
        return;
    }
    block->output = stream;
    block->error = 1;
    process(block);
    const long size = ftell(stream);
    rewind(stream);
    const size_t read = fread(written, 1, sizeof written, stream);
    fclose(stream);
    if (block->error != 0 || size != (long)length || read != length || memcmp(written, expected, length) != 0) {
        fail(name, "the stream did not get the expected bytes");
    }
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: runtime_smoke PLUGIN_DIRECTORY\n");
        return 2;
    }
    for (size_t i = 0; i < sizeof palettes / sizeof palettes[0]; ++i) {
        const struct palette_case *palette = &palettes[i];
        const process_function process = load(argv[1], palette->name);
        if (process == NULL) {
            continue;
        }
        expect_description(palette->name, process, palette->description);
        process_block block;
        memset(&block, 0, sizeof block);
        block.command = CMD_WRITE_PALETTE;
        block.data = palette->source;
        block.entry_count = 2;
        expect_written(palette->name, process, &block, palette->triplets, sizeof palette->triplets);
    }
    const process_function picture = load(argv[1], "image_planerows");
    if (picture != NULL) {
        expect_description("image_planerows", picture, "Interleaved planar picture");
        /* 2 rows of 3 planes of 4-byte lines, each followed by 2 gap bytes. */
        unsigned char source[36];
        unsigned char lines[24];
        for (int at = 0, kept = 0; at < 36; ++at) {
            source[at] = (unsigned char)(at * 7 + 1);
            if (at % 6 < 4) {
                lines[kept++] = source[at];
            }
        }
        process_block block;
        memset(&block, 0, sizeof block);
        block.command = CMD_WRITE_PICTURE;
        block.data = source;
        block.line_bytes = 4;
        block.line_gap = 2;
        block.rows = 2;
        block.planes = 3;
        expect_written("image_planerows", picture, &block, lines, sizeof lines);
    }
    printf("%s: %d checks failed\n", failures == 0 ? "ok" : "FAILED", failures);
    return failures == 0 ? 0 : 1;
}
