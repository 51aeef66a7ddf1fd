// SPDX-License-Identifier: MIT
// How fast the plug-ins are against the floor that no plug-in can beat: the bare block write of
// the same bytes to the same stream, measured in the same run. Two streams:
//   warm:   the null device with a 1 MiB buffer, rewound between batches of calls;
//   memory: a memory stream rewound before every call (where the platform has one).
// The palette plug-ins are measured as shipped ("auto": the library picks its path) and pinned
// to each decode path this processor runs; the picture plug-in against bare loops of the same
// line writes. Every figure is the median over interleaved rounds.
//   plugin_benchmark [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_streams.h"
#include "known_plugins.h"
#include "pinned_palette_path.h"
#include "plugin_client.h"
#include "plugin_library.h"
#include "spread_bytes.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct streams {
    std::vector<char> warm_buffer = std::vector<char>(1 << 20);
    std::vector<char> memory = std::vector<char>(1 << 22);
    FILE *warm = open_null_stream(warm_buffer.data(), warm_buffer.size());
    FILE *memory_stream = open_memory_stream(memory.data(), memory.size());
    streams() = default;
    streams(const streams &) = delete;
    streams &operator=(const streams &) = delete;
    ~streams() {
        for (FILE *stream : {warm, memory_stream}) {
            if (stream != nullptr) {
                std::fclose(stream);
            }
        }
    }
};

// One row: a call that writes to the stream it is given, its floor, and its medians.
struct row {
    std::string path;
    std::string label;
    std::function<void(FILE *)> call;
    int floor;  // index of the floor's row; its own index for a floor
    int batch;  // calls a batch, so that a batch fits in the warm buffer
    std::vector<double> warm_ns;
    std::vector<double> memory_ns;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::vector<std::unique_ptr<plugin_library>> loaded;

process_function load(const std::string &file) {
    loaded.push_back(std::make_unique<plugin_library>(file));
    if (loaded.back()->entry() == nullptr) {
        std::fprintf(stderr, "plugin_benchmark: %s\n", loaded.back()->failure().c_str());
        std::exit(1);
    }
    return loaded.back()->entry();
}

double time_batch(const row &each, FILE *stream, bool rewind_each_call) {
    const auto start = clock_type::now();
    for (int call = 0; call < each.batch; ++call) {
        if (rewind_each_call) {
            std::rewind(stream);
        }
        each.call(stream);
    }
    const std::chrono::duration<double, std::nano> took = clock_type::now() - start;
    return took.count() / each.batch;
}

std::string chosen_path() {
    for (const decode_path_name &path : decode_path_names) {
        if (path.runs_here()) {
            return path.name;
        }
    }
    return "plain";
}

}  // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    streams out;
    if (out.warm == nullptr) {
        std::fprintf(stderr, "plugin_benchmark: the null device cannot be opened\n");
        return 1;
    }
    std::vector<row> rows;
    std::vector<std::vector<unsigned char>> sources;

    const std::vector<unsigned char> triplets = spread_bytes(768);
    rows.push_back({"-", "fwrite of 768 bytes (floor)",
                    [&triplets](FILE *stream) { std::fwrite(triplets.data(), 1, triplets.size(), stream); }, 0, 256});
    std::vector<std::string> paths = {"auto"};
    for (const decode_path_name &path : decode_path_names) {
        if (path.runs_here()) {
            paths.push_back(path.name);
        }
    }
    for (const std::string &path : paths) {
        for (const known_plugin &member : known_plugins) {
            if (member.kind != plugin_kind::palette) {
                continue;
            }
            const process_function process =
                load(path == "auto" ? plugin_path(default_plugin_directory(), member.name) : pinned_plugin(path, member.name));
            const unsigned char *entries =
                sources.emplace_back(spread_bytes(256 * static_cast<std::size_t>(member.entry_size))).data();
            process_block block{};
            block.data = entries;
            block.entry_count = 256;
            rows.push_back({path, member.name,
                            [process, block](FILE *stream) mutable {
                                block.command = CMD_WRITE_PALETTE;
                                block.output = stream;
                                process(&block);
                            },
                            0, 256});
        }
    }
    const process_function picture = load(plugin_path(default_plugin_directory(), "image_planerows"));
    for (const picture_geometry shape : {picture_geometry{40, 0, 256, 5}, {40, 8, 256, 5}, {4096, 0, 64, 5}}) {
        const auto period = static_cast<std::size_t>(shape.line_bytes + shape.line_gap);
        const unsigned char *source =
            sources.emplace_back(spread_bytes(period * static_cast<std::size_t>(shape.rows * shape.planes))).data();
        const std::string label = std::to_string(shape.rows) + " x " + std::to_string(shape.planes) + " lines of " +
                                  std::to_string(shape.line_bytes) + " + " + std::to_string(shape.line_gap);
        const int floor = static_cast<int>(rows.size());
        rows.push_back({"-", label + " (floor)",
                        [shape, source, period](FILE *stream) {
                            const unsigned char *line = source;
                            for (std::int32_t k = 0; k < shape.rows * shape.planes; ++k, line += period) {
                                std::fwrite(line, 1, static_cast<std::size_t>(shape.line_bytes), stream);
                            }
                        },
                        floor, 4});
        process_block block{};
        set_geometry(block, shape);
        block.data = source;
        rows.push_back({"-", label,
                        [picture, block](FILE *stream) mutable {
                            block.command = CMD_WRITE_PICTURE;
                            block.output = stream;
                            picture(&block);
                        },
                        floor, 4});
    }

    // Interleaved: every round visits the rows in another order.
    std::vector<int> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::uint32_t seed = 12345;
    for (int round = 0; round < rounds + 1; ++round) {
        for (std::size_t i = order.size(); i > 1; --i) {
            seed = seed * 1664525u + 1013904223u;
            std::swap(order[i - 1], order[(seed >> 8) % i]);
        }
        for (const int index : order) {
            row &each = rows[static_cast<std::size_t>(index)];
            std::rewind(out.warm);
            const double warm = time_batch(each, out.warm, false);
            const double memory = out.memory_stream != nullptr ? time_batch(each, out.memory_stream, true) : 0;
            if (round > 0) {  // the first round only warms up
                each.warm_ns.push_back(warm);
                each.memory_ns.push_back(memory);
            }
        }
    }

    std::printf("== %s, build %s (plug-ins at -O3), processor paths:", BENCH_TARGET, BENCH_BUILD_TYPE);
    for (std::size_t i = 1; i < paths.size(); ++i) {
        std::printf(" %s", paths[i].c_str());
    }
    std::printf(" (auto takes %s), medians of %d rounds\n", chosen_path().c_str(), rounds);
    std::printf("%-6s %-34s %10s %8s", "path", "call", "warm ns", "x floor");
    if (out.memory_stream != nullptr) {
        std::printf(" %10s %8s", "memory ns", "x floor");
    }
    std::printf("\n");
    for (const row &each : rows) {
        const row &floor = rows[static_cast<std::size_t>(each.floor)];
        std::printf("%-6s %-34s %10.1f %8.2f", each.path.c_str(), each.label.c_str(), median(each.warm_ns),
                    median(each.warm_ns) / median(floor.warm_ns));
        if (out.memory_stream != nullptr) {
            std::printf(" %10.1f %8.2f", median(each.memory_ns), median(each.memory_ns) / median(floor.memory_ns));
        }
        std::printf("\n");
    }
    return 0;
}
