// SPDX-License-Identifier: MIT
// JSON as plughost writes and reads it between its processes: every byte of a string comes back,
// and a text that is not whole JSON is none.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"

namespace {

// Each string makes a round trip: json_array writes it and json_document reads it back. Writer and
// reader could agree on the same mistake, so the last expectation also pins the exact text
// written.
TEST(json_text, gives_back_every_byte_of_a_string_it_wrote) {
    std::string every_byte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte) {
        every_byte += static_cast<char>(byte);
    }
    for (const std::string &text : {std::string(), every_byte, std::string("\"\\\"\\\\"), std::string("\xFF\xFE not UTF-8")}) {
        const auto document = json_document(json_array({text, text + text}));
        ASSERT_TRUE(document.has_value()) << json_text(text);
        ASSERT_EQ(document->is, json_value::kind::array);
        ASSERT_EQ(document->items.size(), 2u);
        EXPECT_EQ(document->items[0].text, text);
        EXPECT_EQ(document->items[1].text, text + text);
    }
    EXPECT_EQ(json_text("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000a\"");
}

TEST(json_text, reads_the_escapes_of_other_writers_and_the_members_of_objects) {
    const auto document = json_document(" {\"a\" : \"\\u00e9\\ud83d\\ude00\\/\\t\", \"n\": 12, \"list\": [[], {}]} ");
    ASSERT_TRUE(document.has_value());
    const std::string *a = string_member(*document, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a, "\xC3\xA9\xF0\x9F\x98\x80/\t");
    EXPECT_EQ(string_member(*document, "n"), nullptr) << "a number is no string";
    ASSERT_NE(document->member("n"), nullptr);
    EXPECT_EQ(document->member("n")->text, "12");
    EXPECT_EQ(document->member("list")->items.size(), 2u);
    EXPECT_EQ(document->member("missing"), nullptr);
}

TEST(json_text, takes_no_text_that_is_not_whole_json) {
    const std::string deepest(17, '[');
    for (const std::string &text : {
             std::string(),
             std::string("[\"cut short"),
             std::string("[\"a\","),
             std::string("[\"a\"] ["),
             std::string("[\"\\q\"]"),
             std::string("[\"\\u12\"]"),
             std::string("[\"\\ud83d\\u0041\"]"),
             std::string("{\"a\" \"b\"}"),
             std::string("[,]"),
             deepest + std::string(17, ']'),
         }) {
        EXPECT_FALSE(json_document(text).has_value()) << text;
    }
    // The accepted side of the limit: 16 nested arrays pass where the 17 above fail.
    EXPECT_TRUE(json_document(std::string(16, '[') + std::string(16, ']')).has_value()) << "16 deep is deep enough";
}

}  // namespace
