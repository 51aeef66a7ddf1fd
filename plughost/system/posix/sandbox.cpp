// SPDX-License-Identifier: MIT
// A seccomp filter: the system calls that open, create or rename files, make sockets or start
// programs trap, and so do those that take memory from the system where they are made from the
// plug-in's own code (its instruction pointer is all a filter knows of who makes a call); the
// handler of the trap answers the check with the call, through the result channel, before the
// child ends.
#include <dlfcn.h>
#include <link.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "system/child_process.h"
#include "system/posix/handler_answer.h"
#include "system/sandbox.h"

namespace {

#if defined(__x86_64__)
constexpr unsigned this_architecture = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr unsigned this_architecture = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr unsigned this_architecture = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
constexpr unsigned this_architecture = AUDIT_ARCH_ARM;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned this_architecture = AUDIT_ARCH_PPC64LE;
#elif defined(__s390x__)
constexpr unsigned this_architecture = AUDIT_ARCH_S390X;
#elif defined(__mips__) && defined(__mips64) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned this_architecture = AUDIT_ARCH_MIPSEL64;
#else
constexpr unsigned this_architecture = 0;
#endif

struct refused_call {
    long number;
    const char *name;
};

constexpr const char *opens_text = ", which opens, changes a name of the file system or starts a program";
constexpr const char *allocates_text = ", which takes memory from the system (a plug-in allocates nothing)";

// The calls that trap wherever they are made, by the names people know them by.
constexpr refused_call refused[] = {
#ifdef __NR_open
    {__NR_open, "open"},
#endif
#ifdef __NR_creat
    {__NR_creat, "creat"},
#endif
#ifdef __NR_rename
    {__NR_rename, "rename"},
#endif
#ifdef __NR_unlink
    {__NR_unlink, "unlink"},
#endif
#ifdef __NR_mkdir
    {__NR_mkdir, "mkdir"},
#endif
#ifdef __NR_rmdir
    {__NR_rmdir, "rmdir"},
#endif
#ifdef __NR_fork
    {__NR_fork, "fork"},
#endif
#ifdef __NR_vfork
    {__NR_vfork, "vfork"},
#endif
#ifdef __NR_socketcall
    {__NR_socketcall, "socketcall"},
#endif
#ifdef __NR_openat2
    {__NR_openat2, "openat2"},
#endif
    {__NR_openat, "openat"},
    {__NR_socket, "socket"},
    {__NR_connect, "connect"},
    {__NR_execve, "execve"},
    {__NR_execveat, "execveat"},
    {__NR_renameat, "renameat"},
    {__NR_unlinkat, "unlinkat"},
    {__NR_mkdirat, "mkdirat"},
};

// The calls that trap where the plug-in's own code makes them. sbrk and malloc's large blocks
// come to these; the C library's functions are the call watch's.
constexpr refused_call allocating[] = {
    {__NR_brk, "brk"},
#ifdef __NR_mmap
    {__NR_mmap, "mmap"},
#endif
#ifdef __NR_mmap2
    {__NR_mmap2, "mmap2"},
#endif
    {__NR_mremap, "mremap"},
};

what_runs running;

// "the plug-in made the system call NAME, ...", the answer of the check.
void answer_refused(int, siginfo_t *info, void *) {
    const char *name = "unknown", *after = opens_text;
    for (const refused_call &each : refused) {
        if (each.number == info->si_syscall) {
            name = each.name;
        }
    }
    for (const refused_call &each : allocating) {
        if (each.number == info->si_syscall) {
            name = each.name, after = allocates_text;
        }
    }
    char reason[80] = "it made the system call ";
    std::strncat(reason, name, 40);
    answer_failure_from_handler(reason, running, after);
}

sock_filter load(unsigned offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }

// Where clone's flags are: its first argument (its second on s390x), as the 32 bits of the
// flags that a filter loads.
#if defined(__s390x__)
constexpr unsigned clone_flags = offsetof(seccomp_data, args) + 8;
#else
constexpr unsigned clone_flags = offsetof(seccomp_data, args);
#endif
constexpr unsigned low_word = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0;
sock_filter answer(unsigned value) { return BPF_STMT(BPF_RET | BPF_K, value); }
sock_filter jump_if_equal(unsigned value, unsigned char if_so, unsigned char if_not) {
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, if_so, if_not);
}

// Addresses of code whose high 32 bits are the same, as a filter compares them: [start, end).
struct code_piece {
    std::uint32_t high, start, end;
};

struct module_search {
    const link_map *module;
    std::vector<code_piece> *pieces;
};

