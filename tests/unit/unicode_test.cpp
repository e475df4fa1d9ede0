// The UTF-8 gate in front of the decoders, and counting back by characters.
#include "non_syn_parsing/unicode.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace quib {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, AcceptsWellFormedText) {
  constexpr std::string_view kValid[] = {
      "",
      "a\0b"sv,
      "\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",  // each length at both ends
      "\uD7FF\uE000",                                  // either side of the surrogates
  };
  for (const std::string_view text : kValid) EXPECT_TRUE(is_valid_utf8(text)) << text;
}

TEST(Utf8, RefusesMalformedText) {
  constexpr std::string_view kInvalid[] = {
      "\x80",              // continuation byte with no lead
      "\xC3",              // lead at the end
      "\xE2\x82",          // three-byte sequence cut short
      "\xE2\x28\xA1",      // lead followed by no continuation
      "\xC0\x80",          // overlong NUL
      "\xC1\xBF",          // overlong two-byte form
      "\xE0\x80\x80",      // overlong three-byte form
      "\xF0\x8F\xBF\xBF",  // overlong four-byte form
      "\xED\xA0\x80",      // surrogate U+D800
      "\xED\xBF\xBF",      // surrogate U+DFFF
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",  // never a lead byte
      "\xFF",
  };
  for (const std::string_view text : kInvalid) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_FALSE(is_valid_utf8(text));
    EXPECT_FALSE(is_valid_utf8(std::string("ok") + std::string(text) + "ok"));
  }
}

TEST(Utf8, CountsBackByCharactersAndStopsAtTheFront) {
  struct Row {
    std::string_view text;
    size_t count;
    size_t start;
  };
  constexpr Row kRows[] = {
      {"abc", 2, 1},
      {"abc", 5, 0},
      {"", 3, 0},
      {"aé€😀", 3, 1},
      {"aé€😀", 1, 6},
      {"\x80\x80\x80", 1, 0},  // stray continuation bytes: still inside the text
      {"a\x80\x80", 1, 0},     // they join the character before them
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(::testing::PrintToString(row.text));
    EXPECT_EQ(start_of_last_chars(row.text, row.count), row.start);
  }
}

}  // namespace
}  // namespace quib
