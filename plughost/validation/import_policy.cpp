// SPDX-License-Identifier: MIT
#include "validation/import_policy.h"

#include <algorithm>
#include <vector>

#include "validation/start_up_code.h"

namespace {

struct forbidden {
    const char *promise;
    std::vector<const char *> functions;
};

const forbidden forbidden_by_promise[] = {
    {"a plug-in opens nothing",
     {"fopen",       "fopen64",      "freopen",      "fdopen",         "tmpfile",       "open",      "open64",
      "openat",      "creat",        "opendir",      "socket",         "connect",       "dlopen",    "_open",
      "_wopen",      "_wfopen",      "_fsopen",      "_wfsopen",       "fopen_s",       "_wfopen_s", "CreateFileA",
      "CreateFileW", "LoadLibraryA", "LoadLibraryW", "LoadLibraryExA", "LoadLibraryExW"}},
    {"a plug-in reads no environment",
     {"getenv", "secure_getenv", "_wgetenv", "getenv_s", "_dupenv_s", "GetEnvironmentVariableA", "GetEnvironmentVariableW"}},
    {"a plug-in starts no program",
     {"system", "popen",          "fork",           "vfork",         "execl",         "execlp",  "execle",   "execv",
      "execvp", "execve",         "posix_spawn",    "posix_spawnp",  "_spawnl",       "_spawnv", "_spawnvp", "_wsystem",
      "_popen", "CreateProcessA", "CreateProcessW", "ShellExecuteA", "ShellExecuteW", "WinExec"}},
    {"a plug-in starts no threads and takes no locks",
     {"pthread_create", "pthread_mutex_lock", "pthread_mutex_trylock", "pthread_spin_lock", "pthread_rwlock_wrlock",
      "pthread_rwlock_rdlock", "thrd_create", "mtx_lock", "flockfile", "CreateThread", "_beginthread", "_beginthreadex",
      "EnterCriticalSection", "AcquireSRWLockExclusive", "AcquireSRWLockShared", "WaitForSingleObject", "_lock_file"}},
    {"a plug-in allocates nothing",
     {"malloc",    "calloc",   "realloc",      "free",       "aligned_alloc", "posix_memalign", "memalign",
      "valloc",    "strdup",   "mmap",         "_Znwm",      "_Znwj",         "_Znam",          "_Znaj",
      "_ZdlPv",    "_ZdaPv",   "_ZdlPvm",      "_ZdlPvj",    "_ZdaPvm",       "_ZdaPvj",        "_aligned_malloc",
      "HeapAlloc", "HeapFree", "VirtualAlloc", "LocalAlloc", "GlobalAlloc"}},
    {"a plug-in only writes to its stream, with fwrite",
     {"fflush",  "fseek",     "fseeko",    "fseeko64",     "ftell",           "ftello",         "ftello64", "rewind", "fclose",
      "setvbuf", "setbuf",    "fsetpos",   "fgetpos",      "fputs",           "fputc",          "putc",     "puts",   "putchar",
      "printf",  "fprintf",   "vprintf",   "vfprintf",     "fwrite_unlocked", "fputs_unlocked", "fileno",   "write",  "_write",
      "_fileno", "_fseeki64", "_ftelli64", "__printf_chk", "__fprintf_chk",   "WriteFile"}},
    {"loading and unloading a plug-in run nothing of its own", {"__cxa_atexit", "atexit", "_onexit", "__dllonexit"}},
};

}  // namespace

std::vector<std::string> forbidden_imports(const library_linkage &linkage) {
    std::vector<std::string> found;
    for (const forbidden &each : forbidden_by_promise) {
        for (const char *function : each.functions) {
            if (std::find(linkage.imports.begin(), linkage.imports.end(), function) != linkage.imports.end() &&
                !(linkage.windows && imported_by_windows_start_up(function))) {
                found.emplace_back(function);
            }
        }
    }
    return found;
}

std::string described_imports(const std::vector<std::string> &functions) {
    std::string text;
    for (const std::string &function : functions) {
        text += (text.empty() ? "it imports " : ", ") + function + " (" + promise_broken_by(function) + ")";
    }
    return text;
}

std::span<const char *const> forbidden_functions() {
    static const std::vector<const char *> all = [] {
        std::vector<const char *> names;
        for (const forbidden &each : forbidden_by_promise) {
            names.insert(names.end(), each.functions.begin(), each.functions.end());
        }
        return names;
    }();
    return all;
}

const char *promise_broken_by(std::string_view function) {
    for (const forbidden &each : forbidden_by_promise) {
        for (const char *name : each.functions) {
            if (function == name) {
                return each.promise;
            }
        }
    }
    return nullptr;
}
