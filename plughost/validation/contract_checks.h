// SPDX-License-Identifier: MIT
// The checks of a plug-in library against the contract, one table from which validate runs
// them, names them in its help and counts them. Each check that runs the plug-in's code runs in a
// process of its own.
#ifndef CONTRACT_CHECKS_H
#define CONTRACT_CHECKS_H

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "guarded_record.h"
#include "known_plugins.h"
#include "modules/library_exports.h"
#include "process_block.h"
#include "validation/scenarios.h"
#include "write_counter.h"

struct subject {
    std::string path;
    std::string name;
    std::optional<plugin_kind> kind;
    const known_plugin *known;              // this project's own plug-in of that name, if any
    write_counter *writes = nullptr;        // in the child: the library's block writes, where they are counted
    FILE *refusing_stream = nullptr;        // in the child: a stream on which every write fails, opened before the sandbox
    scenario_choice scenarios{};            // which scenarios a check that takes them runs
    std::string *scenario_found = nullptr;  // in the child: where such a check leaves the scenario that failed
    // In the child: where a check leaves the causes it met that can spoil other checks (a field of
    // the record that a command changed).
    std::vector<std::string> *causes_found = nullptr;
    // The commands that did not return in a check before ("CMD_DESCRIBE"): a call of one ends the
    // check at once, with that hang as its cause, rather than after the time limit again.
    std::vector<std::string> hung_commands{};
    // Read from the library's file once, by validate: whole where the checks that read the file
    // alone run; in a check's child, what its call watch needs (whether it is a Windows DLL, the
    // paths of the libraries it brings). Where the file cannot be read as a library, why.
    library_linkage linkage{};
    std::string linkage_failure{};
};

// Thrown by a check that cannot run here, with why ("the system gives no hardware watchpoints").
struct check_not_run {
    std::string why;
};

enum class applies { always, with_a_kind, palette, picture };

struct contract_check {
    const char *id;     // the child's handle on it
    const char *title;  // what a PASS or FAIL line says
    applies to;
    // Where the checks after it need it passed: why they do not run where it fails; else null.
    const char *gate;
    // Whether it loads the library itself; the others get it loaded, its writes counted.
    bool loads_itself;
    // Whether it also fails where the library printed anything during it (the plug-ins print nothing).
    bool fails_when_printing;
    // Why it failed, or nothing; `process` is the library's entry point, loaded in the child
    // (null for a check that loads the library itself).
    std::string (*run)(const subject &plugin, process_function process);
    // Where it failed, the causes it found that can spoil other checks (as a call watch names
    // them: "call malloc"); null where its failures are its own.
    std::vector<std::string> (*causes)(const subject &plugin) = nullptr;
    // The scenarios it runs for a plug-in of a kind, which --scenario may name one of; null where
    // its cases are fixed.
    const scenario_family *(*scenarios)(std::optional<plugin_kind> kind) = nullptr;
    // Whether it judges the library's linkage alone, running none of its code: it runs in
    // validate's own process, on the linkage that validate read from the file.
    bool reads_the_file_alone = false;
    // Whether it runs only where every check before it that calls the plug-in passed: it judges
    // what those leave open (calls that depend on earlier ones), so a fault of calls made alone
    // stays one finding.
    bool after_calls_alone_pass = false;
};

// Runs the plug-in's scenarios of `family` as `plugin` chooses them: why the first that fails
// fails, its scenario left where the subject says; or nothing.
std::string failure_in_scenarios(const subject &plugin, const scenario_family &family,
                                 const std::function<std::string(const scenario &)> &run);

// The name of a command as messages give it ("CMD_WRITE_PALETTE", "a command it does not answer").
const char *command_name(std::int32_t command);

// The cause of a failure that a call of `function` makes, wherever it is found.
std::string cause_of_call(const std::string &function);
// The cause of a failure where a call of `command` ("CMD_WRITE_PALETTE") changed or touched
// `field` of the record, whichever check finds it.
std::string cause_of_field(const char *field, const char *command);
// The cause of a failure where the bytes that a call of `command` wrote are not those the
// contract gives, whichever check finds it.
std::string cause_of_output(const char *command);
// The causes of a failure of its exports, and of its load, whichever check finds them: a
// Windows DLL's file shows both (an export table other than process alone, a DLL of the
// compiler's that it needs), before the checks of any library meet them again.
std::string cause_of_exports();
std::string cause_of_not_loading();
// The cause of a failure where code of its own runs at load or unload, found in its file by its
// lists of such code or by an import that registers some.
std::string cause_of_load_code();
// The cause of a failure where the plug-in answers no entry size that validate writes with (1 to
// largest_entry), which the check of the entry size finds; and the reason of a check that needs
// one, that cause noted.
std::string cause_of_entry_size();
std::string no_entry_size_to_write_with(const subject &plugin);
// The cause of a failure where a command it does not answer left `error` 1.
std::string cause_of_kept_error();
// The causes that a failure of `causes` stands for: each, and other bytes of a write than the
// contract's as well for a crash during that write ("crashed with signal 11 (Segmentation fault)
// during CMD_WRITE_PICTURE": the fault that reads beyond a source where it ends writes other bytes
// where the source goes on) and for a call of a function that writes to a stream otherwise than
// by fwrite (bytes that reach it so are not the block writes that the contract gives).
std::vector<std::string> with_implied_causes(std::vector<std::string> causes);
// Notes `cause` as one that the check met (subject::causes_found).
void met_cause(const subject &plugin, const std::string &cause);
// Whether a failure of these causes is the check's own finding, as of a field that a command
// changed, the bytes it wrote or an error it kept, rather than a call, crash or hang that ends a
// check wherever it comes.
bool of_its_own(const std::vector<std::string> &causes);
// The first byte of `record` that its call changed outside [from, to), described; where it lies in
// a field, that change is a cause the check met (subject::causes_found). Nothing where none changed.
std::string record_change(const subject &plugin, const guarded_record &record, std::size_t from = 0, std::size_t to = 0);
// The cause of a failure where a call did not keep to the platform's calling convention.
std::string cause_of_convention();
// The cause of a failure where a call of `command` ("CMD_DESCRIBE") did not return, and the
// command of such a cause (empty for a cause of another kind).
std::string cause_of_hang(const std::string &command);
std::string command_of_hang(const std::string &cause);

// Every check, loading and unloading first; the ones that apply to a library's kind run.
std::span<const contract_check> contract_checks();
bool applies_to(const contract_check &check, std::optional<plugin_kind> kind);
const contract_check *find_check(const std::string &id);

#endif
