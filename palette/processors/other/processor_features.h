// SPDX-License-Identifier: MIT
// What a processor without paths of its own runs: the plain path.
#ifndef PROCESSOR_FEATURES_H
#define PROCESSOR_FEATURES_H

namespace {

inline bool processor_has_plain() { return true; }

}  // namespace

#endif
