#include "modules/library_exports.h"
#include "modules/module_kind.h"
#include "modules/pe_image.h"
#include "system/input_file.h"

std::vector<std::string> exported_symbols(const std::string &path, std::string &failure) {
    const std::optional<pe_image> image = read_pe_image(read_whole_input(path, module_read_limit, module_read_limit_text, "modules"), failure);
    std::vector<std::string> names;
    if (image) {
        for (const pe_export &each : image->exports) {
            names.push_back(each.name.empty() ? "#" + std::to_string(each.ordinal) : each.name);
        }
    }
    return names;
}
