// SPDX-License-Identifier: MIT
#include "validation/scenarios.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "validation/contract_checks.h"

namespace {

// The running scenario's text, kept where a signal handler can read it as it is.
char running_text[256];
// Set only once running_text is filled and cleared when the run returns, so that the text of a
// finished scenario is not taken for a running one.
bool running = false;

// Runs `each` as the running scenario.
std::string run_named(const scenario_family &family, const scenario &each,
                      const std::function<std::string(const scenario &)> &run) {
    const std::string text = scenario_text(family, each);
    // The copy into the fixed array spares a signal handler any use of a std::string; a text over
    // 255 characters is cut there.
    std::snprintf(running_text, sizeof running_text, "%s", text.c_str());
    running = true;
    std::string reason = run(each);
    running = false;
    return reason;
}

}  // namespace

const char *running_scenario() { return running ? running_text : nullptr; }

std::int64_t scenario_draw::between(std::int64_t least, std::int64_t most) {
    // SplitMix64: small, and the same numbers from a seed on every platform and library.
    state_ += 0x9E3779B97F4A7C15u;
    // The mixing works on a copy: state_ itself moves on by the fixed step alone, once a call, so
    // what a call draws depends on the seed and on how many calls came before.
    std::uint64_t mixed = state_;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    mixed ^= mixed >> 31;
    // Both ends count: from 0 to 256 the span is 257, and the remainder runs from 0 to 256. With
    // least equal to most the span is 1 and the result is that number, though the state still
    // moves on.
    const auto span = static_cast<std::uint64_t>(most - least) + 1;
    return least + static_cast<std::int64_t>(span == 0 ? mixed : mixed % span);
}

std::string scenario_text(const scenario_family &family, const scenario &values) {
    std::string text;
    for (std::size_t k = 0; k < family.parameters.size() && k < values.size(); ++k) {
        text += (k == 0 ? "" : ",") + std::string(family.parameters[k].name) + "=" + std::to_string(values[k]);
    }
    return text;
}

std::optional<scenario> scenario_of_text(const scenario_family &family, const std::string &text, std::string &failure) {
    const auto names = [&family] {
        std::string all;
        for (const scenario_parameter &each : family.parameters) {
            all += (all.empty() ? "" : ",") + std::string(each.name) + "=N";
        }
        return all;
    };
    scenario values(family.parameters.size());
    std::vector<bool> given(family.parameters.size());
    // The limit is <=, so an empty text or one ending in a comma still yields an empty part, which
    // is refused below. "entries=4,takes=1" has 17 characters: its parts start at 0 and 10, and
    // the next start, 18, ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, end - start);
        const std::size_t equals = part.find('=');
        const std::string name = part.substr(0, equals);
        const auto parameter = std::find_if(family.parameters.begin(), family.parameters.end(),
                                            [&name](const scenario_parameter &each) { return name == each.name; });
        if (equals == std::string::npos || parameter == family.parameters.end()) {
            failure = "\"" + part + "\" is no NAME=N of this check's scenarios, which are " + names();
            return std::nullopt;
        }
        const auto k = static_cast<std::size_t>(parameter - family.parameters.begin());
        std::int64_t value = 0;
        const char *first = part.data() + equals + 1, *last = part.data() + part.size();
        // from_chars takes no leading space or plus sign and reports a number too large for the
        // type; stop must also reach the end, so "4x" is refused and not read as 4.
        const auto [stop, error] = std::from_chars(first, last, value);
        if (error != std::errc() || stop != last || first == last || value < parameter->least || value > parameter->most) {
            failure = parameter->name + std::string(" is ") + std::string(first, last) + ", not a whole number from " +
                      std::to_string(parameter->least) + " to " + std::to_string(parameter->most);
            return std::nullopt;
        }
        if (given[k]) {
            failure = parameter->name + std::string(" is given twice");
            return std::nullopt;
        }
        values[k] = value;
        given[k] = true;
        start = end + 1;
    }
    // A number left out would otherwise run as the 0 that values was filled with.
    if (std::find(given.begin(), given.end(), false) != given.end()) {
        failure = "a scenario gives every number of " + names();
        return std::nullopt;
    }
    // Asked last, so that the function sees only complete values within their limits.
    if (family.too_large != nullptr) {
        if (std::string why = family.too_large(values); !why.empty()) {
            failure = why;
            return std::nullopt;
        }
    }
    return values;
}

