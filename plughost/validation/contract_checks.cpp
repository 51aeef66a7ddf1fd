// SPDX-License-Identifier: MIT
#include "validation/contract_checks.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/message_text.h"
#include "guarded_record.h"
#include "modules/library_exports.h"
#include "plugin_client.h"
#include "plugin_library.h"
#include "spread_bytes.h"
#include "streams.h"
#include "system/fault_answer.h"
#include "system/open_file.h"
#include "validation/allowed_calls.h"
#include "validation/call_sequence_check.h"
#include "validation/check_sources.h"
#include "validation/import_policy.h"
#include "validation/picture_size_check.h"
#include "validation/picture_write_check.h"
#include "validation/promise_checks.h"
#include "validation/short_write_check.h"
#include "validation/start_up_code.h"

namespace {

constexpr std::size_t description_limit = PROCESS_DESCRIPTION_LIMIT;
const std::string describe_title = "CMD_DESCRIBE writes a zero-ended text of at most " +
                                   std::to_string(PROCESS_DESCRIPTION_LIMIT) + " bytes and nothing beyond it";

// Why the writes a palette write made to `stream` are not one block write of `bytes` elements of
// 1 byte; empty where they are, or where the platform does not count them.
std::string one_block_write(const subject &plugin, FILE *stream, std::size_t bytes, const std::string &what) {
    if (plugin.writes == nullptr || !plugin.writes->counting()) {
        return {};
    }
    const std::vector<block_write> writes = plugin.writes->take(stream);
    if (writes.size() == 1 && writes[0].element_size == 1 && writes[0].count == bytes) {
        return {};
    }
    met_cause(plugin, cause_of_output("CMD_WRITE_PALETTE"));
    return what + " came in " + described_writes(writes) + ", not one block write of " + std::to_string(bytes) + " x 1 byte";
}

// One description from a record of `pattern`: why it breaks a rule, or nothing and its text.
std::string described(const subject &plugin, process_function process, unsigned char pattern, std::string &text) {
    guarded_record record(pattern);
    record.block().command = CMD_DESCRIBE;
    record.block().error = 1;
    record.settle();
    process(&record.block());
    const char *written = record.block().description;
    const std::size_t length = strnlen(written, sizeof record.block().description);
    if (length == sizeof record.block().description) {
        return "the description has no zero byte";
    }
    if (length + 1 > description_limit) {
        return "the description takes " + std::to_string(length + 1) + " bytes with its zero byte; at most " +
               std::to_string(description_limit) + " are allowed";
    }
    if (auto changed = record_change(plugin, record, offsetof(process_block, description),
                                     offsetof(process_block, description) + length + 1);
        !changed.empty()) {
        return changed;
    }
    text.assign(written, length);
    return expect_error(record.block(), 0, "CMD_DESCRIBE");
}

std::string check_describe(const subject &plugin, process_function process) {
    constexpr unsigned char first_pattern = 0x5A;
    std::string first;
    if (auto broken = described(plugin, process, first_pattern, first); !broken.empty()) {
        return broken;
    }
    if (plugin.known != nullptr && first != plugin.known->description) {
        return "the description is \"" + first + "\", not \"" + plugin.known->description + "\"";
    }
    // The text is written whatever the record held: each pattern puts another value in every byte
    // of the record, the description's first among them.
    for (int pattern = 0; pattern < 256; ++pattern) {
        std::string text;
        std::string broken = described(plugin, process, static_cast<unsigned char>(pattern), text);
        if (broken.empty() && text != first) {
            broken = "the description is \"" + escaped_text(text) + "\", not \"" + first + "\" as from another record";
        }
        if (!broken.empty()) {
            guarded_record before(static_cast<unsigned char>(pattern));
            const auto held = static_cast<unsigned char>(before.block().description[0]);
            return "with " + hex_bytes({&held, 1}) + " in the description's first byte before the call: " + broken;
        }
    }
    return {};
}

std::string check_unanswered(const subject &plugin, process_function process) {
    for (const std::int32_t code : unanswered_codes(plugin.kind)) {
        guarded_record record;
        record.block().command = code;
        record.block().error = 1;
        record.settle();
        process(&record.block());
        if (auto changed = record_change(plugin, record); !changed.empty()) {
            return "command " + std::to_string(code) + ": " + changed;
        }
        if (auto error = expect_error(record.block(), 0, "an unanswered command"); !error.empty()) {
            met_cause(plugin, cause_of_kept_error());
            return "command " + std::to_string(code) + ": " + error;
        }
    }
    return {};
}

std::string check_size_query(const subject &plugin, process_function process) {
    guarded_record record;
    process_block &block = record.block();
    const bool palette = plugin.kind == plugin_kind::palette;
    block.command = palette ? CMD_ENTRY_SIZE : CMD_PICTURE_SIZE;
    set_geometry(block, worked_example);
    block.entry_size = INT_MIN;
    block.picture_size = INT_MIN;
    block.error = 1;
    record.settle();
    process(&block);
    const std::size_t field = palette ? offsetof(process_block, entry_size) : offsetof(process_block, picture_size);
    if (auto changed = record_change(plugin, record, field, field + 4); !changed.empty()) {
        return changed;
    }
    if (palette) {
        if (block.entry_size == INT_MIN) {
            return "CMD_ENTRY_SIZE is not answered";
        }
        if (block.entry_size < 1) {
            met_cause(plugin, cause_of_entry_size());
            return "the entry size " + std::to_string(block.entry_size) + " is not positive";
        }
        if (static_cast<std::size_t>(block.entry_size) > largest_entry) {
            met_cause(plugin, cause_of_entry_size());
            return "the entry size " + std::to_string(block.entry_size) + " is more than the " + std::to_string(largest_entry) +
                   " bytes of the largest entry that validate writes with; it refuses larger ones";
        }
        if (plugin.known != nullptr && block.entry_size != plugin.known->entry_size) {
            return "the entry size is " + std::to_string(block.entry_size) + ", not " + std::to_string(plugin.known->entry_size);
        }
    } else if (block.picture_size != 36) {
        return "the size of 2 rows of 3 planes of 4+2-byte lines is " + std::to_string(block.picture_size) + ", not 36";
    }
    if (auto error = expect_error(block, 0, "the size query"); !error.empty() || palette) {
        return error;
    }
    return picture_sizes(plugin, process);
}

std::string check_palette_write(const subject &plugin, process_function process) {
    const std::optional<std::int32_t> usable = usable_entry_size(process);
    if (!usable) {
        return no_entry_size_to_write_with(plugin);
    }
    const std::int32_t entry_size = *usable;
    // The word formats are checked over every word, the others over a spread of entries.
    const bool words = entry_size == 2;
    const std::size_t count = words ? 65536 : 256;
    const std::vector<unsigned char> source = palette_source(count, entry_size, 1);
    memory_stream out;
    for (std::size_t first = 0; first < count; first += 256) {
        guarded_record record;
        process_block &block = record.block();
        block.command = CMD_WRITE_PALETTE;
        block.data = &source[first * static_cast<std::size_t>(entry_size)];
        block.entry_count = 256;
        block.output = out.stream();
        block.error = 1;
        record.settle();
        process(&block);
        if (auto changed = record_change(plugin, record); !changed.empty()) {
            return changed;
        }
        if (auto error = expect_error(block, 0, "a palette write"); !error.empty()) {
            met_cause(plugin, cause_of_output("CMD_WRITE_PALETTE"));
            return error;
        }
        if (auto writes = one_block_write(plugin, out.stream(), 768, "a palette of 256 entries"); !writes.empty()) {
            return writes;
        }
    }
    {
        guarded_record record;
        process_block &block = record.block();
        block.command = CMD_WRITE_PALETTE;
        block.data = source.data();
        block.entry_count = 0;
        block.output = out.stream();
        process(&block);
        if (auto writes = one_block_write(plugin, out.stream(), 0, "a palette of 0 entries"); !writes.empty()) {
            return writes;
        }
    }
    const std::vector<unsigned char> written = out.take();
    if (written.size() != 3 * count) {
        met_cause(plugin, cause_of_output("CMD_WRITE_PALETTE"));
        return std::to_string(count) + " entries gave " + std::to_string(written.size()) + " bytes, not " +
               std::to_string(3 * count);
    }
    // The values are known for this project's plug-ins, and for any that names one's format.
    std::string named;
    const known_plugin *format = plugin.known;
    if (format == nullptr) {
        const std::string description = describe_plugin(process);
        format = find_known_format(description, entry_size);
        if (format != nullptr) {
            named = " (its description \"" + description + "\" with entries of " + bytes_text(entry_size) +
                    " names the format of " + format->name + ")";
        }
    }
    if (format != nullptr) {
        const std::vector<unsigned char> expected = reference_triplets(*format, source.data(), count);
        const auto mismatch = std::mismatch(written.begin(), written.end(), expected.begin());
        if (mismatch.first != written.end()) {
            const std::size_t entry = static_cast<std::size_t>(mismatch.first - written.begin()) / 3;
            const auto size = static_cast<std::size_t>(entry_size);
            return "entry " + std::to_string(entry) + " (" + hex_bytes({&source[entry * size], size}) +
                   ") is decoded wrongly: expected " + hex_bytes({&expected[3 * entry], 3}) + ", got " +
                   hex_bytes({&written[3 * entry], 3}) + named;
        }
    }
    return {};
}

std::string check_exports(const subject &plugin, process_function) {
    const std::vector<std::string> &names = plugin.linkage.exports;
    if (!plugin.linkage_failure.empty()) {
        return "its symbols cannot be read: " + plugin.linkage_failure;
    }
    if (names != std::vector<std::string>{"process"}) {
        std::string listed;
        for (const std::string &name : names) {
            listed += (listed.empty() ? "" : ", ") + name;
        }
        return "it exports " + (listed.empty() ? std::string("nothing") : listed) + ", not just process";
    }
    return {};
}
// The forbidden imports of the library and of each library it brings with it, whose calls are its own.
std::string check_imports(const subject &plugin, process_function) {
    const library_linkage &linkage = plugin.linkage;
    if (!plugin.linkage_failure.empty()) {
        return "its imports cannot be read: " + plugin.linkage_failure;
    }
    std::string found = described_imports(forbidden_imports(linkage));
    for (const bundled_library &bundled : linkage.bundled) {
        const std::string name = utf8_name(utf8_path(bundled.path).filename());
        const std::string described = bundled.failure.empty() ? described_imports(forbidden_imports(bundled.imports, false))
                                                              : "its imports cannot be read: " + bundled.failure;
        if (!described.empty()) {
            found += (found.empty() ? "" : "; ") + ("its library " + name + ": " + described);
        }
    }
    return found;
}

// Each forbidden import is the call of it, which the checks that call the plug-in may meet. So
// is each other import that a command may not call: a library that imports what the contract
// forbids has linked in code that is no plug-in's (as mingw-w64 links its own sprintf, which
// imports malloc and fputc and calls _errno), and the calls of that code are the same finding.
// An import that registers code for the unload (__cxa_atexit, of a static object's destructor) is
// code of its own at load, which the lists of such code in its file show too.
std::vector<std::string> imported_causes(const subject &plugin) {
    const library_linkage &linkage = plugin.linkage;
    std::vector<std::string> causes;
    const auto add_calls_of = [&causes](const std::vector<std::string> &imports) {
        for (const std::string &function : imports) {
            if (why_allowed(function) == nullptr) {
                causes.push_back(cause_of_call(function));
            }
        }
    };
    add_calls_of(linkage.imports);
    for (const bundled_library &bundled : linkage.bundled) {
        add_calls_of(bundled.imports);
    }
    const std::vector<std::string> forbidden = forbidden_imports(linkage);
    if (std::any_of(forbidden.begin(), forbidden.end(), [](const std::string &function) { return runs_at_load(function); })) {
        causes.push_back(cause_of_load_code());
    }
    return causes;
}

std::string check_thread_storage(const subject &plugin, process_function) {
    const library_linkage &linkage = plugin.linkage;
    if (!plugin.linkage_failure.empty()) {
        return "it cannot be read: " + plugin.linkage_failure;
    }
    if (!linkage.thread_storage) {
        return {};
    }
    if (!linkage.windows) {
        return "it has a TLS segment: storage of each thread's own, beyond its staging buffer";
    }
    // The start-up code's own TLS directory holds its two markers and nothing between them.
    const std::uint64_t own = windows_start_up_thread_storage(linkage.bits);
    if (linkage.thread_storage_bytes > own) {
        return "its TLS directory gives each thread " + std::to_string(linkage.thread_storage_bytes) + " bytes, " +
               std::to_string(linkage.thread_storage_bytes - own) +
               " beyond the start-up code's markers: storage of each thread's own, beyond its staging buffer";
    }
    return {};
}

// The toolchain's start-up code has one entry in each array (crtbegin's frame set-up and its
// teardown), or none where it is left out; a sanitizer's instrumentation adds constructors of
// its own, which a build for the sanitizer has.
constexpr std::uint64_t start_up_entries = 1;

bool built_for_a_sanitizer(const library_linkage &linkage) {
    return std::any_of(linkage.imports.begin(), linkage.imports.end(), [](const std::string &name) {
        return name.starts_with("__asan_") || name.starts_with("__tsan_") || name.starts_with("__msan_") ||
               name.starts_with("__sanitizer_cov");
    });
}

// mingw-w64's start-up code lists one constructor of its own (libgcc's frame set-up) and no
// destructor, and its TLS directory names two callbacks (the set-up of each thread's storage and
// its teardown); a DLL built without that code has neither list nor directory.
constexpr std::uint64_t start_up_constructors = 1, start_up_destructors = 0, start_up_thread_callbacks = 2;

std::string entries_text(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

std::string windows_load_code(const library_linkage &linkage) {
    if (linkage.constructors > start_up_constructors) {
        return "its constructor list holds " + entries_text(linkage.constructors) + ", where the start-up code's own are " +
               std::to_string(start_up_constructors) + ": code of its own runs at load";
    }
    if (linkage.destructors > start_up_destructors) {
        return "its destructor list holds " + entries_text(linkage.destructors) +
               ", where the start-up code has none: code of its own runs at unload";
    }
    if (linkage.thread_callbacks > start_up_thread_callbacks) {
        return "its TLS directory names " + std::to_string(linkage.thread_callbacks) +
               " callbacks, where the start-up code's own are " + std::to_string(start_up_thread_callbacks) +
               ": code of its own runs at load and unload and where each thread starts and ends";
    }
    if (!linkage.entry_of_its_own.empty()) {
        return "its entry point is " + linkage.entry_of_its_own +
               ", which the loader calls at load and unload, and which is neither the start-up code's (DllMainCRTStartup) "
               "nor one that returns TRUE and does nothing: code of its own runs at load";
    }
    if (linkage.dll_main_of_its_own) {
        return "its DllMain is its own, which the start-up code calls at load and unload (the start-up code's own returns "
               "TRUE and does nothing): code of its own runs at load";
    }
    return {};
}

// Read from the file: an ELF file's arrays and indirect functions, a DLL's mingw-w64 lists.
std::string check_load_code(const subject &plugin, process_function) {
    const library_linkage &linkage = plugin.linkage;
    if (!plugin.linkage_failure.empty()) {
        return "it cannot be read: " + plugin.linkage_failure;
    }
    if (linkage.windows) {
        return windows_load_code(linkage);
    }
    if (linkage.at_load.resolver) {
        return "it has an indirect function (ifunc), whose resolver the loader runs at load";
    }
    if (linkage.at_load.preinit_entries != 0) {
        return "its preinit array holds " + std::to_string(linkage.at_load.preinit_entries) +
               " entries, run before any library's";
    }
    if (built_for_a_sanitizer(linkage)) {
        return {};
    }
    const auto beyond = [](const char *array, std::uint64_t entries, const char *when) {
        return "its " + std::string(array) + " array holds " + std::to_string(entries) +
               " entries, where the start-up code's own are " + std::to_string(start_up_entries) + ": code of its own runs at " +
               when;
    };
    if (linkage.at_load.own_init) {
        return "the function that the loader runs at load (DT_INIT) is not the start-up code's, which lies in its .init "
               "section: code of its own runs at load";
    }
    if (linkage.at_load.own_fini) {
        return "the function that the loader runs at unload (DT_FINI) is not the start-up code's, which lies in its .fini "
               "section: code of its own runs at unload";
    }
    if (linkage.at_load.init_entries > start_up_entries) {
        return beyond("init", linkage.at_load.init_entries, "load");
    }
    if (linkage.at_load.fini_entries > start_up_entries) {
        return beyond("fini", linkage.at_load.fini_entries, "unload");
    }
    return {};
}

std::vector<std::string> loading_causes(const subject &) { return {cause_of_not_loading()}; }

std::vector<std::string> export_causes(const subject &) { return {cause_of_exports()}; }

std::vector<std::string> load_code_causes(const subject &) { return {cause_of_load_code()}; }

std::string check_loading(const subject &plugin, process_function) {
    plugin_library library(plugin.path);
    if (!library.loaded()) {
        return "it does not load: " + library.failure();
    }
    if (library.entry() == nullptr) {
        return "it exports no process";
    }
    return library.unload() ? std::string() : "it does not unload";
}

// Every command of the library's kind, as the other checks send them; what it prints is judged.
std::string check_silence(const subject &plugin, process_function process) {
    check_describe(plugin, process);
    check_unanswered(plugin, process);
    if (plugin.kind) {
        check_size_query(plugin, process);
        (plugin.kind == plugin_kind::palette ? check_palette_write : picture_writes)(plugin, process);
        check_short_write(plugin, process);
    }
    return {};
}

const contract_check checks[] = {
    // id, title, applies to, gate, loads itself, fails when printing, run; then causes, scenarios,
    // whether it reads the file alone and whether it runs after calls alone pass, where they are
    // not the defaults
    {"load", "loads and unloads", applies::always, "a library that does not load", true, false, check_loading, loading_causes},
    {"exports", "exports process and nothing else", applies::always, nullptr, true, false, check_exports, export_causes, nullptr,
     true},
    {"imports", "imports no function that the contract forbids a plug-in", applies::always, nullptr, true, false, check_imports,
     imported_causes, nullptr, true},
    {"thread-storage", "keeps no storage of each thread's own", applies::always, nullptr, true, false, check_thread_storage,
     nullptr, nullptr, true},
    {"load-code", "runs nothing of its own at load or unload", applies::always, nullptr, true, false, check_load_code,
     load_code_causes, nullptr, true},
    {"describe", describe_title.c_str(), applies::always, nullptr, false, false, check_describe},
    {"unanswered", "codes it does not answer change nothing but error", applies::always, nullptr, false, false, check_unanswered},
    {"entry-size", "CMD_ENTRY_SIZE answers the entry size", applies::palette, nullptr, false, false, check_size_query},
    {"picture-size", "CMD_PICTURE_SIZE answers the source size", applies::picture, nullptr, false, false, check_size_query,
     nullptr, picture_size_scenarios},
    {"palette-write", "CMD_WRITE_PALETTE writes 3 bytes an entry in one block write", applies::palette, nullptr, false, false,
     check_palette_write},
    {"picture-write", "CMD_WRITE_PICTURE writes the lines without their gaps, one block write a line", applies::picture, nullptr,
     false, false, picture_writes, nullptr, picture_write_scenarios},
    {"palette-stride",
     "CMD_WRITE_PALETTE steps by its own entry size whatever entry_size holds, needs no earlier call, reads no byte before "
     "or beyond its entries and writes none",
     applies::palette, nullptr, false, false, check_palette_stride, nullptr, palette_stride_scenarios},
    {"picture-gaps", "CMD_WRITE_PICTURE reads no gap byte, the last one included, needs no earlier call and ignores picture_size",
     applies::picture, nullptr, false, false, check_picture_gaps},
    {"record-end", "no command touches a byte beyond the record's end", applies::always, nullptr, false, false, check_record_end},
    {"fields",
     "no command touches the host's private bytes, writes a field of the host's or reads one the contract keeps from it",
     applies::with_a_kind, nullptr, false, false, check_untouched_fields},
    {"kept-pointers", "keeps no pointer to a record, source or stream after its call", applies::always, nullptr, false, false,
     check_kept_pointers},
    {"floating-point", "leaves the floating-point settings as it found them and gives the same results in every rounding mode",
     applies::with_a_kind, nullptr, false, false, check_floating_point},
    {"signals", "leaves what the process does with each signal as it found it", applies::always, nullptr, false, false,
     check_signals},
    {"threads", "CMD_WRITE_PICTURE on 8 threads at once, each with its own record and stream, writes as alone", applies::picture,
     nullptr, false, false, check_threads},
    {"short-write", "a short write sets error and ends the write, and the next call clears it", applies::with_a_kind, nullptr,
     false, false, check_short_write, nullptr, short_write_scenarios},
    {"sequence",
     "calls of every command in any order, with anything in the fields they do not read, answer as the first ones did",
     applies::with_a_kind, nullptr, false, false, check_call_sequence, nullptr, call_sequence_scenarios, false, true},
    {"silent", "prints nothing on its standard output or error in any command", applies::always, nullptr, false, true,
     check_silence},
};

}  // namespace

const char *command_name(std::int32_t command) {
    switch (command) {
    case CMD_DESCRIBE:
        return "CMD_DESCRIBE";
    case CMD_ENTRY_SIZE:
        return "CMD_ENTRY_SIZE";
    case CMD_WRITE_PALETTE:
        return "CMD_WRITE_PALETTE";
    case CMD_PICTURE_SIZE:
        return "CMD_PICTURE_SIZE";
    case CMD_WRITE_PICTURE:
        return "CMD_WRITE_PICTURE";
    default:
        return "a command it does not answer";
    }
}

constexpr std::string_view call_cause_prefix = "call ";

std::string cause_of_call(const std::string &function) { return std::string(call_cause_prefix) + function; }

constexpr std::string_view field_cause_prefix = "field ", output_cause_prefix = "output ", kept_error_cause = "error kept";

std::string cause_of_field(const char *field, const char *command) {
    return std::string(field_cause_prefix) + field + " " + command;
}

std::string cause_of_output(const char *command) { return std::string(output_cause_prefix) + command; }

std::vector<std::string> with_implied_causes(std::vector<std::string> causes) {
    constexpr std::string_view during_a_write = " during CMD_WRITE_";
    for (std::size_t k = 0, given = causes.size(); k < given; ++k) {
        const std::string cause = causes[k];  // a copy: the pushes below may move the vector
        if (const std::size_t at = cause.find(during_a_write); is_crash(cause) && at != std::string::npos) {
            const std::size_t command = at + std::string_view(" during ").size();
            causes.push_back(cause_of_output(cause.substr(command, cause.find(' ', command) - command).c_str()));
        }
        if (cause.starts_with(call_cause_prefix) && uses_the_stream_otherwise(cause.substr(call_cause_prefix.size()))) {
            causes.push_back(cause_of_output("CMD_WRITE_PALETTE"));
            causes.push_back(cause_of_output("CMD_WRITE_PICTURE"));
        }
    }
    return causes;
}

std::string cause_of_kept_error() { return std::string(kept_error_cause); }

std::string cause_of_exports() { return "exports"; }

std::string cause_of_not_loading() { return "load"; }

std::string cause_of_load_code() { return "load code"; }

std::string cause_of_entry_size() { return "entry size"; }

std::string no_entry_size_to_write_with(const subject &plugin) {
    met_cause(plugin, cause_of_entry_size());
    return "no entry size to write with, of 1 to " + std::to_string(largest_entry) + " bytes";
}

void met_cause(const subject &plugin, const std::string &cause) {
    if (plugin.causes_found != nullptr) {
        plugin.causes_found->push_back(cause);
    }
}

bool of_its_own(const std::vector<std::string> &causes) {
    return std::all_of(causes.begin(), causes.end(), [](const std::string &cause) {
        return cause.starts_with(field_cause_prefix) || cause.starts_with(output_cause_prefix) || cause == kept_error_cause;
    });
}

std::string record_change(const subject &plugin, const guarded_record &record, std::size_t from, std::size_t to) {
    const std::size_t at = record.first_changed_outside(from, to);
    const std::string changed = record.change_at(at);
    const char *field = at < sizeof(process_block) ? record_field_at(at) : nullptr;
    if (field != nullptr && plugin.causes_found != nullptr) {
        plugin.causes_found->push_back(cause_of_field(field, command_name(record.block().command)));
    }
    return changed;
}

std::string cause_of_convention() { return "convention"; }

constexpr std::string_view hang_cause_prefix = "hang ";

std::string cause_of_hang(const std::string &command) { return std::string(hang_cause_prefix) + command; }

std::string command_of_hang(const std::string &cause) {
    return cause.starts_with(hang_cause_prefix) ? cause.substr(hang_cause_prefix.size()) : "";
}

std::string failure_in_scenarios(const subject &plugin, const scenario_family &family,
                                 const std::function<std::string(const scenario &)> &run) {
    const std::optional<scenario_failure> failed = first_failure(family, plugin.scenarios, run);
    if (!failed) {
        return {};
    }
    if (plugin.scenario_found != nullptr) {
        *plugin.scenario_found = failed->scenario;
    }
    return failed->reason;
}

std::span<const contract_check> contract_checks() { return checks; }

bool applies_to(const contract_check &check, std::optional<plugin_kind> kind) {
    switch (check.to) {
    case applies::always:
        return true;
    case applies::with_a_kind:
        return kind.has_value();
    case applies::palette:
        return kind == plugin_kind::palette;
    case applies::picture:
        return kind == plugin_kind::picture;
    }
    return false;
}

const contract_check *find_check(const std::string &id) {
    for (const contract_check &check : checks) {
        if (id == check.id) {
            return &check;
        }
    }
    return nullptr;
}
