// SPDX-License-Identifier: MIT
// The signals of the C runtime, each read by setting the default and putting back what was there:
// the runtime has no way to read one alone.
#include <signal.h>

#include <cstdint>
#include <cstdio>

#include "system/signal_dispositions.h"

namespace {

struct runtime_signal {
    int number;
    const char *name;
};
const runtime_signal runtime_signals[] = {
    {SIGINT, "SIGINT"},   {SIGILL, "SIGILL"},     {SIGFPE, "SIGFPE"},   {SIGSEGV, "SIGSEGV"},
    {SIGTERM, "SIGTERM"}, {SIGBREAK, "SIGBREAK"}, {SIGABRT, "SIGABRT"},
};

}  // namespace

std::vector<signal_disposition> current_signal_dispositions() {
    std::vector<signal_disposition> all;
    for (const runtime_signal &each : runtime_signals) {
        void (*handler)(int) = signal(each.number, SIG_DFL);
        signal(each.number, handler);
        std::string state = "the default";
        if (handler == SIG_IGN) {
            state = "ignored";
        } else if (handler != SIG_DFL) {
            char text[48];
            std::snprintf(text, sizeof text, "a handler at %p", reinterpret_cast<void *>(handler));
            state = text;
        }
        all.push_back({each.number, each.name, state});
    }
    return all;
}
