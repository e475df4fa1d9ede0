// Inputs that once broke, or nearly broke, a property while fuzzing, kept as
// plain tests of the whole macro on the test host.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../support/expected_tokens.hpp"
#include "../support/host_fixture.hpp"
#include "lib.hpp"

namespace quib {
namespace {

using testing::HostTest;
using testing::TokenView;

class FuzzRegressionTest : public HostTest {
 protected:
  std::vector<TokenView> expand(std::string_view source) { return host.replay(qb_impl(host.lex(source))); }

  // The message of a compile_error expansion, as its literal is spelled.
  static std::string message_literal(const std::vector<TokenView>& out) {
    if (out.size() != 3 || out[0].text != "compile_error" || out[2].children.size() != 1) return "";
    return out[2].children[0].text;
  }
};

std::string nested(std::string_view open, std::string_view inner, std::string_view close, size_t depth) {
  std::string source = "(p) ";
  source.reserve(source.size() + depth * (open.size() + close.size()) + inner.size());
  for (size_t i = 0; i < depth; ++i) source += open;
  source += inner;
  for (size_t i = 0; i < depth; ++i) source += close;
  return source;
}

// The same tokens, spans aside.
void expect_same_shape(const TokenView& got, const TokenView& want, std::string_view label) {
  EXPECT_EQ(got.kind, want.kind) << label;
  EXPECT_EQ(got.text, want.text) << label;
  EXPECT_EQ(got.delimiter, want.delimiter) << label;
  EXPECT_EQ(got.spacing, want.spacing) << label;
  ASSERT_EQ(got.children.size(), want.children.size()) << label;
  for (size_t i = 0; i < want.children.size(); ++i) expect_same_shape(got.children[i], want.children[i], label);
}

// Deep nesting once cost time quadratic in the depth: each level's stream
// copied everything below it. A million levels must expand, in linear time
// and without recursing on the machine stack, to the type of the innermost
// string.
TEST_F(FuzzRegressionTest, AMillionLevelsOfNestingExpandToTheInnermostString) {
  constexpr size_t kDepth = 1'000'000;
  const std::vector<TokenView> want =
      testing::expected_tokens("P :: Quib < ( P :: __a , ) >", testing::mark(host, "(p)"));
  struct Row {
    std::string_view open, close;
  };
  for (Row row : {Row{"concat!(", ")"}, Row{"«", "»"}}) {
    std::vector<TokenView> out = expand(nested(row.open, R"("a")", row.close, kDepth));
    ASSERT_EQ(out.size(), want.size()) << row.open << message_literal(out).substr(0, 200);
    for (size_t i = 0; i < want.size(); ++i) expect_same_shape(out[i], want[i], row.open);
  }
}

// A million nested parentheses where a string must begin are one error, the
// whole group printed in its message.
TEST_F(FuzzRegressionTest, AMillionNestedParenthesesAreOneError) {
  constexpr size_t kDepth = 1'000'000;
  std::vector<TokenView> out = expand(nested("(", R"("a")", ")", kDepth));
  const std::string literal = message_literal(out);
  ASSERT_FALSE(literal.empty()) << "not a compile_error expansion";
  EXPECT_NE(literal.find("Found: "), std::string::npos);
  size_t open = 0;
  for (char c : literal) open += c == '(';
  EXPECT_EQ(open, kDepth);
}

}  // namespace
}  // namespace quib
