// How fast the plug-ins are against the floor no plug-in can beat: the bare block writes of the
// same bytes to the same kind of stream. Prints Google Benchmark's figures, then each plug-in's
// time as a ratio to its floor (medians over interleaved repetitions).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "known_plugins.h"
#include "plugin_client.h"
#include "plugin_library.h"
#include "spread_bytes.h"

namespace {

// A memory stream over a buffer large enough for one call's output, rewound before each call.
class memory_stream {
public:
    explicit memory_stream(std::size_t capacity) : buffer_(capacity), stream_(fmemopen(buffer_.data(), capacity, "w")) {
        std::setvbuf(stream_, nullptr, _IOFBF, 1 << 16);
    }
    ~memory_stream() { std::fclose(stream_); }
    FILE *rewound() {
        std::rewind(stream_);
        return stream_;
    }

private:
    std::vector<char> buffer_;
    FILE *stream_;
};

const known_plugin &palette_member(int index) { return known_plugins[index]; }

process_function load(const char *name) {
    static std::map<std::string, std::unique_ptr<plugin_library>> loaded;
    auto &library = loaded[name];
    if (!library) {
        library = std::make_unique<plugin_library>(plugin_path(default_plugin_directory(), name));
    }
    return library->entry();
}

void bare_palette_write(benchmark::State &state) {
    memory_stream out(4096);
    const std::vector<unsigned char> triplets = spread_bytes(768);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::fwrite(triplets.data(), 1, 768, out.rewound()));
    }
}

void plugin_palette_write(benchmark::State &state) {
    const known_plugin &member = palette_member(static_cast<int>(state.range(0)));
    const process_function process = load(member.name);
    memory_stream out(4096);
    const std::vector<unsigned char> entries = spread_bytes(256 * static_cast<std::size_t>(member.entry_size));
    process_block block{};
    for (auto _ : state) {
        block.command = CMD_WRITE_PALETTE;
        block.data = entries.data();
        block.entry_count = 256;
        block.output = out.rewound();
        process(&block);
        benchmark::DoNotOptimize(block.error);
    }
    state.SetLabel(member.name);
}

// What a host without plug-ins often does: decode an entry, write it a byte at a time.
void per_byte_host_palette_write(benchmark::State &state) {
    const known_plugin &member = palette_member(static_cast<int>(state.range(0)));
    memory_stream out(4096);
    const std::vector<unsigned char> entries = spread_bytes(256 * static_cast<std::size_t>(member.entry_size));
    for (auto _ : state) {
        FILE *stream = out.rewound();
        for (std::size_t i = 0; i < 256; ++i) {
            unsigned char triplet[3];
            member.decode(&entries[i * static_cast<std::size_t>(member.entry_size)], triplet);
            for (const unsigned char byte : triplet) {
                std::fputc(byte, stream);
            }
        }
    }
    state.SetLabel(member.name);
}

// range(0): bytes a line, range(1): gap bytes, range(2): rows; 5 planes.
picture_geometry geometry_of(const benchmark::State &state) {
    return {static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)),
            static_cast<std::int32_t>(state.range(2)), 5};
}

std::size_t span_of(const picture_geometry &g) {
    return static_cast<std::size_t>(g.line_bytes + g.line_gap) * static_cast<std::size_t>(g.rows * g.planes);
}

void bare_picture_lines(benchmark::State &state) {
    const picture_geometry g = geometry_of(state);
    const std::vector<unsigned char> source = spread_bytes(span_of(g));
    memory_stream out(span_of(g));
    const auto period = static_cast<std::size_t>(g.line_bytes + g.line_gap);
    for (auto _ : state) {
        FILE *stream = out.rewound();
        const unsigned char *line = source.data();
        for (std::int32_t k = 0; k < g.rows * g.planes; ++k, line += period) {
            benchmark::DoNotOptimize(std::fwrite(line, 1, static_cast<std::size_t>(g.line_bytes), stream));
        }
    }
}

void plugin_picture_write(benchmark::State &state) {
    const picture_geometry g = geometry_of(state);
    const process_function process = load("image_planerows");
    const std::vector<unsigned char> source = spread_bytes(span_of(g));
    memory_stream out(span_of(g));
    process_block block{};
    for (auto _ : state) {
        block.command = CMD_WRITE_PICTURE;
        set_geometry(block, g);
        block.data = source.data();
        block.output = out.rewound();
        process(&block);
        benchmark::DoNotOptimize(block.error);
    }
}

constexpr int palette_members = 4;

void palette_members_arguments(benchmark::internal::Benchmark *benchmark) {
    for (int i = 0; i < palette_members; ++i) {
        benchmark->Arg(i);
    }
}

void picture_arguments(benchmark::internal::Benchmark *benchmark) {
    benchmark->Args({40, 0, 256})->Args({40, 8, 256})->Args({4096, 0, 64});
}

BENCHMARK(bare_palette_write);
BENCHMARK(plugin_palette_write)->Apply(palette_members_arguments);
BENCHMARK(per_byte_host_palette_write)->Apply(palette_members_arguments);
BENCHMARK(bare_picture_lines)->Apply(picture_arguments);
BENCHMARK(plugin_picture_write)->Apply(picture_arguments);

// Collects the medians of the repetitions to print the ratios after the usual report.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.report_label};
            }
        }
    }
    void print_ratios() const {
        std::printf("\n%-42s %-18s %10s %8s\n", "plug-in call", "", "ns", "x floor");
        const double palette_floor = time_of("bare_palette_write");
        for (int i = 0; i < palette_members; ++i) {
            const std::string arg = "/" + std::to_string(i);
            row("plugin_palette_write" + arg, palette_floor);
            row("per_byte_host_palette_write" + arg, palette_floor);
        }
        for (const char *shape : {"/40/0/256", "/40/8/256", "/4096/0/64"}) {
            row(std::string("plugin_picture_write") + shape, time_of(std::string("bare_picture_lines") + shape));
        }
    }

private:
    struct figure {
        double nanoseconds;
        std::string label;
    };
    double time_of(const std::string &name) const {
        const auto found = medians_.find(name);
        return found == medians_.end() ? 0 : found->second.nanoseconds;
    }
    void row(const std::string &name, double floor) const {
        const auto found = medians_.find(name);
        if (found == medians_.end() || floor <= 0) {
            return;
        }
        std::printf("%-42s %-18s %10.1f %8.2f\n", name.c_str(), found->second.label.c_str(), found->second.nanoseconds,
                    found->second.nanoseconds / floor);
    }
    std::map<std::string, figure> medians_;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
