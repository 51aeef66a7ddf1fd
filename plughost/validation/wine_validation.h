// SPDX-License-Identifier: MIT
// The behaviour checks of a Windows plug-in DLL on a machine that runs Windows programs under
// Wine: the Windows plughost.exe of the DLL's bitness and C runtime validates it there, and the
// findings of its JSON report become this validator's own.
#ifndef WINE_VALIDATION_H
#define WINE_VALIDATION_H

#include <optional>
#include <string>
#include <vector>

#include "validation/report.h"

// Runs `plughost.exe validate --format json OPTIONS DLL` under wine. The plughost.exe is
// `windows_plughost`, or the one in the bin folder beside the DLL's folder, as in a build tree or
// an install; it must be of the DLL's bitness and runtime. Fails with one line where something is
// missing; a run that ends without a report is one failed finding. Where WINEPREFIX is not set,
// Wine runs in a prefix of this program's own in the user's cache folder. Wine's messages are
// shown only when `verbose`.
library_report validate_under_wine(const std::string &dll, const std::optional<std::string> &windows_plughost,
                                   const std::vector<std::string> &options, double timeout_seconds, bool verbose);

#endif
