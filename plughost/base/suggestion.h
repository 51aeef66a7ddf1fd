// SPDX-License-Identifier: MIT
// What a message suggests for a mistyped word: the known words nearest to it.
#ifndef SUGGESTION_H
#define SUGGESTION_H

#include <cstddef>
#include <string>
#include <vector>

// How many single-letter edits turn one word into the other.
std::size_t edit_distance(const std::string &from, const std::string &to);

// "; did you mean list?", or "...: list or last?" with up to three, nearest first: the known words
// within `most_edits` of `word` (by default a third of its letters, 1 to 3); "" where none is.
std::string did_you_mean(const std::string &word, const std::vector<std::string> &known, std::size_t most_edits = 0);

#endif
