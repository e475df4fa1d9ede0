// The token builders: every created token has the given span and the right
// spacing.
#include "utils.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "host_fixture.hpp"
#include "test_host.hpp"

namespace quib::testing {
namespace {

class BuildersTest : public HostTest {
 protected:
  // A lexed span, distinct from the call site.
  Span lexed_span(std::string_view source = "here") {
    return host.lex(source).into_iter().next()->span();
  }
};

TEST_F(BuildersTest, PunctTokenIsAloneAtTheGivenSpan) {
  const Span span = lexed_span();
  for (char32_t ch : {U',', U'<', U'>', U'!'}) {
    Output out;
    punct_token(out, ch, span);
    std::vector<TokenView> got = host.replay(out);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, TreeKind::Punct);
    EXPECT_EQ(got[0].text, std::string(1, static_cast<char>(ch)));
    EXPECT_EQ(got[0].spacing, Spacing::Alone);
    EXPECT_EQ(got[0].span, host.where(span));
  }
}

TEST_F(BuildersTest, Colon2IsTwoJointColonsAtTheGivenSpan) {
  const Span span = lexed_span();
  Output out;
  colon2_token(out, span);
  std::vector<TokenView> got = host.replay(out);
  ASSERT_EQ(got.size(), 2u);
  for (const TokenView& colon : got) {
    EXPECT_EQ(colon.kind, TreeKind::Punct);
    EXPECT_EQ(colon.text, ":");
    EXPECT_EQ(colon.spacing, Spacing::Joint);
    EXPECT_EQ(colon.span, host.where(span));
  }
}

TEST_F(BuildersTest, IdentTokenIsAnOrdinaryIdentWithExactlyTheGivenText) {
  const Span span = lexed_span();
  for (std::string_view name : {"____", "__0", "__a", "Quib", "compile_error"}) {
    Output out;
    ident_token(out, name, span);
    std::vector<TokenView> got = host.replay(out);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, TreeKind::Ident);
    EXPECT_EQ(got[0].text, name);
    EXPECT_EQ(got[0].span, host.where(span));
  }
}

// Only the delimiters take the given span; the contents keep their own, in
// the order appended.
TEST_F(BuildersTest, ParenTakesTheSpanWhileItsContentsKeepTheirs) {
  const Span outer = lexed_span("outer");
  const Span a = lexed_span("a");
  const Span b = lexed_span("b");
  int calls = 0;
  Output out;
  paren(out, outer, [&](Output& inner) {
    ++calls;
    ident_token(inner, "x", a);
    punct_token(inner, ',', b);
    colon2_token(inner, a);
  });
  EXPECT_EQ(calls, 1);
  std::vector<TokenView> got = host.replay(out);
  ASSERT_EQ(got.size(), 1u);
  const TokenView& group = got[0];
  EXPECT_EQ(group.kind, TreeKind::Group);
  EXPECT_EQ(group.delimiter, Delimiter::Parenthesis);
  EXPECT_EQ(group.span, host.where(outer));
  ASSERT_EQ(group.children.size(), 4u);
  EXPECT_EQ(group.children[0].text, "x");
  EXPECT_EQ(group.children[0].span, host.where(a));
  EXPECT_EQ(group.children[1].text, ",");
  EXPECT_EQ(group.children[1].span, host.where(b));
  EXPECT_EQ(group.children[2].span, host.where(a));
  EXPECT_EQ(group.children[3].span, host.where(a));
}

TEST_F(BuildersTest, EmptyParenIsAnEmptyGroupAtTheGivenSpan) {
  const Span span = lexed_span();
  Output out;
  paren(out, span, [](Output&) {});
  std::vector<TokenView> got = host.replay(out);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, TreeKind::Group);
  EXPECT_EQ(got[0].delimiter, Delimiter::Parenthesis);
  EXPECT_TRUE(got[0].children.empty());
  EXPECT_EQ(got[0].span, host.where(span));
}

}  // namespace
}  // namespace quib::testing
