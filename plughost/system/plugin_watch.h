// SPDX-License-Identifier: MIT
// Watches the calls into a plug-in that plughost makes for a person (palette, picture, render):
// a plug-in that crashes during a call ends the run with one line naming it and the signal or
// exception, and then as that signal or exception ends a program; one that has not returned
// within the time limit ends it with one line and the status 1. Either way a temporary output is
// removed, so the old output stays. A watch lasts as long as a job, however many calls it makes;
// each call is watched from its start to its end. Each platform has its own file. One watch at
// a time.
#ifndef PLUGIN_WATCH_H
#define PLUGIN_WATCH_H

#include <memory>
#include <string>

class plugin_watch {
public:
    plugin_watch(const std::string &plugin, double timeout_seconds);
    ~plugin_watch();
    plugin_watch(const plugin_watch &) = delete;
    plugin_watch &operator=(const plugin_watch &) = delete;

    // One call into the plug-in, for as long as this lives.
    class call {
    public:
        explicit call(const plugin_watch &watch);
        ~call();
        call(const call &) = delete;
        call &operator=(const call &) = delete;

    private:
        const plugin_watch &watch_;
    };

    struct state;  // the platform's

private:
    std::unique_ptr<state> state_;
};

#endif
