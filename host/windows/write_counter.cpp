// SPDX-License-Identifier: MIT
// A plug-in DLL calls fwrite through its import address table: while a counter lives, the
// table's entry for fwrite points at the stand-in below, which hands each write on to the
// runtime's own.
#include "write_counter.h"
#include "import_slots.h"

namespace {

using fwrite_function = std::size_t(__cdecl *)(const void *, std::size_t, std::size_t, FILE *);

fwrite_function original = nullptr;
void **patched_entry = nullptr;

std::size_t __cdecl counting_fwrite(const void *source, std::size_t element_size, std::size_t count, FILE *stream) {
    write_counter::before_write();
    const std::size_t returned =
        original(source, element_size, write_counter::elements_taken(stream, element_size, count), stream);
    write_counter::record({stream, static_cast<const unsigned char *>(source), element_size, count, returned});
    return returned;
}

}  // namespace

write_counter::write_counter(const plugin_library &library) {
    for (const import_slot &slot : import_slots(library)) {
        if (slot.function == "fwrite") {
            patched_entry = slot.address;
        }
    }
    if (patched_entry == nullptr) {
        return;
    }
    original = reinterpret_cast<fwrite_function>(*patched_entry);
    repoint_slot(patched_entry, reinterpret_cast<void *>(counting_fwrite));
    counting_ = true;
    active_ = this;
}

write_counter::~write_counter() {
    if (patched_entry != nullptr) {
        repoint_slot(patched_entry, reinterpret_cast<void *>(original));
        patched_entry = nullptr;
    }
    active_ = nullptr;
}
