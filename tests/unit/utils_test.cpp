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
  // A lexed span, distinct from the call site that created tokens start with.
  Span lexed_span(std::string_view source = "here") {
    return (*host.lex(source).into_iter().next()).span();
  }
};

TEST_F(BuildersTest, PunctTokenIsAloneAtTheGivenSpan) {
  Span span = lexed_span();
  for (char32_t ch : {U',', U'<', U'>', U'!'}) {
    TokenView view = host.inspect(punct_token(ch, span));
    EXPECT_EQ(view.kind, TreeKind::Punct);
    EXPECT_EQ(view.text, std::string(1, static_cast<char>(ch)));
    EXPECT_EQ(view.spacing, Spacing::Alone);
    EXPECT_EQ(view.span, host.where(span));
  }
}

TEST_F(BuildersTest, Colon2IsTwoJointColonsAtTheGivenSpan) {
  Span span = lexed_span();
  std::vector<TokenView> got = host.inspect(colon2_token(span));
  ASSERT_EQ(got.size(), 2u);
  for (const TokenView& colon : got) {
    EXPECT_EQ(colon.kind, TreeKind::Punct);
    EXPECT_EQ(colon.text, ":");
    EXPECT_EQ(colon.spacing, Spacing::Joint);
    EXPECT_EQ(colon.span, host.where(span));
  }
}

TEST_F(BuildersTest, IdentTokenIsAnOrdinaryIdentWithExactlyTheGivenText) {
  Span span = lexed_span();
  for (std::string_view name : {"____", "__0", "__a", "Quib", "compile_error"}) {
    TokenView view = host.inspect(ident_token(name, span));
    EXPECT_EQ(view.kind, TreeKind::Ident);
    EXPECT_EQ(view.text, name);
    EXPECT_EQ(view.span, host.where(span));
  }
}

// Only the delimiters take the given span; the contents keep their own, in
// the order appended.
TEST_F(BuildersTest, ParenTakesTheSpanWhileItsContentsKeepTheirs) {
  Span outer = lexed_span("outer");
  Span a = lexed_span("a");
  Span b = lexed_span("b");
  int calls = 0;
  TokenView group = host.inspect(paren(outer, [&](TokenStream& inner) {
    ++calls;
    inner.push(ident_token("x", a));
    inner.push(punct_token(',', b));
    inner.append(colon2_token(a));
  }));
  EXPECT_EQ(calls, 1);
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
  Span span = lexed_span();
  TokenTree group = paren(span, [](TokenStream&) {});
  TokenView view = host.inspect(group);
  EXPECT_EQ(view.delimiter, Delimiter::Parenthesis);
  EXPECT_TRUE(view.children.empty());
  EXPECT_EQ(view.span, host.where(span));
  EXPECT_EQ(group.to_string(), "()");
}

}  // namespace
}  // namespace quib::testing
