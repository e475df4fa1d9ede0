// The expansion driver: the leading path group, the shape of the expansion
// for each count of strings, and an error replacing everything. Expected
// expansions are written out token by token (see expected_tokens.hpp): ⟨ ⟩
// marks the spans they name, and P stands for the input's own path tokens.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "expected_tokens.hpp"
#include "host_fixture.hpp"
#include "lib.hpp"
#include "non_syn_parsing.hpp"

namespace quib {
namespace {

using testing::expected_tokens;
using testing::HostTest;
using testing::mark;
using testing::MarkedSource;

struct Row {
  std::string_view source;
  std::string_view expansion;
};

class DriverTest : public HostTest {
 protected:
  void check(const Row& row) {
    SCOPED_TRACE(row.source);
    const MarkedSource in = mark(host, row.source);
    EXPECT_EQ(host.replay(qb_impl(in.stream)), expected_tokens(row.expansion, in));
  }
};

// One string is its type alone; any other count is a tuple at the call site
// whose commas carry the span of the type before them. Each type copies the
// path before `Quib` and before every marker, and everything else it makes
// is at the span of its string (a concat!'s: the group's).
TEST_F(DriverTest, ExpandsToExactlyTheseTokens) {
  const Row rows[] = {
      {R"((p) ⟨"ab"⟩)", "@1 P :: Quib < ( P :: __a , P :: __b , ) >"},
      {"($crate) ⟨x⟩", "@1 P :: Quib < ( P :: __x , ) >"},
      {R"((crate::m) ⟨"a b"⟩)",
       "@1 P :: Quib < ( P :: __a , P :: __0x20 , P :: __b , ) >"},
      {R"(() ⟨"aa"⟩)", "@1 :: Quib < ( :: __a , :: __a , ) >"},  // an empty path: `::` first
      {R"((p) ⟨"abcdefghi"⟩)",
       "@1 P :: Quib < ( ( P :: __a , P :: __b , P :: __c , P :: __d , P :: __e , P :: __f , "
       "P :: __g , P :: __h , ) , ( P :: __i , ) , ) >"},
      {R"((p) concat!⟨("a", 1)⟩)", "@1 P :: Quib < ( P :: __a , P :: __1 , ) >"},
      {"(p)", "@c ( )"},
      {R"((p) ⟨"a"⟩ ⟨b⟩)",
       "@c ( @1 P :: Quib < ( P :: __a , ) > , @2 P :: Quib < ( P :: __b , ) > , )"},
      {R"((a::b) ⟨""⟩ ⟨3⟩ ⟨c⟩)",
       "@c ( @1 P :: Quib < ( ) > , @2 P :: Quib < ( P :: __3 , ) > , "
       "@3 P :: Quib < ( P :: __c , ) > , )"},
      // A byte that recurs within a string is repeated from its first marker,
      // under a slot of one counter for the whole invocation: the second
      // string's first slot is 1, and names its own stretch, not the first's.
      {R"((p) ⟨"aba"⟩ ⟨"cdc"⟩)",
       "@c ( @1 P :: Quib < ( P :: __a , P :: __b , P :: __a , ) > , "
       "@2 P :: Quib < ( P :: __c , P :: __d , P :: __c , ) > , )"},
      // Slots 0 and 1 in the first string, 2 and 3 in the third; `x` recurs
      // only across strings, which is no repeat.
      {R"((p) ⟨"xyyx"⟩ ⟨"x"⟩ ⟨"zxzx"⟩)",
       "@c ( @1 P :: Quib < ( P :: __x , P :: __y , P :: __y , P :: __x , ) > , "
       "@2 P :: Quib < ( P :: __x , ) > , "
       "@3 P :: Quib < ( P :: __z , P :: __x , P :: __z , P :: __x , ) > , )"},
      // A repeat into the second leaf, then one in the next string.
      {R"((p) ⟨"abcdefgha"⟩ concat!⟨("q", "q")⟩)",
       "@c ( @1 P :: Quib < ( ( P :: __a , P :: __b , P :: __c , P :: __d , P :: __e , "
       "P :: __f , P :: __g , P :: __h , ) , ( P :: __a , ) , ) > , "
       "@2 P :: Quib < ( P :: __q , P :: __q , ) > , )"},
  };
  for (const Row& row : rows) check(row);
}

// The path group must come first. Only the first failure reaches the
// expansion, and nothing else does: the records before it are dropped.
TEST_F(DriverTest, AnErrorReplacesTheWholeExpansion) {
  const Row rows[] = {
      {"", R"(@c compile_error ! ( "Expected parentheses, found nothing" ))"},
      {R"(⟨p⟩ "a")", R"(@1 compile_error ! ( "Expected parentheses: found p" ))"},
      {R"(⟨"p"⟩ "a")", R"(@1 compile_error ! ( "Expected parentheses: found \"p\"" ))"},
      {R"(⟨,⟩ "a")", R"(@1 compile_error ! ( "Expected parentheses: found ," ))"},
      {R"(⟨[x]⟩ "a")", R"(@1 compile_error ! ( "Expected parentheses: found [x]" ))"},
      {R"(⟨{x}⟩ "a")", R"(@1 compile_error ! ( "Expected parentheses: found { x }" ))"},
      {R"(⟨«x»⟩ "a")", R"(@1 compile_error ! ( "Expected parentheses: found x" ))"},
      {R"((p) "a" ⟨,⟩ "b")",
       R"(@1 compile_error ! ( "Expected one of: string literal, integer literal, identifier\nFound: ," ))"},
      {R"((p) "a" b ⟨5u8⟩ "c")", R"(@1 compile_error ! ( "could not parse as integer literal: 5u8" ))"},
      {R"((p) "a" concat)", R"(@c compile_error ! ( "Expected some token" ))"},
  };
  for (const Row& row : rows) check(row);
}

TEST_F(DriverTest, ParseInputsKeepsThePathAsWrittenAndTheRecordsInOrder) {
  const MarkedSource in = mark(host, R"((a :: b <c> [d]) ⟨x⟩ ⟨"y"⟩ ⟨0x7A⟩)");
  Result<ParsedInput> got = parse_inputs(in.stream);
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(host.inspect(got->path), in.path);
  ASSERT_EQ(got->records.size(), 3u);
  const char* texts[] = {"x", "y", "122"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got->records[i].text, texts[i]);
    EXPECT_EQ(host.where(got->records[i].span), in.marks[i]);
  }
}

}  // namespace
}  // namespace quib
