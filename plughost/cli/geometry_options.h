// SPDX-License-Identifier: MIT
// The four options that give a picture's geometry, as picture and render take them.
#ifndef GEOMETRY_OPTIONS_H
#define GEOMETRY_OPTIONS_H

#include "cli/arguments.h"
#include "plugin_client.h"

// --line-bytes, --line-gap, --rows and --planes, each 0 to 2147483647.
picture_geometry geometry_options(const arguments &args);

#endif
