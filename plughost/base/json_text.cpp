// SPDX-License-Identifier: MIT
#include "base/json_text.h"

#include <cstdint>
#include <cstdio>
#include <utility>

// Writes strings and string arrays as JSON, and parses a whole JSON text into a tree of
// json_value. json_document runs one json_reader over the text: its read_value calls itself for
// nested items while a single cursor moves forward. A failure anywhere travels up as an empty
// optional, so a caller gets the complete tree or nothing. json_strings and string_member then
// test the kind of a value before handing out its text.
std::string json_text(const std::string &text) {
    std::string quoted = "\"";
    // Taken as unsigned: where plain char is signed, a byte such as 0xC3 would be negative and
    // pass for a control character below.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string json_array(const std::vector<std::string> &items) {
    std::string text = "[";
    for (const std::string &item : items) {
        // A size of 1 means only the bracket is there, so the first item gets no comma before it.
        text += (text.size() == 1 ? "" : ",") + json_text(item);
    }
    return text + "]";
}

// Searches in the order of the text, so the first of two equal keys wins. The pointer leads into
// members and lasts only while that vector is unchanged. A value that is no object has no members
// and gives null.
const json_value *json_value::member(const std::string &name) const {
    for (const auto &[key, value] : members) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

namespace {

// Reads one document from front to back; the cursor is never reset, so each text needs a reader of
// its own.
class json_reader {
public:
    explicit json_reader(const std::string &text) : text_(text) {}

    // Only whitespace may follow the value: "[1] x" leaves the cursor short of the end and gives
    // nothing.
    std::optional<json_value> document() {
        auto value = read_value(0);
        skip_space();
        if (!value || at_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    // Deeper than any report goes; a deeper text is none.
    static constexpr int deepest = 16;

    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    // On a mismatch only whitespace has been passed, so a caller can go on to try another
    // character at the same place.
    bool take(char c) {
        skip_space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // The shifts bind tighter than the |, so each lead byte is its marker plus the top bits: 0xE9
    // becomes 0xC3 0xA9.
    static void append_utf8(std::string &out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // The subtraction cannot wrap, since the cursor never passes the end of the text. After a bad
    // digit the cursor stays where it stopped, which is harmless because the callers give up the
    // whole parse.
    std::optional<std::uint32_t> hex4() {
        if (text_.size() - at_ < 4) {
            return std::nullopt;
        }
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            code = code << 4 | static_cast<std::uint32_t>(digit);
        }
        return code;
    }

    std::optional<std::string> read_string() {
        if (!take('"')) {
            return std::nullopt;
        }
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                return std::nullopt;
            }
            const char escape = text_[at_++];
            // The two strings run in parallel: n stands at index 5 of the first, and index 5 of
            // the second is the line feed.
            const std::string simple = "\"\\/bfnrt";
            const std::string meant = "\"\\/\b\f\n\r\t";
            if (const auto k = simple.find(escape); k != std::string::npos) {
                out += meant[k];
                continue;
            }
            if (escape != 'u') {
                return std::nullopt;
            }
            auto code = hex4();
            if (!code) {
                return std::nullopt;
            }
            if (*code >= 0xD800 && *code < 0xDC00 && text_.compare(at_, 2, "\\u") == 0) {
                at_ += 2;
                const auto low = hex4();
                if (!low || *low < 0xDC00 || *low >= 0xE000) {
                    return std::nullopt;
                }
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
            }
            append_utf8(out, *code);
        }
        return std::nullopt;
    }

    // The outermost value has depth 0 and depth 16 is refused, which bounds the recursion whatever
    // the input holds.
    std::optional<json_value> read_value(int depth) {
        if (depth >= deepest) {
            return std::nullopt;
        }
        skip_space();
        json_value value;
        // Only looked at, not taken, because read_string consumes the opening quote itself.
        if (at_ < text_.size() && text_[at_] == '"') {
            auto text = read_string();
            if (!text) {
                return std::nullopt;
            }
            value.is = json_value::kind::string;
            value.text = std::move(*text);
        } else if (take('[')) {
            value.is = json_value::kind::array;
            // The empty array is settled first, since the loop insists on an item after the
            // bracket and after each comma; "[1,]" therefore fails.
            if (!take(']')) {
                do {
                    auto item = read_value(depth + 1);
                    if (!item) {
                        return std::nullopt;
                    }
                    value.items.push_back(std::move(*item));
                } while (take(','));
                if (!take(']')) {
                    return std::nullopt;
                }
            }
        } else if (take('{')) {
            value.is = json_value::kind::object;
            if (!take('}')) {
                do {
                    skip_space();
                    auto key = read_string();
                    if (!key || !take(':')) {
                        return std::nullopt;
                    }
                    auto member = read_value(depth + 1);
                    if (!member) {
                        return std::nullopt;
                    }
                    // Repeated keys are all kept, in order; json_value::member decides between
                    // them.
                    value.members.push_back({std::move(*key), std::move(*member)});
                } while (take(','));
                if (!take('}')) {
                    return std::nullopt;
                }
            }
        } else {
            // Anything else runs up to the next delimiter and stays kind::other, with its text
            // unchecked: 12, true and xyz are all accepted.
            const std::size_t start = at_;
            while (at_ < text_.size() && std::string("{}[],: \n\r\t\"").find(text_[at_]) == std::string::npos) {
                ++at_;
            }
            // An empty run means the text ended or a stray delimiter stands where a value belongs.
            if (at_ == start) {
                return std::nullopt;
            }
            value.text = text_.substr(start, at_ - start);
        }
        return value;
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string &text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<json_value> json_document(const std::string &text) { return json_reader(text).document(); }

// One item of another kind rejects the whole array, so ["a",1] gives nothing, while [] gives an
// empty vector.
std::optional<std::vector<std::string>> json_strings(const std::string &text) {
    const std::optional<json_value> document = json_document(text);
    if (!document || document->is != json_value::kind::array) {
        return std::nullopt;
    }
    std::vector<std::string> strings;
    for (const json_value &item : document->items) {
        if (item.is != json_value::kind::string) {
            return std::nullopt;
        }
        strings.push_back(item.text);
    }
    return strings;
}

// A member that is there but is no string gives null, just as a missing one does. The pointer
// leads into object and must not outlive it.
const std::string *string_member(const json_value &object, const std::string &name) {
    const json_value *member = object.member(name);
    return member != nullptr && member->is == json_value::kind::string ? &member->text : nullptr;
}
