// SPDX-License-Identifier: MIT
// What one check of a library found: it passed, it failed, or it did not run, and why. The file
// checks of modules/ and the behaviour checks of validation/ both report these.
#ifndef FINDING_H
#define FINDING_H

#include <string>
#include <utility>

enum class check_result { passed, failed, not_run };

struct finding {
    std::string title;  // what a PASS or FAIL line says
    check_result result = check_result::passed;
    std::string reason;    // why it failed or did not run; empty where it passed
    std::string check;     // the id of validate's check that made it (`--check ID`); empty for a file's own checks
    std::string scenario;  // the smallest scenario of the check that failed (`--scenario`), where it has them

    finding() = default;
    // Passed where `failure` is empty, else failed for that reason.
    finding(std::string check_title, std::string failure)
        : title(std::move(check_title)), result(failure.empty() ? check_result::passed : check_result::failed),
          reason(std::move(failure)) {}

    static finding not_run(std::string check_title, std::string why) {
        finding skipped(std::move(check_title), {});
        skipped.result = check_result::not_run;
        skipped.reason = std::move(why);
        return skipped;
    }
};

#endif
