// SPDX-License-Identifier: MIT
#include "plugins/plugin_jobs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "base/failure.h"
#include "streams.h"
#include "system/input_file.h"
#include "system/plugin_watch.h"

namespace {

constexpr std::int64_t palette_capacity = 256;

std::string plural(std::int64_t count, const std::string &word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Bytes of `source` after the `used` ones from its offset: told or refused as its policy says.
void tell_leftover(const source_file &source, std::int64_t used, const std::string &what) {
    const std::int64_t left = source.size < 0 ? 1 : source.size - source.offset - used;
    if (left <= 0 || source.after_use == leftover::ignored) {
        return;
    }
    const std::string line = source.name + ": " + (source.size < 0 ? std::string("more bytes") : plural(left, "byte")) +
                             " after " + what + " " + (left == 1 && source.size >= 0 ? "is" : "are") + " left over";
    warn_or_fail(line, source.after_use == leftover::refused);
}

}  // namespace

source_file memory_source(std::string name, std::vector<unsigned char> bytes) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    return {std::move(name), std::move(bytes), 0, leftover::ignored, size};
}

source_file read_source(const std::string &path, std::int64_t offset, std::uint64_t most, leftover after_use) {
    input_bytes input = read_input(path, static_cast<std::uint64_t>(offset) + most);
    source_file source{shown_name(path, true), std::move(input.bytes), offset, after_use, input.total};
    if (source.size >= 0 && offset > source.size) {
        fail(source.name + ": offset " + std::to_string(offset) + " is beyond its " + plural(source.size, "byte"));
    }
    return source;
}

std::int32_t palette_entry_size(const loaded &plugin, const plugin_watch &watch) {
    const auto entry_size = [&] {
        const plugin_watch::call watched(watch);
        return query_entry_size(plugin.library.entry());
    }();
    if (!entry_size || *entry_size <= 0) {
        fail(plugin.name + ": does not answer a usable entry size");
    }
    return *entry_size;
}

std::int64_t picture_span(const picture_geometry &geometry) {
    std::int64_t span = 0;
    const std::int64_t period = std::int64_t{geometry.line_bytes} + geometry.line_gap;
    if (__builtin_mul_overflow(period, std::int64_t{geometry.rows}, &span) ||
        __builtin_mul_overflow(span, std::int64_t{geometry.planes}, &span) || span > INT32_MAX) {
        fail("a picture of " + std::to_string(geometry.rows) + " rows, " + std::to_string(geometry.planes) +
             " planes and lines of " + std::to_string(geometry.line_bytes) + "+" + std::to_string(geometry.line_gap) +
             " bytes spans more than the largest picture, 2147483647 bytes");
    }
    return span;
}

std::vector<unsigned char> decode_palette(const loaded &plugin, std::int32_t entry_size, const source_file &source,
                                          std::optional<std::int64_t> count, const plugin_watch &watch) {
    const std::int64_t read = static_cast<std::int64_t>(source.bytes.size()) - source.offset;
    const std::int64_t available = source.size < 0 ? read : source.size - source.offset;
    const std::string entries_of = " entries of " + plural(entry_size, "byte");
    if (!count && source.size < 0) {
        fail(source.name + ": more than " + plural(read, "byte") + " after offset " + std::to_string(source.offset) +
             "; a palette holds at most " + std::to_string(palette_capacity) + entries_of);
    }
    if (!count) {
        if (available % entry_size != 0) {
            fail(source.name + ": " + plural(available, "byte") + " after offset " + std::to_string(source.offset) +
                 " are not a whole number of " + std::to_string(entry_size) + "-byte entries");
        }
        count = available / entry_size;
    }
    if (*count > palette_capacity) {
        fail(source.name + ": " + std::to_string(*count) + entries_of + "; a palette holds at most " +
             std::to_string(palette_capacity));
    }
    if (*count * entry_size > read) {
        fail(source.name + ": " + std::to_string(*count) + entries_of + " need " + plural(*count * entry_size, "byte") +
             " after offset " + std::to_string(source.offset) + ", it has " + std::to_string(available));
    }
    tell_leftover(source, *count * entry_size, "the " + std::to_string(*count) + (*count == 1 ? " entry" : " entries"));
    memory_stream triplets;
    const bool written = [&] {
        const plugin_watch::call watched(watch);
        return write_palette(plugin.library.entry(), source.bytes.data() + source.offset, static_cast<std::int32_t>(*count),
                             triplets.stream());
    }();
    if (!written) {
        fail(plugin.name + ": reported a short write of the palette");
    }
    return triplets.take();
}

