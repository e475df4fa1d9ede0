// The core's own small types: its integer types, the view's slicing and
// searching, the owned text, the growable array with elements that own
// memory, and the optional.
#include <gtest/gtest.h>
#include <stddef.h>
#include <stdint.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "../support/core_text.hpp"
#include "option.hpp"
#include "vec.hpp"

namespace quib {
namespace {

// The core takes its integer types from the compiler, with no header; they
// must be the very types the C library's headers declare, on every host these
// tests are built for (ILP32, LP64, LLP64, big-endian, unsigned char): one
// that is merely as wide (unsigned long for unsigned long long) would change
// how the core's declarations of operator new and the C functions mangle and
// link. (quib::size_t is qb_size, the name the boundary's C header uses.)
template <class Core, class C, class Std>
constexpr bool same_type = std::is_same_v<Core, C> && std::is_same_v<Core, Std>;
static_assert(same_type<size_t, ::size_t, std::size_t>);
static_assert(same_type<ptrdiff_t, ::ptrdiff_t, std::ptrdiff_t>);
static_assert(same_type<uintptr_t, ::uintptr_t, std::uintptr_t>);
static_assert(same_type<uint8_t, ::uint8_t, std::uint8_t>);
static_assert(same_type<uint16_t, ::uint16_t, std::uint16_t>);
static_assert(same_type<uint32_t, ::uint32_t, std::uint32_t>);
static_assert(same_type<uint64_t, ::uint64_t, std::uint64_t>);
// The language's own types for a size and a pointer difference, and the
// widths the core relies on: a size and an address as wide as a pointer.
constexpr char* kNull = nullptr;
static_assert(std::is_same_v<size_t, decltype(sizeof(0))>);
static_assert(std::is_same_v<ptrdiff_t, decltype(kNull - kNull)>);
static_assert(sizeof(size_t) == sizeof(void*) && sizeof(uintptr_t) == sizeof(void*));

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
