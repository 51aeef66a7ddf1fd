#include "write_probe.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

write_probe *active_probe = nullptr;

using fwrite_function = std::size_t (*)(const void *, std::size_t, std::size_t, FILE *);

fwrite_function library_fwrite() {
    static const auto next = reinterpret_cast<fwrite_function>(dlsym(RTLD_NEXT, "fwrite"));
    if (next == nullptr) {
        std::abort();
    }
    return next;
}

}  // namespace

bool write_probe::available() { return true; }

write_probe::write_probe(FILE *watched) : watched_(watched) { active_probe = this; }

write_probe::~write_probe() { active_probe = nullptr; }

void write_probe::record(FILE *stream, const block_write &write) {
    if (active_probe != nullptr && stream == active_probe->watched_) {
        active_probe->writes_.push_back(write);
    }
}

extern "C" std::size_t fwrite(const void *source, std::size_t element_size, std::size_t count, FILE *stream) {
    const std::size_t returned = library_fwrite()(source, element_size, count, stream);
    write_probe::record(stream, {static_cast<const unsigned char *>(source), element_size, count, returned});
    return returned;
}
