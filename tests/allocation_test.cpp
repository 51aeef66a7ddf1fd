// SPDX-License-Identifier: MIT
// The plug-ins allocate nothing while they serve calls. The executable stands in for the C
// library's allocation functions, and the plug-ins bind to them when they are loaded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "known_plugins.h"
#include "loaded_plugin.h"
#include "record_image.h"
#include "spread_bytes.h"
#include "test_streams.h"

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *block);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void note_allocation() {
    if (counting) {
        ++allocations;
    }
}

}  // namespace

extern "C" void *malloc(std::size_t size) {
    note_allocation();
    return __libc_malloc(size);
}
extern "C" void *calloc(std::size_t count, std::size_t size) {
    note_allocation();
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *block, std::size_t size) {
    note_allocation();
    return __libc_realloc(block, size);
}
extern "C" void *memalign(std::size_t alignment, std::size_t size) {
    note_allocation();
    return __libc_memalign(alignment, size);
}
extern "C" void free(void *block) { __libc_free(block); }

namespace {

namespace at = record_layout;

TEST(allocation, the_counter_sees_an_allocation) {
    allocations = 0;
    counting = true;
    void *(*volatile allocate)(std::size_t) = std::malloc;
    void *block = allocate(16);
    counting = false;
    std::free(block);
    EXPECT_EQ(allocations, 1);
}

TEST(allocation, no_command_of_any_plugin_allocates) {
    const std::vector<unsigned char> source = spread_bytes(4096);
    for (const known_plugin &known : known_plugins) {
        SCOPED_TRACE(known.name);
        loaded_plugin plugin(known.name);
        ASSERT_TRUE(plugin.ready());
        captured_stream out;
        // The stream's own buffer is made by its first write, before counting starts.
        std::fputc(0, out.stream());
        allocations = 0;
        counting = true;
        for (const std::int32_t command : {0, 1, 2, 3, 4, 5}) {
            record_image record;
            record.set(at::command, command);
            record.set_pointer(at::data, source.data());
            record.set_pointer(at::output, out.stream());
            record.set(at::entry_count, 256);
            record.set(at::line_bytes, 40);
            record.set(at::line_gap, 2);
            record.set(at::rows, 16);
            record.set(at::planes, 5);
            plugin.call(record);
            EXPECT_EQ(record.get(at::error), 0) << "command " << command;
        }
        counting = false;
        EXPECT_EQ(allocations, 0);
    }
}

}  // namespace
