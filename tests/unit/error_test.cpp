// An Error becomes `compile_error ! ( "message" )`, every token at its span,
// the literal denoting exactly the message.
#include "non_syn_parsing/error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host_fixture.hpp"
#include "test_host.hpp"

namespace quib::testing {
namespace {

// The value of a plain string literal's printed text, for the escapes a host
// may use: \" \\ \n \t \r \0 \u{..} (ASCII only, enough for these messages).
std::string unescape(std::string_view literal) {
  EXPECT_GE(literal.size(), 2u);
  EXPECT_EQ(literal.front(), '"');
  EXPECT_EQ(literal.back(), '"');
  std::string_view body = literal.substr(1, literal.size() - 2);
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      out += body[i];
      continue;
    }
    char c = body[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case 'u': {
        size_t close = body.find('}', i);
        out += static_cast<char>(std::stoul(std::string(body.substr(i + 2, close - i - 2)), nullptr, 16));
        i = close;
        break;
      }
      default: out += c;  // \" and \\ stand for themselves
    }
  }
  return out;
}

class CompileErrorTest : public HostTest {
 protected:
  // Checks the three trees and the message, all at `at`.
  void expect_compile_error(const Error& error, std::string_view message, const SourceSpan& at) {
    Output out;
    to_compile_error(error, out);
    std::vector<TokenView> got = host.replay(out);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, TreeKind::Ident);
    EXPECT_EQ(got[0].text, "compile_error");
    EXPECT_EQ(got[1].kind, TreeKind::Punct);
    EXPECT_EQ(got[1].text, "!");
    EXPECT_EQ(got[1].spacing, Spacing::Alone);
    EXPECT_EQ(got[2].kind, TreeKind::Group);
    EXPECT_EQ(got[2].delimiter, Delimiter::Parenthesis);
    ASSERT_EQ(got[2].children.size(), 1u);
    const TokenView& literal = got[2].children[0];
    EXPECT_EQ(literal.kind, TreeKind::Literal);
    EXPECT_EQ(unescape(literal.text), message);
    for (const TokenView* view : {&got[0], &got[1], &got[2], &got[2].children[0]}) {
      EXPECT_EQ(view->span, at) << view->text;
    }
  }
};

TEST_F(CompileErrorTest, EveryTokenSitsAtTheCallSite) {
  Error error(Span::call_site(), "Expected parentheses, found nothing");
  expect_compile_error(error, "Expected parentheses, found nothing", SourceSpan{true, 0, 0, 0});
}

TEST_F(CompileErrorTest, EveryTokenSitsAtALexedSpan) {
  TokenTree bad = *host.lex(R"(x "bad")").into_iter().next();
  Error error(bad.span(), "Expected a string");
  expect_compile_error(error, "Expected a string", host.where(bad.span()));
}

// Messages quote token text and break lines; the literal must denote them
// exactly.
TEST_F(CompileErrorTest, MessageRoundTripsThroughTheLiteral) {
  const std::string_view messages[] = {
      "Expected `,`\nFound: `\"a\\\"b\"`",
      "back\\slash",
      "tab\tand\rreturn",
      "",
  };
  const Span span = host.lex("here").into_iter().next()->span();
  for (std::string_view message : messages) {
    expect_compile_error(Error(span, message), message, host.where(span));
  }
}

// Converting appends to what the output holds, so an error can follow other
// tokens and be converted twice with equal results.
TEST_F(CompileErrorTest, ConvertingAppendsAfterWhatIsThere) {
  const Span span = host.lex("spot").into_iter().next()->span();
  const Error error(span, "twice");
  Output out;
  to_compile_error(error, out);
  to_compile_error(error, out);
  std::vector<TokenView> got = host.replay(out);
  ASSERT_EQ(got.size(), 6u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(got[i], got[i + 3]) << i;
}

}  // namespace
}  // namespace quib::testing
