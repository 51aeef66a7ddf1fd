// SPDX-License-Identifier: MIT
// A DLL calls the functions it imports through its import address table, filled by the loader.
#include "import_slots.h"

#include <windows.h>

std::vector<import_slot> import_slots(const plugin_library &library) {
    if (!library.loaded()) {
        return {};
    }
    auto *base = static_cast<unsigned char *>(library.native_handle());
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<import_slot> slots;
    if (imports.VirtualAddress == 0) {
        return slots;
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
            slots.push_back({reinterpret_cast<const char *>(by_name->Name), reinterpret_cast<void **>(&addresses->u1.Function)});
        }
    }
    return slots;
}

const void *module_of(const plugin_library &library) { return library.native_handle(); }

void repoint_slot(void **slot, void *target) {
    DWORD previous = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous);
    *slot = target;
}
