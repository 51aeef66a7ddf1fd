// SPDX-License-Identifier: MIT
#include "modules/library_exports.h"

#include "modules/elf_image.h"
#include "modules/module_kind.h"
#include "modules/pe_image.h"
#include "system/input_file.h"

library_linkage linkage_of(const std::string &path, std::string &failure) {
    const std::vector<unsigned char> file = read_whole_input(path, module_read_limit, module_read_limit_text, "libraries");
    library_linkage linkage;
    if (looks_like_pe(file)) {
        linkage.windows = true;
        if (const std::optional<pe_image> image = read_pe_image(file, failure)) {
            for (const pe_export &each : image->exports) {
                linkage.exports.push_back(each.name.empty() ? "#" + std::to_string(each.ordinal) : each.name);
            }
            for (const pe_import &module : image->imports) {
                linkage.imports.insert(linkage.imports.end(), module.functions.begin(), module.functions.end());
            }
            linkage.thread_storage = image->thread_storage;
            linkage.thread_storage_bytes = image->thread_storage_bytes;
            linkage.bits = image->bits;
        }
        return linkage;
    }
    if (const std::optional<elf_image> image = read_elf_image(file, failure)) {
        linkage.exports = image->exports;
        linkage.imports = image->imports;
        linkage.thread_storage = image->thread_storage;
        linkage.init_entries = image->init_entries;
        linkage.fini_entries = image->fini_entries;
        linkage.preinit_entries = image->preinit_entries;
        linkage.load_resolver = image->load_resolver;
    }
    return linkage;
}
