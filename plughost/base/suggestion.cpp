// SPDX-License-Identifier: MIT
#include "base/suggestion.h"

#include <algorithm>
#include <utility>

// Measures how far apart two words are and builds from that the hint for a mistyped one. The
// distance table is kept as a single row, rewritten for each letter of the first word.
std::size_t edit_distance(const std::string &from, const std::string &to) {
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= from.size(); ++i) {
        // Holds the previous row's value to the left of j, which row[j - 1] has already lost.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

std::string did_you_mean(const std::string &word, const std::vector<std::string> &known, std::size_t most_edits) {
    // Zero asks for the default: 4 letters allow 1 edit, 7 allow 2, 12 allow 3.
    const std::size_t limit = most_edits != 0 ? most_edits : std::clamp<std::size_t>(word.size() / 3, 1, 3);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const std::string &candidate : known) {
        if (const std::size_t distance = edit_distance(word, candidate); distance <= limit && candidate != word) {
            near.emplace_back(distance, candidate);
        }
    }
    // Sorts by distance, then by name; this also brings repeated words together for unique.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    std::string text;
    for (std::size_t k = 0; k < near.size() && k < 3; ++k) {
        text += (k == 0 ? "; did you mean " : " or ") + near[k].second;
    }
    return text.empty() ? text : text + "?";
}
