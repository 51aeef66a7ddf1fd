// SPDX-License-Identifier: MIT
// Every signal that sigaction reads, its handler, flags and mask, and whether the calling thread
// blocks it.
#include <signal.h>
#include <string.h>

#include <cstdint>
#include <cstdio>

#include "system/signal_dispositions.h"

namespace {

std::string name_of(int number) {
    if (number >= SIGRTMIN && number <= SIGRTMAX) {
        return "SIGRTMIN+" + std::to_string(number - SIGRTMIN);
    }
    const char *abbreviation = sigabbrev_np(number);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(number);
}

std::string state_of(const struct sigaction &action) {
    if ((action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL) {
        return "the default";
    }
    if ((action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN) {
        return "ignored";
    }
    const void *handler = (action.sa_flags & SA_SIGINFO) != 0 ? reinterpret_cast<const void *>(action.sa_sigaction)
                                                              : reinterpret_cast<const void *>(action.sa_handler);
    std::string mask;
    for (int number = 1; number < NSIG; ++number) {
        mask += sigismember(&action.sa_mask, number) == 1 ? '1' : '0';
    }
    char text[64];
    std::snprintf(text, sizeof text, "a handler at %p, flags 0x%X", handler, static_cast<unsigned>(action.sa_flags));
    return text + std::string(", mask ") + mask;
}

}  // namespace

std::vector<signal_disposition> current_signal_dispositions() {
    sigset_t blocked;
    sigemptyset(&blocked);
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    std::vector<signal_disposition> all;
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) == 0) {
            all.push_back({number, name_of(number),
                           state_of(action) + (sigismember(&blocked, number) == 1 ? ", blocked by the calling thread" : "")});
        }
    }
    return all;
}
