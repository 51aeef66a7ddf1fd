// SPDX-License-Identifier: MIT
// The scenarios of a check that takes them: each a few named whole numbers, written as the
// command line takes them ("entries=4,takes=1"). A check runs a list chosen to reach the edges,
// then random ones drawn from a seed, and stops at the first that fails; validate then shrinks
// it, one number at a time toward 0, to the simplest that still fails when it runs alone, which
// is what the failure names and --scenario runs again.
#ifndef SCENARIOS_H
#define SCENARIOS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct scenario_parameter {
    const char *name;
    std::int64_t least;
    std::int64_t most;
};

using scenario = std::vector<std::int64_t>;  // a value for each parameter, in their order

// Draws the numbers of random scenarios, the same for a seed on every platform.
class scenario_draw {
public:
    explicit scenario_draw(std::uint64_t seed) : state_(seed) {}
    // A number from `least` to `most`, both included.
    std::int64_t between(std::int64_t least, std::int64_t most);

private:
    std::uint64_t state_;
};

struct scenario_family {
    std::span<const scenario_parameter> parameters;
    std::vector<scenario> at_the_edges;
    scenario (*random)(scenario_draw &draw);
    // Why a scenario within the parameters' limits is still too large to run, or nothing; null
    // where every such scenario runs.
    std::string (*too_large)(const scenario &values) = nullptr;
};

// Which scenarios a check runs: the edges and `random` more from `seed`, or the one named.
struct scenario_choice {
    std::uint64_t seed = 1;
    std::size_t random = 100;
    std::optional<std::string> only;  // as written on the command line
    // With `only`: a failure of it is shrunk here, each smaller scenario run in this process.
    bool shrink = false;
};

// "entries=4,takes=1".
std::string scenario_text(const scenario_family &family, const scenario &values);
// The scenario that `text` names, each parameter once and within its limits, and not too large;
// else nothing, and why in `failure`.
std::optional<scenario> scenario_of_text(const scenario_family &family, const std::string &text, std::string &failure);

struct scenario_failure {
    std::string scenario;  // its text
    std::string reason;
};

// Runs the chosen scenarios through `run`, which says why one fails (empty where it passes);
// the first failure (shrunk where the choice says so), or nothing. While each runs,
// running_scenario() names it.
std::optional<scenario_failure> first_failure(const scenario_family &family, const scenario_choice &choice,
                                              const std::function<std::string(const scenario &)> &run);

// The text of the scenario that runs now, or null; safe in a signal handler, so that a crash, a
// hang or a forbidden call inside a scenario names it too.
const char *running_scenario();

// The simplest scenario from `failing` on that still `fails`: each number in turn tried at the
// value nearest 0 that it may take, else brought as near it as still fails by halving the
// distance, until no number changes; at most `most_tries` scenarios are tried.
scenario shrunk(const scenario_family &family, scenario failing, const std::function<bool(const scenario &)> &fails,
                int most_tries);
constexpr int most_shrinking_tries = 160;

#endif