std::vector<unsigned char> decode_colour_map(const std::vector<std::string> &directories,
                                             const std::vector<unsigned char> &triplets, const std::string &name,
                                             double timeout) {
    const loaded plugin = load_plugin(directories, colour_map_plugin_name, plugin_kind::palette);
    const plugin_watch watch(plugin.name, timeout);
    const std::int32_t entry_size = palette_entry_size(plugin, watch);
    if (entry_size != 3) {
        fail(plugin.name + ": answers an entry size of " + std::to_string(entry_size) + "; a colour map has 3 bytes an entry");
    }
    std::vector<unsigned char> colours;
    for (std::size_t first = 0; first < triplets.size(); first += 3 * palette_capacity) {
        const std::size_t bytes = std::min<std::size_t>(triplets.size() - first, 3 * palette_capacity);
        const std::vector<unsigned char> decoded =
            decode_palette(plugin, entry_size,
                           memory_source(name, {triplets.begin() + static_cast<std::ptrdiff_t>(first),
                                                triplets.begin() + static_cast<std::ptrdiff_t>(first + bytes)}),
                           static_cast<std::int64_t>(bytes / 3), watch);
        colours.insert(colours.end(), decoded.begin(), decoded.end());
    }
    return colours;
}

void write_lines(const loaded &plugin, std::span<const unsigned char> source, const std::string &source_name,
                 const picture_geometry &geometry, FILE *output, const std::string &output_name, const plugin_watch &watch) {
    const auto size = [&] {
        const plugin_watch::call watched(watch);
        return query_picture_size(plugin.library.entry(), geometry);
    }();
    if (!size) {
        fail(plugin.name + ": does not answer the picture size query");
    }
    // The host's own count, to catch a plug-in's wrong or saturated answer.
    const std::int64_t span = picture_span(geometry);
    if (*size != span) {
        fail(plugin.name + ": answered a picture size of " + std::to_string(*size) + " bytes, not " + std::to_string(span));
    }
    if (static_cast<std::int64_t>(source.size()) < span) {
        fail(source_name + ": " + plural(static_cast<std::int64_t>(source.size()), "byte") + "; the picture needs " +
             std::to_string(span));
    }
    const bool written = [&] {
        const plugin_watch::call watched(watch);
        return write_picture(plugin.library.entry(), geometry, source.data(), output);
    }();
    if (!written) {
        // Where the stream refused a write, that is the cause to name.
        if (std::ferror(output) != 0) {
            fail(output_name + ": cannot be written: " + std::strerror(errno));
        }
        fail(plugin.name + ": reported a short write of the picture");
    }
}

void write_picture_lines(const loaded &plugin, const source_file &source, const picture_geometry &geometry, FILE *output,
                         const std::string &output_name, const plugin_watch &watch) {
    const std::int64_t span = picture_span(geometry);
    const std::int64_t read = static_cast<std::int64_t>(source.bytes.size()) - source.offset;
    if (read < span) {
        fail(source.name + ": " + plural(read, "byte") + " after offset " + std::to_string(source.offset) +
             "; the picture needs " + std::to_string(span));
    }
    tell_leftover(source, span, "the picture");
    write_lines(plugin, {source.bytes.data() + source.offset, static_cast<std::size_t>(span)}, source.name, geometry, output,
                output_name, watch);
}

std::vector<unsigned char> picture_lines(const loaded &plugin, const source_file &source, const picture_geometry &geometry,
                                         const plugin_watch &watch) {
    memory_stream lines;
    write_picture_lines(plugin, source, geometry, lines.stream(), "the picture's lines in memory", watch);
    return lines.take();
}
