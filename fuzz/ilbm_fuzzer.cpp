// Any bytes as an IFF ILBM file: the reader refuses them with a reason or reads a picture whose
// body holds exactly its lines, and never reads outside them (AddressSanitizer watches the
// copy, which has no byte to spare).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pictures/ilbm_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<unsigned char> file(data, data + size);
    std::string failure;
    const std::optional<ilbm_picture> picture = read_ilbm(file, failure);
    if (!picture) {
        if (failure.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    const std::size_t lines = std::size_t{picture->height} * static_cast<std::size_t>(picture->planes + (picture->mask_plane ? 1 : 0));
    if (picture->planes < 1 || picture->planes > 8 || picture->width == 0 || picture->body.size() != lines * picture->line_bytes ||
        picture->colour_map.size() % 3 != 0) {
        std::abort();
    }
    return 0;
}
