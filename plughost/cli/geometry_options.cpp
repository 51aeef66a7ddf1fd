// SPDX-License-Identifier: MIT
#include "cli/geometry_options.h"

#include <cstdint>

picture_geometry geometry_options(const arguments &args) {
    const auto field = [&args](const char *name) { return static_cast<std::int32_t>(args.integer(name, 0, INT32_MAX)); };
    return {field("--line-bytes"), field("--line-gap"), field("--rows"), field("--planes")};
}
