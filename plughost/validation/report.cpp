// SPDX-License-Identifier: MIT
#include "validation/report.h"

#include "base/json_text.h"

namespace {

constexpr const char *result_words[] = {"pass", "fail", "not run"};

}  // namespace

std::string json_report(const std::vector<library_report> &reports) {
    std::string out = "[";
    for (std::size_t r = 0; r < reports.size(); ++r) {
        const library_report &report = reports[r];
        out += (r == 0 ? "\n" : ",\n") + std::string("  {\"library\": ") + json_text(report.path) +
               ", \"name\": " + json_text(report.name) + ", \"checks\": [";
        for (std::size_t f = 0; f < report.findings.size(); ++f) {
            const finding &each = report.findings[f];
            out += (f == 0 ? "\n" : ",\n") + std::string("    {\"name\": ") + json_text(each.title) +
                   ", \"result\": " + json_text(result_words[static_cast<int>(each.result)]) +
                   ", \"reason\": " + json_text(each.reason) +
                   (each.check.empty() ? std::string() : ", \"check\": " + json_text(each.check)) +
                   (each.scenario.empty() ? std::string() : ", \"scenario\": " + json_text(each.scenario)) + "}";
        }
        out += "\n  ], \"notes\": [";
        for (std::size_t n = 0; n < report.notes.size(); ++n) {
            out += (n == 0 ? "" : ", ") + json_text(report.notes[n]);
        }
        out += "]}";
    }
    return out + "\n]\n";
}

std::optional<std::vector<library_report>> reports_of_json(const std::string &text) {
    const auto document = json_document(text);
    if (!document || document->is != json_value::kind::array) {
        return std::nullopt;
    }
    std::vector<library_report> reports;
    for (const json_value &library : document->items) {
        const std::string *path = string_member(library, "library");
        const std::string *name = string_member(library, "name");
        const json_value *checks = library.member("checks");
        const json_value *notes = library.member("notes");
        if (path == nullptr || name == nullptr || checks == nullptr || checks->is != json_value::kind::array ||
            notes == nullptr || notes->is != json_value::kind::array) {
            return std::nullopt;
        }
        library_report &report = reports.emplace_back();
        report.path = *path;
        report.name = *name;
        for (const json_value &check : checks->items) {
            const std::string *title = string_member(check, "name");
            const std::string *result = string_member(check, "result");
            const std::string *reason = string_member(check, "reason");
            if (title == nullptr || result == nullptr || reason == nullptr || (*result == "pass") != reason->empty()) {
                return std::nullopt;
            }
            if (*result == "not run") {
                report.findings.push_back(finding::not_run(*title, *reason));
            } else if (*result == "pass" || *result == "fail") {
                report.findings.emplace_back(*title, *reason);
            } else {
                return std::nullopt;
            }
            if (const std::string *id = string_member(check, "check")) {
                report.findings.back().check = *id;
            }
            if (const std::string *failed = string_member(check, "scenario")) {
                report.findings.back().scenario = *failed;
            }
        }
        for (const json_value &note : notes->items) {
            if (note.is != json_value::kind::string) {
                return std::nullopt;
            }
            report.notes.push_back(note.text);
        }
    }
    return reports;
}
