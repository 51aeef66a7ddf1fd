// SPDX-License-Identifier: MIT
// Outputs on POSIX systems. A regular file is written to a temporary file beside it, which is
// renamed over it when complete and removed when the run fails or is interrupted. Where that
// would not do what a redirection does (a device or pipe, a file with other hard links, a folder
// that takes no new file) the result is made in memory and written in place at the end.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/failure.h"
#include "streams.h"
#include "system/output_file.h"

namespace {

// The temporary file of this run, for the signal handler to remove.
char pending_temporary[PATH_MAX];
// Every signal whose default ends the process and that can be caught, but those of a crash,
// which the plug-in watch reports (system/posix/plugin_watch.cpp), and SIGXFSZ, which is ignored
// while a temporary file exists, so that a write past the file size limit fails as a write.
constexpr int interruptions[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT, SIGALRM,
                                 SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPOLL};
constexpr std::size_t interruption_count = sizeof interruptions / sizeof interruptions[0];
struct sigaction previous_actions[interruption_count];
struct sigaction previous_file_size_action;

extern "C" void remove_pending_and_stop(int signal_number) {
    remove_pending_output();
    // Ends as the signal would have ended the run.
    ::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// The interruptions stay blocked while the temporary file and its handler are set up or taken
// down, so that one arriving in between finds both or neither.
class interruptions_held {
public:
    interruptions_held() {
        sigset_t held;
        sigemptyset(&held);
        for (const int each : interruptions) {
            sigaddset(&held, each);
        }
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~interruptions_held() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    interruptions_held(const interruptions_held &) = delete;
    interruptions_held &operator=(const interruptions_held &) = delete;

private:
    sigset_t previous_;
};

// Makes the temporary file named by the template `temporary` (which gets its name) and has the
// interruptions remove it; -1 on failure.
int make_guarded_temporary(std::string &temporary) {
    const interruptions_held held;
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        return descriptor;
    }
    std::strncpy(pending_temporary, temporary.c_str(), sizeof pending_temporary - 1);
    struct sigaction action {};
    action.sa_handler = remove_pending_and_stop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < interruption_count; ++i) {
        sigaction(interruptions[i], &action, &previous_actions[i]);
    }
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignored, &previous_file_size_action);
    return descriptor;
}

void release_temporary() {
    const interruptions_held held;
    for (std::size_t i = 0; i < interruption_count; ++i) {
        sigaction(interruptions[i], &previous_actions[i], nullptr);
    }
    sigaction(SIGXFSZ, &previous_file_size_action, nullptr);
    pending_temporary[0] = '\0';
}

[[noreturn]] void cannot_write(const std::string &path, int reason) {
    fail(path + ": cannot be written: " + std::strerror(reason));
}

// The file that a redirection to `path` writes: symbolic links followed to their end.
std::string followed(const std::string &path) {
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat link {};
        if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return current;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0) {
            cannot_write(path, errno);
        }
        const std::string next(target, static_cast<std::size_t>(length));
        const std::size_t slash = current.rfind('/');
        current = next.starts_with('/') || slash == std::string::npos ? next : current.substr(0, slash + 1) + next;
    }
    cannot_write(path, ELOOP);
}

// Whether this user may rename another file over `target`: in a folder with the sticky bit
// (such as /tmp) only the owner of the file or of the folder may.
bool may_replace(const std::string &target, const struct stat &existing) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    struct stat holder {};
    if (stat(folder.c_str(), &holder) != 0 || (holder.st_mode & S_ISVTX) == 0) {
        return true;
    }
    const uid_t self = geteuid();
    return self == 0 || existing.st_uid == self || holder.st_uid == self;
}

bool write_all(int descriptor, const std::vector<unsigned char> &bytes) {
    const unsigned char *at = bytes.data();
    for (std::size_t left = bytes.size(); left > 0;) {
        const ssize_t wrote = ::write(descriptor, at, left);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        at += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

void remove_pending_output() {
    if (pending_temporary[0] != '\0') {
        unlink(pending_temporary);
    }
}

struct output_file::state {
    enum class way { standard_output, temporary, in_place } how = way::standard_output;
    std::string target;     // the file written, links followed
    std::string temporary;  // beside it, for way::temporary
    FILE *stream = nullptr;
    std::unique_ptr<memory_stream> memory;  // the result, for way::in_place
};

output_file::output_file(std::string path, output_kind kind) : path_(std::move(path)), state_(std::make_unique<state>()) {
    if (path_ == "-") {
        refuse_terminal_for(kind);
        state_->stream = stdout;
        return;
    }
    state_->target = followed(path_);
    struct stat existing {};
    const bool exists = stat(state_->target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        cannot_write(path_, EISDIR);
    }
    if (exists && access(state_->target.c_str(), W_OK) != 0) {
        cannot_write(path_, errno);
    }
    if (!exists || (S_ISREG(existing.st_mode) && existing.st_nlink == 1 && may_replace(state_->target, existing))) {
        // A short name in the same folder fits wherever the final name fits.
        const std::size_t slash = state_->target.rfind('/');
        state_->temporary =
            (slash == std::string::npos ? std::string() : state_->target.substr(0, slash + 1)) + ".plughost-XXXXXX";
        const int descriptor = make_guarded_temporary(state_->temporary);
        if (descriptor >= 0) {
            // mkstemp makes the file private: give it the mode and owner the file has, or the
            // mode a new file would get.
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(descriptor, exists ? existing.st_mode & 07777 : 0666 & ~mask);
            if (exists && fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
                // Not permitted: the replaced file belongs to this user, as a new one would.
            }
            state_->stream = fdopen(descriptor, "wb");
            if (state_->stream == nullptr) {
                const int reason = errno;
                close(descriptor);
                unlink(state_->temporary.c_str());
                release_temporary();
                cannot_write(path_, reason);
            }
            state_->how = state::way::temporary;
            return;
        }
        const bool folder_refuses = errno == EACCES || errno == EPERM || errno == EROFS;
        if (!exists || !folder_refuses) {
            cannot_write(path_, errno);
        }
    }
    state_->how = state::way::in_place;
    state_->memory = std::make_unique<memory_stream>();
    state_->stream = state_->memory->stream();
}

output_file::~output_file() {
    if (state_->how == state::way::temporary && state_->stream != nullptr) {
        std::fclose(state_->stream);
        unlink(state_->temporary.c_str());
        release_temporary();
    }
}

FILE *output_file::stream() const { return state_->stream; }

void output_file::commit() {
    switch (state_->how) {
    case state::way::standard_output:
        flush_standard_output();
        return;
    case state::way::in_place: {
        const std::vector<unsigned char> result = state_->memory->take();
        const int descriptor = open(state_->target.c_str(), O_WRONLY | O_TRUNC);
        if (descriptor < 0) {
            cannot_write(path_, errno);
        }
        const bool written = write_all(descriptor, result);
        const int reason = errno;
        if (close(descriptor) != 0 || !written) {
            cannot_write(path_, written ? errno : reason);
        }
        return;
    }
    case state::way::temporary: {
        FILE *const stream = std::exchange(state_->stream, nullptr);
        const bool written = std::fflush(stream) == 0 && fsync(fileno(stream)) == 0;
        int reason = errno;
        const bool closed = std::fclose(stream) == 0;
        reason = closed ? reason : errno;
        if (!written || !closed || std::rename(state_->temporary.c_str(), state_->target.c_str()) != 0) {
            reason = written && closed ? errno : reason;
            unlink(state_->temporary.c_str());
            release_temporary();
            cannot_write(path_, reason);
        }
        release_temporary();
        return;
    }
    }
}
