// SPDX-License-Identifier: MIT
// Bytes and texts of inputs as one line of a message.
#ifndef MESSAGE_TEXT_H
#define MESSAGE_TEXT_H

#include <span>
#include <string>

// Bytes as hex: "20 30 40"; "nothing" for none.
std::string hex_bytes(std::span<const unsigned char> bytes);

// Text as one line: printable ASCII as it is, other bytes as \n, \t, \xNN.
std::string escaped_text(const std::string &text);

#endif
