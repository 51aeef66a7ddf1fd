#include "modules/library_exports.h"

#include "modules/elf_image.h"
#include "modules/module_kind.h"
#include "modules/pe_image.h"
#include "system/input_file.h"

std::vector<std::string> exported_symbols(const std::string &path, std::string &failure) {
    const std::vector<unsigned char> file = read_whole_input(path, module_read_limit, module_read_limit_text, "libraries");
    if (looks_like_pe(file)) {
        std::vector<std::string> names;
        if (const std::optional<pe_image> image = read_pe_image(file, failure)) {
            for (const pe_export &each : image->exports) {
                names.push_back(each.name.empty() ? "#" + std::to_string(each.ordinal) : each.name);
            }
        }
        return names;
    }
    const std::optional<elf_image> image = read_elf_image(file, failure);
    return image ? image->exports : std::vector<std::string>{};
}
