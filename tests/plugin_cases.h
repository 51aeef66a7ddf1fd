// The five plug-ins and what each must answer.
#ifndef PLUGIN_CASES_H
#define PLUGIN_CASES_H

#include <cstdint>
#include <ostream>
#include <string>

enum class plugin_kind { palette, picture };

struct plugin_case {
    const char *name;
    const char *description;
    plugin_kind kind;
    std::int32_t entry_size;  // palette plug-ins only
};

inline const plugin_case all_plugins[] = {
    {"colormap_alpha32", "Alpha:8 Red:8 Green:8 Blue:8", plugin_kind::palette, 4},
    {"colormap_word12", "Red:4 Green:4 Blue:4", plugin_kind::palette, 2},
    {"colormap_triple24", "Red:8 Green:8 Blue:8", plugin_kind::palette, 3},
    {"colormap_word9", "Red:3 Green:3 Blue:3", plugin_kind::palette, 2},
    {"image_planerows", "Interleaved planar picture", plugin_kind::picture, 0},
};

inline const plugin_case palette_plugins[] = {all_plugins[0], all_plugins[1], all_plugins[2], all_plugins[3]};

inline std::ostream &operator<<(std::ostream &out, const plugin_case &plugin) { return out << plugin.name; }

inline std::string case_name(const plugin_case &plugin) { return plugin.name; }

#endif
