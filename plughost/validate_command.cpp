// Checks plug-in libraries against the contract. Each check runs in a child process of its own,
// so a plug-in that crashes or hangs fails that check and the validator goes on.
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "arguments.h"
#include "commands.h"
#include "elf_symbols.h"
#include "failure.h"
#include "files.h"
#include "guarded_record.h"
#include "known_plugins.h"
#include "memory_stream.h"
#include "plugin_catalog.h"
#include "plugin_client.h"
#include "spread_bytes.h"
#include "windows_module_checks.h"

namespace {

constexpr unsigned check_seconds = 20;
// 2 rows of 3 planes of 4-byte lines, each followed by 2 gap bytes: 36 source bytes.
constexpr picture_geometry worked_example{4, 2, 2, 3};

struct subject {
    std::string path;
    std::string name;
    std::optional<plugin_kind> kind;
    const known_plugin *known;
};

std::string expect_error(const process_block &block, std::int32_t expected, const char *after) {
    if (block.error == expected) {
        return {};
    }
    return std::string("error is ") + std::to_string(block.error) + " after " + after + ", not " +
           std::to_string(expected);
}

// The checks; each returns why it failed, or nothing.
using check_function = std::string (*)(const subject &, process_function);

std::string check_describe(const subject &plugin, process_function process) {
    guarded_record record;
    record.block().command = CMD_DESCRIBE;
    record.block().error = 1;
    record.settle();
    process(&record.block());
    const char *text = record.block().description;
    const std::size_t length = strnlen(text, sizeof record.block().description);
    if (length == sizeof record.block().description) {
        return "the description has no zero byte";
    }
    if (auto changed = record.changed_outside(offsetof(process_block, description), offsetof(process_block, description) + length + 1);
        !changed.empty()) {
        return changed;
    }
    if (plugin.known != nullptr && std::string(text, length) != plugin.known->description) {
        return "the description is \"" + std::string(text, length) + "\", not \"" + plugin.known->description + "\"";
    }
    return expect_error(record.block(), 0, "CMD_DESCRIBE");
}

std::string check_unanswered(const subject &plugin, process_function process) {
    std::vector<std::int32_t> codes = {5, 6, 256, 258, 0x10000000, -1, INT_MIN, INT_MAX};
    if (plugin.kind == plugin_kind::palette) {
        codes.insert(codes.end(), {CMD_PICTURE_SIZE, CMD_WRITE_PICTURE});
    } else if (plugin.kind == plugin_kind::picture) {
        codes.insert(codes.end(), {CMD_ENTRY_SIZE, CMD_WRITE_PALETTE});
    }
    for (const std::int32_t code : codes) {
        guarded_record record;
        record.block().command = code;
        record.block().error = 1;
        record.settle();
        process(&record.block());
        if (auto changed = record.changed_outside(); !changed.empty()) {
            return "command " + std::to_string(code) + ": " + changed;
        }
        if (auto error = expect_error(record.block(), 0, "an unanswered command"); !error.empty()) {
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
    if (auto changed = record.changed_outside(field, field + 4); !changed.empty()) {
        return changed;
    }
    if (palette) {
        if (block.entry_size == INT_MIN) {
            return "CMD_ENTRY_SIZE is not answered";
        }
        if (block.entry_size < 1) {
            return "the entry size " + std::to_string(block.entry_size) + " is not positive";
        }
        if (plugin.known != nullptr && block.entry_size != plugin.known->entry_size) {
            return "the entry size is " + std::to_string(block.entry_size) + ", not " +
                   std::to_string(plugin.known->entry_size);
        }
    } else if (block.picture_size != 36) {
        return "the size of 2 rows of 3 planes of 4+2-byte lines is " + std::to_string(block.picture_size) +
               ", not 36";
    }
    return expect_error(block, 0, "the size query");
}

std::string check_palette_write(const subject &plugin, process_function process) {
    const std::int32_t entry_size = query_entry_size(process).value_or(0);
    if (entry_size < 1 || entry_size > 64) {
        return "no usable entry size to write with";
    }
    // The word formats are checked over every word, the others over a spread of entries.
    const bool words = entry_size == 2;
    const std::size_t count = words ? 65536 : 256;
    std::vector<unsigned char> source = spread_bytes(count * static_cast<std::size_t>(entry_size));
    if (words) {
        for (std::size_t word = 0; word < count; ++word) {
            source[2 * word] = static_cast<unsigned char>(word >> 8);
            source[2 * word + 1] = static_cast<unsigned char>(word);
        }
    }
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
        if (auto changed = record.changed_outside(); !changed.empty()) {
            return changed;
        }
        if (auto error = expect_error(block, 0, "a palette write"); !error.empty()) {
            return error;
        }
    }
    const std::vector<unsigned char> written = out.take();
    if (written.size() != 3 * count) {
        return std::to_string(count) + " entries gave " + std::to_string(written.size()) + " bytes, not " +
               std::to_string(3 * count);
    }
    if (plugin.known != nullptr) {
        const std::vector<unsigned char> expected = reference_triplets(*plugin.known, source.data(), count);
        const auto mismatch = std::mismatch(written.begin(), written.end(), expected.begin());
        if (mismatch.first != written.end()) {
            const std::size_t entry = static_cast<std::size_t>(mismatch.first - written.begin()) / 3;
            return "entry " + std::to_string(entry) + " is decoded wrongly";
        }
    }
    return {};
}

std::string check_picture_write(const subject &, process_function process) {
    const std::vector<unsigned char> source = spread_bytes(36);
    memory_stream out;
    guarded_record record;
    process_block &block = record.block();
    block.command = CMD_WRITE_PICTURE;
    block.data = source.data();
    block.output = out.stream();
    set_geometry(block, worked_example);
    block.error = 1;
    record.settle();
    process(&block);
    const std::vector<unsigned char> written = out.take();
    if (auto changed = record.changed_outside(); !changed.empty()) {
        return changed;
    }
    std::vector<unsigned char> expected;
    for (std::size_t at = 0; at < source.size(); ++at) {
        if (at % 6 < 4) {
            expected.push_back(source[at]);
        }
    }
    if (written != expected) {
        return "the 6 lines of 4 bytes came out as " + std::to_string(written.size()) + " other bytes";
    }
    return expect_error(block, 0, "a picture write");
}

std::string check_short_write(const subject &plugin, process_function process) {
    FILE *full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        return std::string("/dev/full cannot be opened: ") + std::strerror(errno);
    }
    std::setvbuf(full, nullptr, _IONBF, 0);
    const std::vector<unsigned char> source = spread_bytes(4096);
    guarded_record record;
    process_block &block = record.block();
    block.data = source.data();
    block.output = full;
    if (plugin.kind == plugin_kind::palette) {
        block.command = CMD_WRITE_PALETTE;
        block.entry_count = 4;
    } else {
        block.command = CMD_WRITE_PICTURE;
        set_geometry(block, {4, 0, 1, 1});
    }
    block.error = 0;
    record.settle();
    process(&block);
    std::fclose(full);
    if (auto changed = record.changed_outside(); !changed.empty()) {
        return changed;
    }
    if (auto error = expect_error(block, 1, "a write to a full device"); !error.empty()) {
        return error;
    }
    block.command = 5;
    process(&block);
    return expect_error(block, 0, "the next call");
}

std::string check_exports(const subject &plugin, process_function) {
    std::string failure;
    const std::vector<std::string> names = exported_symbols(plugin.path, failure);
    if (!failure.empty()) {
        return "its symbols cannot be read: " + failure;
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

enum class applies { always, with_a_kind, palette, picture };

struct check {
    const char *title;
    applies to;
    check_function run;
};

const check checks[] = {
    {"exports process and nothing else", applies::always, check_exports},
    {"CMD_DESCRIBE writes a zero-ended text and nothing beyond it", applies::always, check_describe},
    {"codes it does not answer change nothing but error", applies::always, check_unanswered},
    {"CMD_ENTRY_SIZE answers the entry size", applies::palette, check_size_query},
    {"CMD_PICTURE_SIZE answers the source size", applies::picture, check_size_query},
    {"CMD_WRITE_PALETTE writes 3 bytes an entry", applies::palette, check_palette_write},
    {"CMD_WRITE_PICTURE writes the lines without their gaps", applies::picture, check_picture_write},
    {"a short write sets error, and the next call clears it", applies::with_a_kind, check_short_write},
};

bool applies_to(const check &each, std::optional<plugin_kind> kind) {
    switch (each.to) {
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

// Runs `body` in a child process; returns why it failed, or nothing.
template <class Body>
std::string in_child(Body body) {
    int channel[2];
    if (pipe(channel) != 0) {
        return std::string("no pipe: ") + std::strerror(errno);
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return std::string("no child process: ") + std::strerror(errno);
    }
    if (child == 0) {
        close(channel[0]);
        alarm(check_seconds);
        std::string reason;
        try {
            reason = body();
        } catch (const failure &error) {
            reason = error.message;
        } catch (const std::exception &error) {
            reason = error.what();
        }
        const char *text = reason.c_str();
        for (std::size_t left = reason.size(); left > 0;) {
            const ssize_t wrote = write(channel[1], text, left);
            if (wrote <= 0) {
                break;
            }
            text += wrote;
            left -= static_cast<std::size_t>(wrote);
        }
        _exit(reason.empty() ? 0 : 1);
    }
    close(channel[1]);
    std::string reason;
    char chunk[512];
    ssize_t got = 0;
    while ((got = read(channel[0], chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        reason.append(chunk, got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        const int signal_number = WTERMSIG(status);
        return signal_number == SIGALRM ? "did not finish within " + std::to_string(check_seconds) + " seconds"
                                        : "crashed with signal " + std::to_string(signal_number) + " (" +
                                              strsignal(signal_number) + ")";
    }
    if (WEXITSTATUS(status) != 0 && reason.empty()) {
        return "the check's process ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return reason;
}

std::string check_loading(const subject &plugin) {
    void *handle = dlopen(plugin.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *reason = dlerror();
        return std::string("it does not load: ") + (reason != nullptr ? reason : "no reason given");
    }
    if (dlsym(handle, "process") == nullptr) {
        return "it exports no process";
    }
    return dlclose(handle) == 0 ? std::string() : "it does not unload";
}

// The kind by the size query the library answers, for a name without a kind prefix.
std::optional<plugin_kind> answered_kind(const subject &plugin) {
    const auto answers = [&plugin](plugin_kind kind) {
        return in_child([&plugin, kind] {
                   plugin_library library(plugin.path);
                   const process_function process = library.entry();
                   const bool answered = process != nullptr && (kind == plugin_kind::palette
                                                                    ? query_entry_size(process).has_value()
                                                                    : query_picture_size(process, {1, 0, 1, 1}).has_value());
                   return answered ? std::string() : std::string("unanswered");
               }).empty();
    };
    for (const plugin_kind kind : {plugin_kind::palette, plugin_kind::picture}) {
        if (answers(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace

int run_validate(const std::vector<std::string> &words) {
    const arguments args("validate", words, {"--host"}, {"--only-failed"});
    if (args.help()) {
        std::cout << "usage: plughost validate [--only-failed] [--host PROGRAM.exe] LIBRARY...\n"
                     "Checks each plug-in library against the contract, every check in a child process of its own:\n"
                     "loading and unloading, the one export process, the description, unanswered codes, the\n"
                     "error flag, the kind's commands, no byte touched behind the record, and for this project's\n"
                     "own plug-ins their exact texts, sizes and decoders. Prints PASS or FAIL a check, then a\n"
                     "summary; the status is 0 only if every check passed.\n"
                     "A Windows DLL is read from its file first: a 32- or 64-bit DLL, process alone exported at\n"
                     "ordinal 1, fwrite from one C runtime (named in the output) and nothing from a second one\n"
                     "or from the compiler's runtime DLLs; with --host, the same C runtime as that program.\n"
                     "Its behaviour checks need Windows (plughost.exe there or under Wine).\n";
        return 0;
    }
    std::optional<host_program> host;
    if (const auto host_path = args.value("--host")) {
        std::string failure;
        auto image = read_pe_image(read_input(*host_path), failure);
        if (!image) {
            fail("validate: the host " + *host_path + " cannot be read: " + failure);
        }
        host = host_program{std::filesystem::path(*host_path).filename().string(), std::move(*image)};
    }
    if (args.positional().empty()) {
        fail_usage("validate: expects at least one LIBRARY (see plughost validate --help)");
    }
    const bool only_failed = args.flag("--only-failed");
    int passed = 0;
    int failed = 0;
    const auto report = [&](const subject &plugin, const std::string &title, const std::string &reason) {
        (reason.empty() ? passed : failed) += 1;
        if (reason.empty() && only_failed) {
            return;
        }
        std::cout << (reason.empty() ? "PASS " : "FAIL ") << plugin.name << ": " << title
                  << (reason.empty() ? "" : ": " + reason) << '\n';
    };
    for (const std::string &path : args.positional()) {
        const std::string name = std::filesystem::path(path).stem().string();
        subject plugin{path, name, kind_by_name(name), find_known_plugin(name)};
        const std::vector<unsigned char> file = read_input(path);
        if (looks_like_pe(file)) {
            for (const module_finding &finding : check_windows_module(file, host)) {
                report(plugin, finding.title, finding.reason);
            }
            std::cout << "note " << plugin.name << ": the behaviour checks of a Windows DLL run on Windows or under Wine\n";
            continue;
        }
        if (host) {
            report(plugin, "shares the C runtime of " + host->name, "it is no Windows DLL");
        }
        const std::string loading = in_child([&plugin] { return check_loading(plugin); });
        report(plugin, "loads and unloads", loading);
        if (!loading.empty()) {
            continue;
        }
        if (!plugin.kind) {
            plugin.kind = answered_kind(plugin);
        }
        if (!plugin.kind) {
            report(plugin, "answers the size query of its kind", "it answers neither CMD_ENTRY_SIZE nor CMD_PICTURE_SIZE");
        }
        for (const check &each : checks) {
            if (!applies_to(each, plugin.kind)) {
                continue;
            }
            report(plugin, each.title, in_child([&plugin, &each] {
                       plugin_library library(plugin.path);
                       return library.entry() != nullptr ? each.run(plugin, library.entry()) : library.failure();
                   }));
        }
    }
    std::cout << "validate: " << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : exit_failure;
}