std::optional<scenario_failure> first_failure(const scenario_family &family, const scenario_choice &choice,
                                              const std::function<std::string(const scenario &)> &run) {
    if (choice.only) {
        std::string failure;
        const std::optional<scenario> only = scenario_of_text(family, *choice.only, failure);
        if (!only) {
            // A text that names no scenario says nothing about the plug-in, so it is thrown as a
            // check that did not run, not returned as a failure.
            throw check_not_run{"--scenario " + *choice.only + ": " + failure};
        }
        std::string reason = run_named(family, *only, run);
        if (reason.empty()) {
            return std::nullopt;
        }
        if (!choice.shrink) {
            return scenario_failure{scenario_text(family, *only), reason};
        }
        // The smallest is the last scenario that still failed, with its reason.
        const scenario smallest = shrunk(
            family, *only,
            [&](const scenario &smaller) {
                std::string why = run_named(family, smaller, run);
                if (why.empty()) {
                    return false;
                }
                // Replaced only when the smaller scenario fails, which is also when shrunk keeps
                // it, so reason stays that of the scenario returned.
                reason = std::move(why);
                return true;
            },
            most_shrinking_tries);
        return scenario_failure{scenario_text(family, smallest), reason};
    }
    std::optional<scenario> failing;
    std::string reason;
    for (const scenario &each : family.at_the_edges) {
        if (reason = run_named(family, each, run); !reason.empty()) {
            failing = each;
            break;
        }
    }
    scenario_draw draw(choice.seed);
    // An edge scenario that failed keeps this loop from starting, and the first random failure
    // ends it. The draws follow one another from the seed, so the same seed gives the same
    // scenarios in the same order.
    for (std::size_t k = 0; !failing && k < choice.random; ++k) {
        const scenario each = family.random(draw);
        if (reason = run_named(family, each, run); !reason.empty()) {
            failing = each;
        }
    }
    if (!failing) {
        return std::nullopt;
    }
    return scenario_failure{scenario_text(family, *failing), reason};
}

// The scenario handed in must already fail: it is not run again here, and it comes back unchanged
// where nothing simpler fails.
scenario shrunk(const scenario_family &family, scenario failing, const std::function<bool(const scenario &)> &fails,
                int most_tries) {
    int tries = 0;
    const auto still_fails = [&](std::size_t k, std::int64_t value) {
        scenario simpler = failing;
        simpler[k] = value;
        ++tries;
        if (!fails(simpler)) {
            return false;
        }
        failing = simpler;
        return true;
    };
    // A number is settled once it was tried with the others as they end: in a round, each after
    // the last one that changed was, and so was that one, so the next round tries those before it.
    for (std::size_t unsettled = failing.size(); unsettled > 0 && tries < most_tries;) {
        // Stays 0 where no number changed or only the first did, and either ends the rounds. If
        // the number at index 2 was the last to change, the next round tries indexes 0 and 1
        // again.
        std::size_t last_changed = 0;
        for (std::size_t k = 0; k < unsettled && tries < most_tries; ++k) {
            const scenario_parameter &parameter = family.parameters[k];
            // This is 0 for limits 0 to 256, 1 for limits 1 to 256, and -2 for limits -8 to -2.
            const std::int64_t simplest = std::clamp<std::int64_t>(0, parameter.least, parameter.most);
            const std::int64_t from = failing[k];
            if (from == simplest) {
                continue;
            }
            if (still_fails(k, simplest)) {
                last_changed = k;
                continue;
            }
            // Between a value that passes and one that fails, halving the distance.
            std::int64_t passing = simplest;
            // Say 12 fails, and so does everything from 5 up: 6 fails, 3 and 4 pass, 5 fails, and
            // the distance of 1 ends it at 5. Above that distance the middle differs from both
            // ends, so each try narrows the gap. The choice inside keeps the distance positive
            // when the failing value lies below the passing one.
            while (tries < most_tries && (failing[k] > passing ? failing[k] - passing : passing - failing[k]) > 1) {
                const std::int64_t middle = passing + (failing[k] - passing) / 2;
                if (!still_fails(k, middle)) {
                    passing = middle;
                }
            }
            if (failing[k] != from) {
                last_changed = k;
            }
        }
        unsettled = last_changed;
    }
    return failing;
}
