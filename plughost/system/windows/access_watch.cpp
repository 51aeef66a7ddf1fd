// SPDX-License-Identifier: MIT
// A Windows process sets watchpoints only through the debug registers of a thread that is
// stopped, from another thread; plughost does not.
#include "system/access_watch.h"

access_watch::access_watch(std::span<const watched_range>) : unavailable_("plughost sets hardware watchpoints on Linux alone") {}

access_watch::~access_watch() = default;

void access_watch::start() {}

std::vector<std::uint64_t> access_watch::stop() { return {}; }
