// SPDX-License-Identifier: MIT
// The program exports fwrite (write_counter_exports.list), so a plug-in loaded into it writes
// through the stand-in below, which hands each write on to the C library's own.
#include <dlfcn.h>

#include <cstdlib>

#include "write_counter.h"

namespace {

using fwrite_function = std::size_t (*)(const void *, std::size_t, std::size_t, FILE *);

fwrite_function library_fwrite() {
    static const auto next = reinterpret_cast<fwrite_function>(dlsym(RTLD_NEXT, "fwrite"));
    if (next == nullptr) {
        std::abort();
    }
    return next;
}

}  // namespace

write_counter::write_counter(const plugin_library &) : counting_(true) { active_ = this; }

write_counter::~write_counter() { active_ = nullptr; }

extern "C" std::size_t fwrite(const void *source, std::size_t element_size, std::size_t count, FILE *stream) {
    write_counter::before_write();
    const std::size_t returned =
        library_fwrite()(source, element_size, write_counter::elements_taken(stream, element_size, count), stream);
    write_counter::record({stream, static_cast<const unsigned char *>(source), element_size, count, returned});
    return returned;
}
