// SPDX-License-Identifier: MIT
#include "validation/import_policy.h"

#include <algorithm>
#include <vector>

#include "validation/start_up_code.h"

namespace {

constexpr const char *stream_promise = "a plug-in only writes to its stream, with fwrite";
constexpr const char *load_promise = "loading and unloading a plug-in run nothing of its own";

struct forbidden {
    const char *promise;
    std::vector<const char *> functions;
};

const forbidden forbidden_by_promise[] = {
    {"a plug-in opens nothing",
     {"fopen",          "fopen64",          "freopen",          "fdopen",       "tmpfile",
      "open",           "open64",           "openat",           "creat",        "opendir",
      "socket",         "connect",          "dlopen",           "_open",        "_wopen",
      "_wfopen",        "_fsopen",          "_wfsopen",         "fopen_s",      "_wfopen_s",
      "CreateFileA",    "CreateFileW",      "LoadLibraryA",     "LoadLibraryW", "LoadLibraryExA",
      "LoadLibraryExW", "openat64",         "__open_2",         "__open64_2",   "__openat_2",
      "__openat64_2",   "freopen64",        "tmpfile64",        "mkstemp",      "mkstemp64",
      "mkostemp",       "mkostemp64",       "mkstemps",         "tmpnam",       "tempnam",
      "dlmopen",        "socketpair",       "accept",           "accept4",      "pipe",
      "pipe2",          "memfd_create",     "shm_open",         "eventfd",      "inotify_init",
      "inotify_init1",  "epoll_create",     "epoll_create1",    "_sopen",       "_sopen_s",
      "_wsopen",        "_wsopen_s",        "_lopen",           "_lcreat",      "OpenFile",
      "CreateFile2",    "CreateNamedPipeA", "CreateNamedPipeW", "CreatePipe",   "LoadPackagedLibrary"}},
    {"a plug-in reads no environment",
     {"getenv", "secure_getenv", "_wgetenv", "getenv_s", "_dupenv_s", "GetEnvironmentVariableA", "GetEnvironmentVariableW",
      "__secure_getenv", "_wgetenv_s", "GetEnvironmentStrings", "GetEnvironmentStringsA", "GetEnvironmentStringsW",
      "ExpandEnvironmentStringsA", "ExpandEnvironmentStringsW",
      // The environment's table itself, a variable of the C library, or where Windows runtimes give its address.
      "environ", "__environ", "_environ", "_wenviron", "__p__environ", "__p__wenviron"}},
    {"a plug-in starts no program", {"system",          "popen",          "fork",
                                     "vfork",           "execl",          "execlp",
                                     "execle",          "execv",          "execvp",
                                     "execve",          "posix_spawn",    "posix_spawnp",
                                     "_spawnl",         "_spawnv",        "_spawnvp",
                                     "_wsystem",        "_popen",         "CreateProcessA",
                                     "CreateProcessW",  "ShellExecuteA",  "ShellExecuteW",
                                     "WinExec",         "execvpe",        "fexecve",
                                     "clone",           "__clone",        "_execl",
                                     "_execv",          "_execve",        "_execvp",
                                     "_wexecv",         "_wexecvp",       "_spawnle",
                                     "_spawnve",        "_spawnlp",       "_wspawnv",
                                     "_wspawnvp",       "_wpopen",        "CreateProcessAsUserW",
                                     "ShellExecuteExA", "ShellExecuteExW"}},
    {"a plug-in starts no threads and takes no locks",
     {"pthread_create",
      "pthread_mutex_lock",
      "pthread_mutex_trylock",
      "pthread_spin_lock",
      "pthread_rwlock_wrlock",
      "pthread_rwlock_rdlock",
      "thrd_create",
      "mtx_lock",
      "flockfile",
      "CreateThread",
      "_beginthread",
      "_beginthreadex",
      "EnterCriticalSection",
      "AcquireSRWLockExclusive",
      "AcquireSRWLockShared",
      "WaitForSingleObject",
      "_lock_file",
      "pthread_mutex_timedlock",
      "pthread_cond_wait",
      "pthread_cond_timedwait",
      "pthread_rwlock_timedwrlock",
      "pthread_rwlock_timedrdlock",
      "pthread_barrier_wait",
      "sem_wait",
      "sem_timedwait",
      "sem_trywait",
      "thrd_join",
      "mtx_timedlock",
      "mtx_trylock",
      "cnd_wait",
      "call_once",
      "pthread_once",
      "__cxa_guard_acquire",
      "ftrylockfile",
      "TryEnterCriticalSection",
      "WaitForMultipleObjects",
      "WaitForSingleObjectEx",
      "SleepConditionVariableCS",
      "SleepConditionVariableSRW",
      "TryAcquireSRWLockExclusive",
      "TryAcquireSRWLockShared",
      "CreateMutexA",
      "CreateMutexW",
      "CreateSemaphoreA",
      "CreateSemaphoreW",
      "CreateEventA",
      "CreateEventW",
      "CreateRemoteThread",
      "_ZNSt6thread15_M_start_threadESt10unique_ptrINS_6_StateESt14default_deleteIS1_EEPFvvE"}},
    {"a plug-in allocates nothing",
     {"malloc",
      "calloc",
      "realloc",
      "free",
      "aligned_alloc",
      "posix_memalign",
      "memalign",
      "valloc",
      "strdup",
      "mmap",
      "_Znwm",
      "_Znwj",
      "_Znam",
      "_Znaj",
      "_ZdlPv",
      "_ZdaPv",
      "_ZdlPvm",
      "_ZdlPvj",
      "_ZdaPvm",
      "_ZdaPvj",
      "_aligned_malloc",
      "HeapAlloc",
      "HeapFree",
      "VirtualAlloc",
      "LocalAlloc",
      "GlobalAlloc",
      "reallocarray",
      "pvalloc",
      "__libc_malloc",
      "__libc_calloc",
      "__libc_realloc",
      "__libc_free",
      "__libc_memalign",
      "sbrk",
      "brk",
      "mmap64",
      "mremap",
      "munmap",
      "strndup",
      "wcsdup",
      "_strdup",
      "_wcsdup",
      "asprintf",
      "vasprintf",
      "__asprintf_chk",
      "__vasprintf_chk",
      "getline",
      "getdelim",
      "open_memstream",
      "open_wmemstream",
      "fmemopen",
      "realpath",
      "canonicalize_file_name",
      "scandir",
      "_ZnwmSt11align_val_t",
      "_ZnwjSt11align_val_t",
      "_ZnamSt11align_val_t",
      "_ZnajSt11align_val_t",
      "_ZnwmRKSt9nothrow_t",
      "_ZnwjRKSt9nothrow_t",
      "_ZnamRKSt9nothrow_t",
      "_ZnajRKSt9nothrow_t",
      "_ZdlPvSt11align_val_t",
      "_ZdaPvSt11align_val_t",
      "_ZdlPvmSt11align_val_t",
      "_ZdlPvjSt11align_val_t",
      "_ZdaPvmSt11align_val_t",
      "_ZdaPvjSt11align_val_t",
      "_ZdlPvRKSt9nothrow_t",
      "_ZdaPvRKSt9nothrow_t",
      "__cxa_allocate_exception",
      "_aligned_realloc",
      "_aligned_free",
      "_aligned_offset_malloc",
      "_recalloc",
      "_expand",
      "_malloca",
      "_freea",
      "HeapReAlloc",
      "HeapCreate",
      "VirtualAllocEx",
      "VirtualFree",
      "LocalReAlloc",
      "LocalFree",
      "GlobalReAlloc",
      "GlobalFree",
      "CoTaskMemAlloc",
      "CoTaskMemRealloc",
      "CoTaskMemFree",
      "RtlAllocateHeap",
      "SysAllocString"}},
    {stream_promise,
     {"fflush",
      "fseek",
      "fseeko",
      "fseeko64",
      "ftell",
      "ftello",
      "ftello64",
      "rewind",
      "fclose",
      "setvbuf",
      "setbuf",
      "fsetpos",
      "fgetpos",
      "fputs",
      "fputc",
      "putc",
      "puts",
      "putchar",
      "printf",
      "fprintf",
      "vprintf",
      "vfprintf",
      "fwrite_unlocked",
      "fputs_unlocked",
      "fileno",
      "write",
      "_write",
      "_fileno",
      "_fseeki64",
      "_ftelli64",
      "__printf_chk",
      "__fprintf_chk",
      "WriteFile",
      "__vfprintf_chk",
      "__vprintf_chk",
      "vdprintf",
      "dprintf",
      "fputws",
      "fputwc",
      "putwc",
      "fwprintf",
      "vfwprintf",
      "fwide",
      "fread",
      "fread_unlocked",
      "fgetc",
      "fgets",
      "getc",
      "ungetc",
      "clearerr",
      "fsync",
      "fdatasync",
      "fflush_unlocked",
      "fputc_unlocked",
      "putc_unlocked",
      "putchar_unlocked",
      "__overflow",
      "__uflow",
      "__underflow",
      "_IO_putc",
      "_IO_getc",
      "_flsbuf",
      "_flswbuf",
      "_filbuf",
      "__fsetlocking",
      "__fpurge",
      "fpurge",
      "fileno_unlocked",
      "ftruncate",
      "ftruncate64",
      "lseek",
      "lseek64",
      "pwrite",
      "pwrite64",
      "writev",
      "send",
      "sendto",
      "_lseek",
      "_lseeki64",
      "_chsize",
      "_chsize_s",
      "_commit",
      "_fwrite_nolock",
      "_fputc_nolock",
      "_fflush_nolock",
      "_fseek_nolock",
      "_fclose_nolock",
      "_putc_nolock",
      "_setmode",
      "FlushFileBuffers",
      "WriteConsoleA",
      "WriteConsoleW"}},
    {"a plug-in calls no function that it looks up as it runs",
     {"dlsym", "dlvsym", "dladdr", "dladdr1", "dlinfo", "dl_iterate_phdr", "GetProcAddress", "GetModuleHandleA",
      "GetModuleHandleW", "GetModuleHandleExA", "GetModuleHandleExW", "LdrGetProcedureAddress"}},
    {load_promise,
     {"__cxa_atexit", "atexit", "_onexit", "__dllonexit", "at_quick_exit", "__cxa_thread_atexit", "__cxa_thread_atexit_impl",
      "pthread_atfork", "pthread_key_create", "TlsAlloc", "FlsAlloc"}},
};

// A Windows DLL's import by ordinal alone names no function: neither this list nor the call
// watch can tell what it is.
constexpr const char *unnamed_import =
    "an import by ordinal alone, which names no function that validate can judge or watch: a plug-in imports by name";

// Whether `function` breaks `promise`, one of the table's.
bool breaks(std::string_view function, const char *promise) {
    const char *broken = promise_broken_by(function);
    return broken != nullptr && std::string_view(broken) == promise;
}

}  // namespace

std::vector<std::string> forbidden_imports(const library_linkage &linkage) {
    return forbidden_imports(linkage.imports, linkage.windows);
}

std::vector<std::string> forbidden_imports(const std::vector<std::string> &imports, bool windows) {
    std::vector<std::string> found;
    for (const forbidden &each : forbidden_by_promise) {
        for (const char *function : each.functions) {
            if (std::find(imports.begin(), imports.end(), function) != imports.end() &&
                !(windows && imported_by_windows_start_up(function))) {
                found.emplace_back(function);
            }
        }
    }
    for (const std::string &function : imports) {
        if (windows && function.starts_with('#')) {
            found.push_back(function);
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

bool uses_the_stream_otherwise(std::string_view function) { return breaks(function, stream_promise); }

bool runs_at_load(std::string_view function) { return breaks(function, load_promise); }

const char *promise_broken_by(std::string_view function) {
    if (function.starts_with('#')) {
        return unnamed_import;
    }
    for (const forbidden &each : forbidden_by_promise) {
        for (const char *name : each.functions) {
            if (function == name) {
                return each.promise;
            }
        }
    }
    return nullptr;
}
