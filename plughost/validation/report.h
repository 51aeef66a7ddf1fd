// SPDX-License-Identifier: MIT
// What validate found, library by library, and the JSON report of it: written by validate
// --format json, and read back by a validate that ran another platform's plughost (under Wine).
#ifndef REPORT_H
#define REPORT_H

#include <optional>
#include <string>
#include <vector>

#include "base/finding.h"

struct library_report {
    std::string path;
    std::string name;
    std::vector<finding> findings;
    std::vector<std::string> notes;
};

// [{"library": PATH, "name": NAME, "checks": [{"name": TITLE, "result": "pass"|"fail"|"not run",
// "reason": WHY, "check": ID}...], "notes": [TEXT...]}...], one library a line or more; every
// check of the library's kind is there, those that could not run with why; "check" is there for
// the behaviour checks, which --check ID runs alone.
std::string json_report(const std::vector<library_report> &reports);

// The reports of such a text; nothing where it is not one.
std::optional<std::vector<library_report>> reports_of_json(const std::string &text);

#endif
