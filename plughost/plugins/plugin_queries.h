// SPDX-License-Identifier: MIT
// What list and validate ask of a plug-in library in a child process of its own (this program
// again), so that one that crashes, hangs or prints harms only that child: the parent's side
// of each question, and the child's job that answers it.
#ifndef PLUGIN_QUERIES_H
#define PLUGIN_QUERIES_H

#include <string>
#include <vector>

#include "known_plugins.h"
#include "protocol/child_protocol.h"

// The library at `path`, named as a plug-in of kind `named`: fields "palette" or "picture" (or
// "unknown" where it does not answer that kind's size query), its entry size as shown ("2 bytes",
// "-", "?") and its description; or "failed" and why, where it does not load.
child_answer describe_in_child(const std::string &path, plugin_kind named, double timeout);

// The kind of a library without a kind prefix, by the size query it answers: the one field is
// "palette", "picture" or empty.
child_answer kind_in_child(const std::string &path, double timeout);

// In the child, the jobs of the two: the words after the job's name; the exit status.
int describe_job(const std::vector<std::string> &words);  // KIND PATH
int kind_job(const std::vector<std::string> &words);      // PATH

#endif
