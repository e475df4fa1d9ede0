#include "no_const_generics.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "expected_tokens.hpp"
#include "host_fixture.hpp"
#include "test_host.hpp"

namespace quib {
namespace {

using testing::HostTest;
using testing::TokenView;

// ---- The byte-name table

struct NameRow {
  uint8_t byte;
  const char* name;
};

TEST(ByteNameTest, SpellsDigitsLettersAndUnderscoreElseUpperCaseHex) {
  const NameRow rows[] = {
      {'0', "__0"},     {'7', "__7"},     {'9', "__9"},  // not __0x37
      {'A', "__A"},     {'Z', "__Z"},     {'a', "__a"},     {'z', "__z"},
      {'_', "____"},                                     // four underscores
      {0x00, "__0x00"}, {' ', "__0x20"},  {'-', "__0x2D"},
      {'/', "__0x2F"},  {':', "__0x3A"},  // next to the digits; upper case, not __0x3a
      {'@', "__0x40"},  {'[', "__0x5B"},  {'^', "__0x5E"},  // around the upper-case letters
      {'`', "__0x60"},  {'{', "__0x7B"},  // around the lower-case letters
      {0x7F, "__0x7F"}, {0xC3, "__0xC3"}, {0xFF, "__0xFF"},
  };
  for (const NameRow& row : rows) EXPECT_EQ(byte_name(row.byte), row.name) << int{row.byte};
}

// A hex digit as the table writes it: 0-9 or A-F, never lower case.
int upper_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_ident_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

TEST(ByteNameTest, AllNamesAreDistinctIdentifiersAndReadBackToTheirByte) {
  std::set<std::string> names;
  int short_names = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string name = to_std(byte_name(static_cast<uint8_t>(b)));
    names.insert(name);
    ASSERT_GE(name.size(), 3u) << b;
    EXPECT_EQ(name.substr(0, 2), "__") << b;  // never begins with a digit
    for (char c : name) EXPECT_TRUE(is_ident_char(c)) << b << " " << name;

    if (name.size() == 6) {
      // `__0x` and the byte's two upper-case hex digits; short-named bytes
      // never get one (no __0x30, __0x41, __0x5F, __0x61).
      EXPECT_EQ(name.substr(0, 4), "__0x") << b;
      EXPECT_EQ(upper_hex_value(name[4]) * 16 + upper_hex_value(name[5]), b) << name;
      EXPECT_FALSE(is_ident_char(static_cast<char>(b))) << name;
    } else {
      // `__` and the character itself, or `____` for the underscore.
      ++short_names;
      EXPECT_TRUE(is_ident_char(static_cast<char>(b))) << name;
      EXPECT_EQ(name, b == '_' ? "____" : "__" + std::string(1, static_cast<char>(b)));
    }
  }
  EXPECT_EQ(names.size(), 256u);
  EXPECT_EQ(short_names, 63);
}

// ---- Markers of a text, through output_quib_param and write_bytes

// Tokens by their text, one space apart, groups as `( ... )`.
std::string flat(const std::vector<TokenView>& trees) {
  std::string text;
  for (const TokenView& tree : trees) {
    if (!text.empty()) text += ' ';
    if (tree.kind != TreeKind::Group) {
      text += tree.text;
    } else if (tree.children.empty()) {
      text += "()";
    } else {
      text += "( " + flat(tree.children) + " )";
    }
  }
  return text;
}

struct MarkerCase {
  std::string text;
  const char* markers;  // T, the tuple output_quib_param appends, prefix `p`
};

class MarkerTest : public HostTest {};

TEST_F(MarkerTest, SpellsEachUtf8ByteAsOneMarkerInOrder) {
  const MarkerCase cases[] = {
      {"", "()"},                    // no leaf at all
      {"x", "( p : : __x , )"},      // one marker, still with its comma
      {"ab", "( p : : __a , p : : __b , )"},
      {"Hi!", "( p : : __H , p : : __i , p : : __0x21 , )"},
      {"7_:", "( p : : __7 , p : : ____ , p : : __0x3A , )"},
      {std::string(1, '\0'), "( p : : __0x00 , )"},  // a NUL byte is a byte like any other
      {"\xC3\xA9", "( p : : __0xC3 , p : : __0xA9 , )"},                     // é
      {"\xE6\x97\xA5", "( p : : __0xE6 , p : : __0x97 , p : : __0xA5 , )"},  // 日
      {"\xF0\x9F\x98\x80",                                                   // 😀
       "( p : : __0xF0 , p : : __0x9F , p : : __0x98 , p : : __0x80 , )"},
      {"abcdefghi",  // nine bytes: leaves of eight and one in a nested group
       "( ( p : : __a , p : : __b , p : : __c , p : : __d , p : : __e , p : : __f , "
       "p : : __g , p : : __h , ) , ( p : : __i , ) , )"},
  };
  for (const MarkerCase& c : cases) {
    const TokenStream path = host.lex("p");
    Output out;
    output_quib_param(path, Quib{Text(c.text), Span::call_site()}, out);
    EXPECT_EQ(flat(host.replay(out)), c.markers);
  }
}

// A byte that recurs has its marker written once and repeated after that,
// under slots numbered in the order of their first repeat; the replay is
// the same tokens as markers written in place, spans included.
TEST_F(MarkerTest, RecurringBytesRepeatTheirFirstMarker) {
  struct Row {
    std::string_view text;
    std::vector<uint32_t> slots;  // of the REPEAT operations, in order
    std::string_view markers;
  };
  const Row rows[] = {
      {"ab", {}, "@1 ( P :: __a , P :: __b , )"},
      {"aaa", {0, 0}, "@1 ( P :: __a , P :: __a , P :: __a , )"},
      {"abba", {0, 1}, "@1 ( P :: __a , P :: __b , P :: __b , P :: __a , )"},
      {"abcdefgha", {0},  // the repeat crosses from one leaf into the next
       "@1 ( ( P :: __a , P :: __b , P :: __c , P :: __d , P :: __e , P :: __f , "
       "P :: __g , P :: __h , ) , ( P :: __a , ) , )"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const testing::MarkedSource in = testing::mark(host, "(a::b) ⟨x⟩");
    TokenIter iter = in.stream.into_iter();
    const TokenStream path = iter.next()->stream();
    const Span record_span = iter.next()->span();
    Output out;
    output_quib_param(path, Quib{Text(row.text), record_span}, out);
    std::vector<uint32_t> slots;
    for (const qb_v1_op& op : out.ops()) {
      if (op.code == QB_V1_OP_REPEAT) slots.push_back(op.c);
    }
    EXPECT_EQ(slots, row.slots);
    EXPECT_EQ(host.replay(out), testing::expected_tokens(row.markers, in));
  }
}

}  // namespace
}  // namespace quib