// The executable segments of the module a search names, cut where the high 32 bits change.
int add_code_of(dl_phdr_info *info, std::size_t, void *data) {
    const auto &search = *static_cast<module_search *>(data);
    if (info->dlpi_addr != search.module->l_addr || std::strcmp(info->dlpi_name, search.module->l_name) != 0) {
        return 0;
    }
    for (std::size_t k = 0; k < info->dlpi_phnum; ++k) {
        const auto &segment = info->dlpi_phdr[k];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0 || segment.p_memsz == 0) {
            continue;
        }
        std::uint64_t start = info->dlpi_addr + segment.p_vaddr;
        const std::uint64_t end = start + segment.p_memsz;
        while (start < end) {
            const std::uint64_t next = ((start >> 32) + 1) << 32;
            const std::uint64_t piece_end = next < end ? next : end;
            // An end of 0 in the low word is the next 4 GiB: the piece ends at its last byte.
            search.pieces->push_back({static_cast<std::uint32_t>(start >> 32), static_cast<std::uint32_t>(start),
                                      static_cast<std::uint32_t>(piece_end - 1)});
            start = piece_end;
        }
    }
    return 1;
}

std::vector<code_piece> code_of(const std::vector<const plugin_library *> &libraries) {
    std::vector<code_piece> pieces;
    for (const plugin_library *library : libraries) {
        link_map *module = nullptr;
        if (library->loaded() && dlinfo(library->native_handle(), RTLD_DI_LINKMAP, &module) == 0) {
            module_search search{module, &pieces};
            dl_iterate_phdr(add_code_of, &search);
        }
    }
    return pieces;
}

constexpr unsigned instruction_low = offsetof(seccomp_data, instruction_pointer) + low_word;
constexpr unsigned instruction_high = offsetof(seccomp_data, instruction_pointer) + 4 - low_word;

}  // namespace

std::string enter_sandbox(what_runs running_now, const std::vector<const plugin_library *> &plugin) {
    if (this_architecture == 0) {
        return "the sandbox knows no system calls of this processor";
    }
    // The C library's allocator reads files of the system where it makes and trims an arena for
    // another thread: with one arena for all threads it makes none.
    mallopt(M_ARENA_MAX, 1);
    running = running_now;
    struct sigaction action {};
    action.sa_sigaction = answer_refused;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSYS, &action, nullptr);

    const std::vector<code_piece> code = code_of(plugin);
    constexpr std::size_t allocating_count = sizeof allocating / sizeof allocating[0];
    std::vector<sock_filter> program;
    program.push_back(load(offsetof(seccomp_data, arch)));
    program.push_back(jump_if_equal(this_architecture, 1, 0));
    program.push_back(answer(SECCOMP_RET_KILL_PROCESS));
    program.push_back(load(offsetof(seccomp_data, nr)));
    // An allocating call goes to the comparison of where it was made, the others past it.
    for (std::size_t k = 0; k < allocating_count; ++k) {
        program.push_back(
            jump_if_equal(static_cast<unsigned>(allocating[k].number), static_cast<unsigned char>(allocating_count - k), 0));
    }
    program.push_back(BPF_STMT(BPF_JMP | BPF_JA, static_cast<unsigned>(6 * code.size() + 1)));
    for (const code_piece &piece : code) {
        program.push_back(load(instruction_high));
        program.push_back(jump_if_equal(piece.high, 0, 4));
        program.push_back(load(instruction_low));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, piece.start, 0, 2));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, piece.end, 1, 0));
        program.push_back(answer(SECCOMP_RET_TRAP));
    }
    program.push_back(answer(SECCOMP_RET_ALLOW));
    for (const refused_call &each : refused) {
        program.push_back(jump_if_equal(static_cast<unsigned>(each.number), 0, 1));
        program.push_back(answer(SECCOMP_RET_TRAP));
    }
#ifdef __NR_clone3
    // Threads start through clone3 first, whose flags a filter cannot see: the C library goes on
    // to clone, whose flags it can.
    program.push_back(jump_if_equal(__NR_clone3, 0, 1));
    program.push_back(answer(SECCOMP_RET_ERRNO | ENOSYS));
#endif
    // A clone that makes a thread is allowed; one that makes a process traps.
    program.push_back(jump_if_equal(__NR_clone, 0, 3));
    program.push_back(load(clone_flags + low_word));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 1, 0));
    program.push_back(answer(SECCOMP_RET_TRAP));
    program.push_back(answer(SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        return std::string("the system refuses a seccomp filter (") + std::strerror(errno) + ")";
    }
    return "";
}
