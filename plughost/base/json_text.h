// SPDX-License-Identifier: MIT
// JSON, the one text format between plughost and the copies of itself it starts, and of its
// reports: a string written as JSON, and a text read as far as those need (strings, arrays and
// objects; other values kept as their text). Every byte of a string comes back as it went, also
// where it is no UTF-8; a text that is cut short, malformed or nested deeper than 16 is none.
#ifndef JSON_TEXT_H
#define JSON_TEXT_H

#include <optional>
#include <string>
#include <vector>

// `text` as a JSON string, quoted; `items` as an array of such strings.
std::string json_text(const std::string &text);
std::string json_array(const std::vector<std::string> &items);

// (A member is a struct of its own: a pair holding the value it is part of is an incomplete type
// to some standard libraries.)
struct json_member;
struct json_value {
    enum class kind { other, string, array, object };
    kind is = kind::other;
    std::string text;
    std::vector<json_value> items;
    std::vector<json_member> members;

    const json_value *member(const std::string &name) const;
};
struct json_member {
    std::string key;
    json_value value;
};

// The value of a whole JSON text; nothing where it is not one.
std::optional<json_value> json_document(const std::string &text);

// The strings of a whole text that is an array of strings; nothing where it is anything else.
std::optional<std::vector<std::string>> json_strings(const std::string &text);

// The string member `name` of an object, or null.
const std::string *string_member(const json_value &object, const std::string &name);

#endif
