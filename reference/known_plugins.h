// SPDX-License-Identifier: MIT
// The five plug-ins of this project as a host knows them: name, kind, description text,
// entry size, and a plain reference decoder written from each format's description.
#ifndef KNOWN_PLUGINS_H
#define KNOWN_PLUGINS_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

enum class plugin_kind { palette, picture };

struct known_plugin {
    const char *name;
    plugin_kind kind;
    const char *description;
    std::int32_t entry_size;                                             // palette plug-ins only
    void (*decode)(const unsigned char *entry, unsigned char *triplet);  // palette plug-ins only
};

namespace reference {

inline unsigned char scale_3_bits(unsigned v) { return static_cast<unsigned char>(static_cast<std::int16_t>(255.0 * v / 7.0)); }
inline unsigned word_at(const unsigned char *entry) { return entry[0] * 256u + entry[1]; }

inline void alpha32(const unsigned char *entry, unsigned char *triplet) {
    triplet[0] = entry[1];
    triplet[1] = entry[2];
    triplet[2] = entry[3];
}
inline void triple24(const unsigned char *entry, unsigned char *triplet) {
    triplet[0] = entry[0];
    triplet[1] = entry[1];
    triplet[2] = entry[2];
}
inline void word12(const unsigned char *entry, unsigned char *triplet) {
    const unsigned word = word_at(entry);
    triplet[0] = static_cast<unsigned char>(((word >> 8) & 15) * 16);
    triplet[1] = static_cast<unsigned char>(((word >> 4) & 15) * 16);
    triplet[2] = static_cast<unsigned char>((word & 15) * 16);
}
inline void word9(const unsigned char *entry, unsigned char *triplet) {
    const unsigned word = word_at(entry);
    triplet[0] = scale_3_bits((word >> 8) & 7);
    triplet[1] = scale_3_bits((word >> 4) & 7);
    triplet[2] = scale_3_bits(word & 7);
}

}  // namespace reference

inline const known_plugin known_plugins[] = {
    {"colormap_alpha32", plugin_kind::palette, "Alpha:8 Red:8 Green:8 Blue:8", 4, reference::alpha32},
    {"colormap_word12", plugin_kind::palette, "Red:4 Green:4 Blue:4", 2, reference::word12},
    {"colormap_triple24", plugin_kind::palette, "Red:8 Green:8 Blue:8", 3, reference::triple24},
    {"colormap_word9", plugin_kind::palette, "Red:3 Green:3 Blue:3", 2, reference::word9},
    {"image_planerows", plugin_kind::picture, "Interleaved planar picture", 0, nullptr},
};

// The known plug-ins of one kind, in the table's order.
inline std::vector<known_plugin> known_plugins_of(plugin_kind kind) {
    std::vector<known_plugin> found;
    for (const known_plugin &plugin : known_plugins) {
        if (plugin.kind == kind) {
            found.push_back(plugin);
        }
    }
    return found;
}

inline const known_plugin *find_known_plugin(std::string_view name) {
    for (const known_plugin &plugin : known_plugins) {
        if (name == plugin.name) {
            return &plugin;
        }
    }
    return nullptr;
}

// The known palette format that a plug-in of another name names by its description and
// entry size, if any: such a plug-in decodes that format.
inline const known_plugin *find_known_format(std::string_view description, std::int32_t entry_size) {
    for (const known_plugin &plugin : known_plugins) {
        if (plugin.kind == plugin_kind::palette && description == plugin.description && entry_size == plugin.entry_size) {
            return &plugin;
        }
    }
    return nullptr;
}

// The triplets of `count` entries at `source` as the reference decoder gives them.
inline std::vector<unsigned char> reference_triplets(const known_plugin &plugin, const unsigned char *source, std::size_t count) {
    std::vector<unsigned char> out(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        plugin.decode(source + i * static_cast<std::size_t>(plugin.entry_size), &out[3 * i]);
    }
    return out;
}

inline std::ostream &operator<<(std::ostream &out, const known_plugin &plugin) { return out << plugin.name; }

#endif
