// SPDX-License-Identifier: MIT
#include "batch/batch_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <system_error>

#include "base/failure.h"
#include "plugin_library.h"
#include "system/child_process.h"
#include "system/console.h"
#include "system/open_file.h"
#include "threads.h"

namespace {

// A file's run may take this long before it is ended: its plug-in calls have their own limits,
// and its reading and writing are bounded by the size limits; this is the backstop.
constexpr double seconds_a_file = 3600;

// What the runs report, shared by the workers: lines of failed files, and the progress line.
class batch_report {
public:
    batch_report(std::size_t total, bool on_terminal) : total_(total), on_terminal_(on_terminal) {}

    void started(const std::string &input) {
        const std::lock_guard<system_lock> hold(lock_);
        current_ = input;
        show_progress();
    }

    void finished(const batch_job &job, const child_outcome &outcome) {
        const std::lock_guard<system_lock> hold(lock_);
        ++done_;
        const bool succeeded = outcome.how == child_outcome::ending::exited && outcome.code == 0;
        if (!succeeded) {
            ++failed_;
        }
        std::string lines = outcome.errors;
        if (!succeeded && outcome.how != child_outcome::ending::exited) {
            lines += "plughost: " + job.input + ": its run " + outcome.why + "\n";
        } else if (!succeeded && lines.empty()) {
            lines = "plughost: " + job.input + ": its run ended with the status " + std::to_string(outcome.code) + "\n";
        }
        if (!lines.empty()) {
            clear_progress();
            std::cerr << lines << std::flush;
        }
        show_progress();
    }

    std::size_t failed() const { return failed_; }

    void close() {
        const std::lock_guard<system_lock> hold(lock_);
        clear_progress();
    }

private:
    void show_progress() {
        if (!on_terminal_) {
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f", seconds > 0 ? double(done_) / seconds : 0.0);
        std::string line = "[" + std::to_string(done_) + "/" + std::to_string(total_) + "] " + rate + " files/s  " + current_;
        // One line of a terminal of 80 columns: the file name's start gives way.
        constexpr std::size_t columns = 79;
        if (line.size() > columns) {
            line = line.substr(0, columns - 40) + "..." + line.substr(line.size() - 37);
        }
        clear_progress();
        std::cerr << line << std::flush;
        shown_ = line.size();
    }
    void clear_progress() {
        if (shown_ > 0) {
            std::cerr << '\r' << std::string(shown_, ' ') << '\r';
            shown_ = 0;
        }
    }

    system_lock lock_;
    const std::size_t total_;
    const bool on_terminal_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::size_t done_ = 0, failed_ = 0, shown_ = 0;
    std::string current_;
};

}  // namespace

std::vector<batch_job> jobs_into_folder(const std::vector<std::string> &inputs, const std::string &folder,
                                        const std::string &extension) {
    std::vector<batch_job> jobs;
    std::map<std::string, std::string> input_of;
    for (const std::string &input : inputs) {
        if (input == "-") {
            fail_usage("- (standard input) has no name for an output in --output-dir");
        }
        // Joined by a slash, which Windows takes too, so that the names read alike everywhere.
        const std::string name = folder + (utf8_path(folder).has_filename() ? "/" : "") +
                                 utf8_name(utf8_path(input).filename().replace_extension(utf8_path(extension)));
        const auto [earlier, fresh] = input_of.emplace(name, input);
        if (!fresh) {
            fail_usage(earlier->second + " and " + input + " would both be written to " + name);
        }
        jobs.push_back({input, name});
    }
    return jobs;
}

unsigned default_workers() { return processors_online(); }

int run_batch(const batch_plan &plan) {
    std::error_code why;
    const bool folder_there = std::filesystem::is_directory(utf8_path(plan.folder), why);
    if (!folder_there && !std::filesystem::create_directory(utf8_path(plan.folder), why)) {
        fail(plan.folder + ": cannot be made a folder for the outputs: " + why.message());
    }
    batch_report report(plan.jobs.size(), standard_error_is_terminal());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < plan.jobs.size(); k = next++) {
            const batch_job &job = plan.jobs[k];
            report.started(job.input);
            // The input after "--", so that a file whose name starts with - stays a file.
            std::vector<std::string> words = {plan.command, "-o", job.output};
            words.insert(words.end(), plan.words.begin(), plan.words.end());
            words.insert(words.end(), {"--", job.input});
            report.finished(job, run_program(executable_path(), words, seconds_a_file));
        }
    };
    std::vector<system_thread> workers;
    const auto count = static_cast<unsigned>(std::min<std::size_t>(std::max(1u, plan.workers), plan.jobs.size()));
    for (unsigned k = 1; k < count; ++k) {
        workers.emplace_back(work);
    }
    work();
    for (system_thread &each : workers) {
        each.join();
    }
    report.close();
    const std::size_t succeeded = plan.jobs.size() - report.failed();
    // A run that made nothing leaves no folder behind either (a failed run leaves no file in it).
    if (succeeded == 0 && !folder_there) {
        std::filesystem::remove(utf8_path(plan.folder), why);
    }
    std::cerr << "plughost: " << plan.command << ": " << succeeded << " of " << plan.jobs.size() << " " << plan.made << " into "
              << plan.folder << (report.failed() > 0 ? ", " + std::to_string(report.failed()) + " failed" : "") << "\n";
    return report.failed() > 0 ? exit_failure : 0;
}
