// SPDX-License-Identifier: MIT
// While a watch lives, a loaded library's own calls of the functions it is given do not reach
// them: each instead calls the handler with the function's name, and the handler must not return
// (validate's answers its check and ends the process), except for the functions that
// import_pass_through.h names, whose calls then go on. A watch may also be told of the
// libraries' block writes (fwrite), with their streams, which then go on. Calls of other
// functions, and every call made by other libraries, go where they went. One watch at a time.
#ifndef IMPORT_WATCH_H
#define IMPORT_WATCH_H

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "plugin_library.h"

class import_watch {
public:
    using handler = void (*)(const char *function);
    // Told of a block write's stream before the write; it may end the process, or return and
    // let the write go on.
    using block_write_handler = void (*)(const void *stream);
    // Of the functions given, those the libraries import are watched, at most `most_functions` of
    // them; any beyond them are not (validate refuses to judge a plug-in that has more).
    static constexpr std::size_t most_functions = 256;

    import_watch(const plugin_library &library, std::span<const char *const> functions, handler called);
    // The same for several loaded libraries at once: a plug-in and the libraries it brings with it.
    import_watch(std::span<const plugin_library *const> libraries, std::span<const char *const> functions, handler called,
                 block_write_handler writing = nullptr);
    ~import_watch();
    import_watch(const import_watch &) = delete;
    import_watch &operator=(const import_watch &) = delete;

private:
    std::vector<std::pair<void **, void *>> repointed_;  // each slot and what it held
};

#endif
