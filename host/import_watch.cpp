// SPDX-License-Identifier: MIT
// Each watched function gets a stand-in of its own, so that the stand-in knows the name without
// reading the call's arguments, whose types it does not know; it never returns, so neither the
// arguments nor the calling convention matter. The block write and the functions of
// import_pass_through.h have stand-ins of their own types, which can go on.
#include "import_watch.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "import_pass_through.h"
#include "import_slots.h"

namespace {

const char *watched_names[import_watch::most_functions];
import_watch::handler active_handler = nullptr;

template <std::size_t Index>
void stand_in() {
    active_handler(watched_names[Index]);
    std::abort();
}

template <std::size_t... Index>
constexpr std::array<void (*)(), sizeof...(Index)> make_stand_ins(std::index_sequence<Index...>) {
    return {&stand_in<Index>...};
}

constexpr auto stand_ins = make_stand_ins(std::make_index_sequence<import_watch::most_functions>());

// The block write's own stand-in, which tells the handler of the stream and goes on.
import_watch::block_write_handler active_block_write_handler = nullptr;
void *fwrite_original = nullptr;

std::size_t block_write(const void *bytes, std::size_t size, std::size_t count, std::FILE *stream) {
    active_block_write_handler(stream);
    return reinterpret_cast<decltype(&std::fwrite)>(fwrite_original)(bytes, size, count, stream);
}

// A stand-in that lets the call go on where the handler returns, for the functions that have one.
void *passing_stand_in(const std::string &function, void *original) {
    for (const pass_through &each : pass_throughs()) {
        if (function == each.function) {
            *each.original = original;
            return each.stand_in;
        }
    }
    return nullptr;
}

}  // namespace

void tell_watched_call(const char *function) { active_handler(function); }

import_watch::import_watch(const plugin_library &library, std::span<const char *const> functions, handler called)
    : import_watch(std::span<const plugin_library *const>(std::array{&library}), functions, called) {}

import_watch::import_watch(std::span<const plugin_library *const> libraries, std::span<const char *const> functions,
                           handler called, block_write_handler writing) {
    active_handler = called;
    active_block_write_handler = writing;
    // Each function imported gets the next stand-in, which knows its name.
    std::size_t named = 0;
    const auto stand_in_of = [&named](const char *function) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < named; ++k) {
            if (std::strcmp(watched_names[k], function) == 0) {
                return k;
            }
        }
        if (named == most_functions) {
            return std::nullopt;
        }
        watched_names[named] = function;
        return named++;
    };
    for (const plugin_library *library : libraries) {
        for (const import_slot &slot : import_slots(*library)) {
            if (writing != nullptr && slot.function == "fwrite") {
                repointed_.emplace_back(slot.address, *slot.address);
                fwrite_original = *slot.address;
                repoint_slot(slot.address, reinterpret_cast<void *>(&block_write));
                continue;
            }
            const auto watched = std::find_if(functions.begin(), functions.end(),
                                              [&slot](const char *function) { return slot.function == function; });
            const auto index = watched != functions.end() ? stand_in_of(*watched) : std::nullopt;
            if (!index) {
                continue;
            }
            repointed_.emplace_back(slot.address, *slot.address);
            void *passing = passing_stand_in(slot.function, *slot.address);
            repoint_slot(slot.address, passing != nullptr ? passing : reinterpret_cast<void *>(stand_ins[*index]));
        }
    }
}

import_watch::~import_watch() {
    for (const auto &[slot, original] : repointed_) {
        repoint_slot(slot, original);
    }
    active_handler = nullptr;
    active_block_write_handler = nullptr;
}
