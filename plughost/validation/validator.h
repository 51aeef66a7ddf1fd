// SPDX-License-Identifier: MIT
// Validates plug-in libraries against the contract, one library at a time: first what its file
// shows (a shared library of which target, on Windows of which C runtime), then each contract
// check of its kind in a child process of its own, or under Wine for a Windows DLL elsewhere.
#ifndef VALIDATOR_H
#define VALIDATOR_H

#include <functional>
#include <optional>
#include <string>

#include "modules/module_kind.h"
#include "modules/windows_module_checks.h"
#include "validation/report.h"
#include "validation/scenarios.h"

struct validation_options {
    double timeout = 5;                           // each check's child, in seconds
    std::optional<std::string> host;              // a host program whose C runtime a DLL must share
    bool under_wine = false;                      // a Windows DLL's behaviour checks run under Wine
    std::optional<std::string> windows_plughost;  // the plughost.exe that runs them there
    bool verbose = false;                         // Wine's own messages shown
    std::optional<std::string> only_check;        // the id of the one check to run (--check)
    scenario_choice scenarios;                    // of the checks that take them (--seed, --scenarios, --scenario)
};

// What the caller hears as a library's report grows: each finding, and each note.
struct report_listener {
    std::function<void(const library_report &report, const finding &found)> found;
    std::function<void(const library_report &report, const std::string &note)> noted;
};

class validator {
public:
    // Reads the host program, if one is named (failing with one line where it cannot be read),
    // and what this plughost itself is.
    explicit validator(validation_options options);

    // The report of the library at `path`: a finding for every check of its kind, passed,
    // failed or not run.
    library_report validate(const std::string &path, const report_listener &listener) const;

private:
    validation_options options_;
    std::optional<host_program> host_;
    module_kind self_;
    std::optional<host_program> self_as_host_;
};

#endif
