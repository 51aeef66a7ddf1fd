// SPDX-License-Identifier: MIT
#include "cli/shared_options.h"

#include "plugins/plugin_catalog.h"

std::vector<std::string> plugin_directories(const arguments &args) { return plugin_directories(args.values("--plugins")); }

double child_timeout(const arguments &args) { return args.seconds("--timeout", 0.01, 3600, 5); }

double call_timeout(const arguments &args) { return args.seconds("--timeout", 0.01, 86400, 60); }
