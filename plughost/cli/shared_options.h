// SPDX-License-Identifier: MIT
// The options that several commands take alike, parsed here and handed down as values.
#ifndef SHARED_OPTIONS_H
#define SHARED_OPTIONS_H

#include <string>
#include <vector>

#include "cli/arguments.h"

// The folders of --plugins (which may be given more than once), else of PLUGHOST_PLUGINS, else
// the plug-in folder beside the executable.
std::vector<std::string> plugin_directories(const arguments &args);

// The time limit of each child process of list and validate, as --timeout gives it: 0.01 to
// 3600 seconds, 5 unless named.
double child_timeout(const arguments &args);

// The time limit of each plug-in call of palette, picture and render: 0.01 to 86400 seconds, 60
// unless named.
double call_timeout(const arguments &args);

#endif
