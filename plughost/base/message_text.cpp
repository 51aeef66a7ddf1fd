// SPDX-License-Identifier: MIT
#include "base/message_text.h"

#include <cstdio>

std::string escaped_text(const std::string &text) {
    std::string line;
    for (const unsigned char c : text) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c == '\\' || c == '"') {
            line += '\\';
            line += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            line += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        }
    }
    return line;
}

std::string hex_bytes(std::span<const unsigned char> bytes) {
    std::string text;
    char byte[4];
    for (const unsigned char value : bytes) {
        std::snprintf(byte, sizeof byte, "%02X", value);
        text += (text.empty() ? "" : " ") + std::string(byte);
    }
    return text.empty() ? "nothing" : text;
}
