// The core's own small types: the view's slicing and searching, the owned
// text, the growable array with elements that own memory, and the optional.
#include <gtest/gtest.h>

#include <string>

#include "../support/core_text.hpp"
#include "option.hpp"
#include "vec.hpp"

namespace quib {
namespace {

TEST(Str, SlicesClampAtTheEnd) {
  const Str text = "abcdef";
  EXPECT_EQ(text.size(), 6u);
  EXPECT_EQ(text.substr(2), "cdef");
  EXPECT_EQ(text.substr(2, 3), "cde");
  EXPECT_EQ(text.substr(4, 100), "ef");
  EXPECT_EQ(text.substr(6), "");
  EXPECT_EQ(text.substr(9, 1), "");  // past the end: empty, like the standard's without the throw
  Str rest = text;
  rest.remove_prefix(5);
  EXPECT_EQ(rest, "f");
}

TEST(Str, SearchesAndComparisons) {
  struct Row {
    Str text;
    char ch;
    size_t find, first_not, last_not;
  };
  constexpr size_t npos = Str::npos;
  const Row rows[] = {
      {"", '#', npos, npos, npos},
      {"###", '#', 0, npos, npos},
      {"##\"x\"#", '#', 0, 2, 4},
      {"a#b#", '#', 1, 0, 2},
      {Str("x\0#", 3), '#', 2, 0, 1},  // a NUL is an ordinary byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(to_std(row.text));
    EXPECT_EQ(row.text.find(row.ch), row.find);
    EXPECT_EQ(row.text.find_first_not_of(row.ch), row.first_not);
    EXPECT_EQ(row.text.find_last_not_of(row.ch), row.last_not);
  }
  EXPECT_EQ(Str("a#b#").find('#', 2), 3u);
  EXPECT_TRUE(Str("r#type").starts_with("r#"));
  EXPECT_FALSE(Str("r").starts_with("r#"));
  EXPECT_FALSE(Str("ab") == Str("abc"));
  EXPECT_FALSE(Str("abd") == Str("abc"));
  EXPECT_TRUE(Str() == Str(""));
}

TEST(Text, OwnsItsBytesAndMovesThem) {
  Text text("ab");
  text.push_back('\0');
  text += Str("cd");
  EXPECT_EQ(text.view(), Str("ab\0cd", 5));
  Text copy = text.clone();
  Text moved = move(text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(moved, copy);
  copy += "e";
  EXPECT_EQ(moved, Str("ab\0cd", 5));  // the clone shares nothing
}

TEST(Vec, GrowsWithElementsThatOwnMemory) {
  // Under the sanitizers, a missed move or destructor shows as a leak or a
  // use after free.
  Vec<Text> texts;
  for (int i = 0; i < 100; ++i) texts.push_back(Text(Str(std::to_string(i))));
  EXPECT_EQ(texts.size(), 100u);
  EXPECT_EQ(texts[0], "0");
  EXPECT_EQ(texts.back(), "99");
  texts.pop_back();
  Vec<Text> moved = move(texts);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(moved.size(), 99u);
  EXPECT_EQ(moved[98], "98");

  Vec<char> bytes;
  for (int i = 0; i < 10; ++i) bytes.append("abcdefghijklmnopq", 17);
  EXPECT_EQ(Str(bytes.data(), bytes.size()).substr(161), "ijklmnopq");
}

TEST(Option, HoldsAndReleasesItsValue) {
  Option<Text> none;
  EXPECT_FALSE(none);
  Option<Text> some(Text("x"));
  ASSERT_TRUE(some);
  EXPECT_EQ(*some, "x");
  none = move(some);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, "x");
  none = Option<Text>();
  EXPECT_FALSE(none);
  Option<Text> made(in_place, Str("y"));
  EXPECT_EQ(made->size(), 1u);
  made.reset();
  EXPECT_FALSE(made.has_value());
}

}  // namespace
}  // namespace quib
