// SPDX-License-Identifier: MIT
// What the process does with each signal it can be sent: the default, ignoring it, or a handler
// (on POSIX with the handler's flags and mask, and whether the calling thread blocks it), read
// without changing it for longer than the reading. A plug-in leaves it as it found it. Each
// platform has its own file.
#ifndef SIGNAL_DISPOSITIONS_H
#define SIGNAL_DISPOSITIONS_H

#include <string>
#include <vector>

struct signal_disposition {
    int number;
    std::string name;   // "SIGPIPE"
    std::string state;  // what it does, comparable: "the default", "ignored", "handler 0x... flags 0x... mask ...", each
                        // with ", blocked by the calling thread" where it is
};

std::vector<signal_disposition> current_signal_dispositions();

#endif
