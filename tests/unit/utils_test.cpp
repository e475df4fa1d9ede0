// The token builders: every created token has the given span and the right
// spacing.
#include "utils.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "expected_tokens.hpp"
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

// Each builder on its own: exactly its tokens (kind, text, spacing), each at
// the given span. Punctuation is Alone, `::` two Joint colons, an identifier
// exactly the given text, an empty group one group with no contents.
TEST_F(BuildersTest, EachBuilderMakesExactlyItsTokensAtTheGivenSpan) {
  using Build = void (*)(Output&, Span);
  struct Row {
    std::string_view tokens;
    Build build;
  };
  const Row rows[] = {
      {"@1 ,", [](Output& out, Span s) { punct_token(out, U',', s); }},
      {"@1 <", [](Output& out, Span s) { punct_token(out, U'<', s); }},
      {"@1 >", [](Output& out, Span s) { punct_token(out, U'>', s); }},
      {"@1 !", [](Output& out, Span s) { punct_token(out, U'!', s); }},
      {"@1 ::", [](Output& out, Span s) { colon2_token(out, s); }},
      {"@1 ____", [](Output& out, Span s) { ident_token(out, "____", s); }},
      {"@1 __0", [](Output& out, Span s) { ident_token(out, "__0", s); }},
      {"@1 __a", [](Output& out, Span s) { ident_token(out, "__a", s); }},
      {"@1 Quib", [](Output& out, Span s) { ident_token(out, "Quib", s); }},
      {"@1 compile_error", [](Output& out, Span s) { ident_token(out, "compile_error", s); }},
      {"@1 ( )", [](Output& out, Span s) { paren(out, s, [](Output&) {}); }},
  };
  const MarkedSource in = mark(host, "⟨here⟩");
  const Span span = in.stream.into_iter().next()->span();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tokens);
    Output out;
    row.build(out, span);
    EXPECT_EQ(host.replay(out), expected_tokens(row.tokens, in));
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

}  // namespace
}  // namespace quib::testing
