// A plug-in DLL calls fwrite through its import address table: while a counter lives, the
// table's entry for fwrite points at the stand-in below, which hands each write on to the
// runtime's own.
#include <windows.h>

#include <cstring>

#include "write_counter.h"

namespace {

using fwrite_function = std::size_t(__cdecl *)(const void *, std::size_t, std::size_t, FILE *);

fwrite_function original = nullptr;
void **patched_entry = nullptr;

std::size_t __cdecl counting_fwrite(const void *source, std::size_t element_size, std::size_t count, FILE *stream) {
    write_counter::before_write();
    const std::size_t returned = original(source, element_size, count, stream);
    write_counter::record({stream, static_cast<const unsigned char *>(source), element_size, count, returned});
    return returned;
}

// The import address table's entry for a function imported by name, or null.
void **import_entry(HMODULE module, const char *function) {
    auto *base = reinterpret_cast<unsigned char *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) {
        return nullptr;
    }
    for (auto *module_import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         module_import->Name != 0; ++module_import) {
        const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(
            base + (module_import->OriginalFirstThunk != 0 ? module_import->OriginalFirstThunk : module_import->FirstThunk));
        auto *addresses = reinterpret_cast<IMAGE_THUNK_DATA *>(base + module_import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto *by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(by_name->Name), function) == 0) {
                return reinterpret_cast<void **>(&addresses->u1.Function);
            }
        }
    }
    return nullptr;
}

void set_entry(void **entry, void *value) {
    DWORD previous = 0;
    VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &previous);
    *entry = value;
    VirtualProtect(entry, sizeof *entry, previous, &previous);
}

}  // namespace

write_counter::write_counter(const plugin_library &library) {
    patched_entry = library.loaded() ? import_entry(static_cast<HMODULE>(library.native_handle()), "fwrite") : nullptr;
    if (patched_entry == nullptr) {
        return;
    }
    original = reinterpret_cast<fwrite_function>(*patched_entry);
    set_entry(patched_entry, reinterpret_cast<void *>(counting_fwrite));
    counting_ = true;
    active_ = this;
}

write_counter::~write_counter() {
    if (patched_entry != nullptr) {
        set_entry(patched_entry, reinterpret_cast<void *>(original));
        patched_entry = nullptr;
    }
    active_ = nullptr;
}
