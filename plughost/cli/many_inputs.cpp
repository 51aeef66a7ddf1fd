// SPDX-License-Identifier: MIT
#include "cli/many_inputs.h"

#include "base/failure.h"
#include "batch/batch_run.h"

bool wants_many_inputs(const arguments &args, std::size_t one_run) {
    return args.value("--output-dir").has_value() || args.value("--jobs").has_value() || args.positional().size() > one_run;
}

int run_into_folder(const arguments &args, const std::string &command, const std::string &extension, const std::string &made) {
    const std::optional<std::string> folder = args.value("--output-dir");
    if (!folder) {
        fail_usage(command + ": " +
                   (args.positional().size() > 1 ? std::to_string(args.positional().size()) + " inputs need" : "--jobs needs") +
                   " --output-dir DIR for their outputs (or give one input and -o FILE)");
    }
    if (args.value("--output")) {
        fail_usage(command + ": -o names the output of one input; with --output-dir each output is named after its input");
    }
    if (args.positional().empty()) {
        fail_usage(command + ": --output-dir needs the input files");
    }
    batch_plan plan;
    plan.command = command;
    plan.jobs = jobs_into_folder(args.positional(), *folder, extension);
    plan.words = args.option_words({"--output-dir", "--jobs"});
    plan.workers = static_cast<unsigned>(args.integer("--jobs", 1, 1024, default_workers()));
    plan.made = made;
    plan.folder = *folder;
    return run_batch(plan);
}
