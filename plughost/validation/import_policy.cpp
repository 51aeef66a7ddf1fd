// SPDX-License-Identifier: MIT
#include "validation/import_policy.h"

#include <algorithm>
#include <vector>

namespace {

struct forbidden {
    const char *promise;
    std::vector<const char *> functions;
    // Whether a Windows DLL's start-up code of its C runtime imports these too, so that there
    // the import alone tells nothing of the plug-in's own code.
    bool taken_by_windows_start_up;
};

const forbidden forbidden_by_promise[] = {
    {"a plug-in opens nothing",
     {"fopen",       "fopen64",      "freopen",      "fdopen",         "tmpfile",       "open",      "open64",
      "openat",      "creat",        "opendir",      "socket",         "connect",       "dlopen",    "_open",
      "_wopen",      "_wfopen",      "_fsopen",      "_wfsopen",       "fopen_s",       "_wfopen_s", "CreateFileA",
      "CreateFileW", "LoadLibraryA", "LoadLibraryW", "LoadLibraryExA", "LoadLibraryExW"},
     false},
    {"a plug-in reads no environment",
     {"getenv", "secure_getenv", "_wgetenv", "getenv_s", "_dupenv_s", "GetEnvironmentVariableA", "GetEnvironmentVariableW"},
     false},
    {"a plug-in starts no program",
     {"system", "popen",          "fork",           "vfork",         "execl",         "execlp",  "execle",   "execv",
      "execvp", "execve",         "posix_spawn",    "posix_spawnp",  "_spawnl",       "_spawnv", "_spawnvp", "_wsystem",
      "_popen", "CreateProcessA", "CreateProcessW", "ShellExecuteA", "ShellExecuteW", "WinExec"},
     false},
    {"a plug-in starts no threads and takes no locks",
     {"pthread_create", "pthread_mutex_lock", "pthread_mutex_trylock", "pthread_spin_lock", "pthread_rwlock_wrlock",
      "pthread_rwlock_rdlock", "thrd_create", "mtx_lock", "flockfile", "CreateThread", "_beginthread", "_beginthreadex",
      "EnterCriticalSection", "AcquireSRWLockExclusive", "AcquireSRWLockShared", "WaitForSingleObject", "_lock_file"},
     false},
    {"a plug-in allocates nothing",
     {"malloc",    "calloc",   "realloc",      "free",       "aligned_alloc", "posix_memalign", "memalign",
      "valloc",    "strdup",   "mmap",         "_Znwm",      "_Znwj",         "_Znam",          "_Znaj",
      "_ZdlPv",    "_ZdaPv",   "_ZdlPvm",      "_ZdlPvj",    "_ZdaPvm",       "_ZdaPvj",        "_aligned_malloc",
      "HeapAlloc", "HeapFree", "VirtualAlloc", "LocalAlloc", "GlobalAlloc"},
     true},
    {"a plug-in only writes to its stream, with fwrite",
     {"fflush",  "fseek",     "fseeko",    "fseeko64",     "ftell",           "ftello",         "ftello64", "rewind", "fclose",
      "setvbuf", "setbuf",    "fsetpos",   "fgetpos",      "fputs",           "fputc",          "putc",     "puts",   "putchar",
      "printf",  "fprintf",   "vprintf",   "vfprintf",     "fwrite_unlocked", "fputs_unlocked", "fileno",   "write",  "_write",
      "_fileno", "_fseeki64", "_ftelli64", "__printf_chk", "__fprintf_chk",   "WriteFile"},
     false},
    {"loading and unloading a plug-in run nothing of its own", {"__cxa_atexit", "atexit", "_onexit", "__dllonexit"}, true},
};

}  // namespace

std::string forbidden_imports(const library_linkage &linkage) {
    std::string found;
    for (const forbidden &each : forbidden_by_promise) {
        if (linkage.windows && each.taken_by_windows_start_up) {
            continue;
        }
        for (const char *function : each.functions) {
            if (std::find(linkage.imports.begin(), linkage.imports.end(), function) != linkage.imports.end()) {
                found += (found.empty() ? "it imports " : ", ") + std::string(function) + " (" + each.promise + ")";
            }
        }
    }
    return found;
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
