// The behaviour checks of a Windows plug-in DLL on a machine that runs Windows programs under
// Wine: the Windows plughost.exe of the DLL's bitness and C runtime validates it there, and its
// lines become this validator's own.
#ifndef WINE_VALIDATION_H
#define WINE_VALIDATION_H

#include <optional>
#include <string>
#include <vector>

struct wine_validation {
    std::vector<std::string> lines;  // its PASS, FAIL and note lines, as it printed them
    int passed = 0;
    int failed = 0;
};

// Runs `plughost.exe validate OPTIONS DLL` under wine. The plughost.exe is `windows_plughost`,
// or the one in the bin folder beside the DLL's folder, as in a build tree or an install; it
// must be of the DLL's bitness and runtime. Fails with one line where something is missing.
wine_validation validate_under_wine(const std::string &dll, const std::optional<std::string> &windows_plughost,
                                    const std::vector<std::string> &options, double timeout_seconds);

#endif
