// Watches the calls into a plug-in that plughost makes for a person (palette, picture, render):
// a plug-in that crashes ends the run with one line naming it and the signal or exception, and
// then as that signal or exception ends a program; one that has not returned within the time
// limit ends it with one line and the status 1. Either way a temporary output is removed, so the
// old output stays. Each platform has its own file. One watch at a time.
#ifndef PLUGIN_WATCH_H
#define PLUGIN_WATCH_H

#include <string>

class plugin_watch {
public:
    plugin_watch(const std::string &plugin, double timeout_seconds);
    ~plugin_watch();
    plugin_watch(const plugin_watch &) = delete;
    plugin_watch &operator=(const plugin_watch &) = delete;
};

#endif
