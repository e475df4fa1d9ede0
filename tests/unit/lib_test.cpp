// The expansion driver: the leading path group, the shape of the expansion
// for each count of strings, and an error replacing everything.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../support/host_fixture.hpp"
#include "lib.hpp"
#include "non_syn_parsing.hpp"

namespace quib {
namespace {

using testing::HostTest;
using testing::NoLeaks;
using testing::TokenView;

void expect_same(const TokenView& got, const TokenView& want, const std::string& where) {
  EXPECT_EQ(got.kind, want.kind) << where;
  EXPECT_EQ(got.text, want.text) << where;
  EXPECT_EQ(got.delimiter, want.delimiter) << where;
  EXPECT_EQ(got.spacing, want.spacing) << where;
  EXPECT_EQ(got.span, want.span) << where << " " << want.text;
  ASSERT_EQ(got.children.size(), want.children.size()) << where;
  for (size_t i = 0; i < want.children.size(); ++i) {
    expect_same(got.children[i], want.children[i], where + "/" + std::to_string(i));
  }
}

void expect_same(const std::vector<TokenView>& got, const std::vector<TokenView>& want,
                 std::string_view label) {
  ASSERT_EQ(got.size(), want.size()) << label;
  for (size_t i = 0; i < want.size(); ++i) expect_same(got[i], want[i], std::string(label));
}

class DriverTest : public HostTest {
 protected:
  // The tokens `output_quib` appends for `text` at `span` after `path`.
  TokenStream type_of(const TokenStream& path, std::string_view text, const Span& span) {
    TokenStream out(h);
    output_quib(path, Quib{std::string(text), span}, out);
    return out;
  }

  // What the driver must give for an error.
  std::vector<TokenView> error_view(const Span& span, std::string_view message) {
    return host.inspect(to_compile_error(Error(span, message)));
  }

  // The inside of the input's first group: the path as the input holds it.
  TokenStream path_of(const TokenStream& input) {
    TokenIter iter = TokenStream(input).into_iter();
    return std::move(*iter.next()).into_group().stream();
  }

  // The first top-level token of `stream` that prints as `text`.
  Span span_of(const TokenStream& stream, std::string_view text) {
    TokenIter iter = TokenStream(stream).into_iter();
    while (std::optional<TokenTree> tree = iter.next()) {
      if (tree->to_string() == text) return tree->span();
    }
    ADD_FAILURE() << "no token " << text;
    return host.call_site();
  }
};

TEST_F(DriverTest, OneStringIsItsTypeAlone) {
  TokenStream input = host.lex(R"((p) "ab")");
  TokenStream want = type_of(path_of(input), "ab", span_of(input, R"("ab")"));
  expect_same(host.inspect(qb_impl(std::move(input))), host.inspect(want), "one record");
}

TEST_F(DriverTest, AnyOtherCountIsATupleAtTheCallSite) {
  struct Row {
    std::string_view source;
    std::vector<std::pair<std::string_view, std::string_view>> records;  // token, text
  };
  const Row rows[] = {
      {"(p)", {}},
      {R"((p) "a" b)", {{R"("a")", "a"}, {"b", "b"}}},
      {R"((a::b) "a" b 3)", {{R"("a")", "a"}, {"b", "b"}, {"3", "3"}}},
  };
  for (const Row& row : rows) {
    NoLeaks no_leaks(host, row.source);
    TokenStream input = host.lex(row.source);
    TokenStream tuple(h);
    for (const auto& [token, text] : row.records) {
      Span span = span_of(input, token);
      tuple.append(type_of(path_of(input), text, span));
      Punct comma = Punct::make(h, ',', Spacing::Alone);
      comma.set_span(span);  // the comma carries the span of the type before it
      tuple.push(std::move(comma));
    }
    Group want = Group::make(Delimiter::Parenthesis, std::move(tuple));
    want.set_span(host.call_site());
    std::vector<TokenView> got = host.inspect(qb_impl(std::move(input)));
    ASSERT_EQ(got.size(), 1u) << row.source;
    expect_same(got[0], host.inspect(want), std::string(row.source));
  }
}

TEST_F(DriverTest, AnEmptyPathGroupLeavesThePathStartingWithColons) {
  std::vector<TokenView> view = host.inspect(qb_impl(host.lex(R"(() "a")")));
  ASSERT_GE(view.size(), 3u);
  EXPECT_EQ(view[0].text, ":");
  EXPECT_EQ(view[1].text, ":");
  EXPECT_EQ(view[2].text, "Quib");
}

TEST_F(DriverTest, ThePathGroupMustComeFirst) {
  struct Row {
    std::string_view source;
    std::string_view message;
    std::string_view at;  // the source under the error's span; "" for the call site
  };
  const Row rows[] = {
      {"", "Expected parentheses, found nothing", ""},
      {R"(p "a")", "Expected parentheses: found p", "p"},
      {R"("p" "a")", R"(Expected parentheses: found "p")", R"("p")"},
      {R"(, "a")", "Expected parentheses: found ,", ","},
      {R"([x] "a")", "Expected parentheses: found [x]", "[x]"},
      {R"({x} "a")", "Expected parentheses: found { x }", "{x}"},
      {R"(«x» "a")", "Expected parentheses: found x", "«x»"},
  };
  for (const Row& row : rows) {
    NoLeaks no_leaks(host, row.source);
    TokenStream input = host.lex(row.source);
    Span span = row.at.empty() ? host.call_site() : span_of(input, host.print(host.lex(row.at)));
    std::vector<TokenView> want = error_view(span, row.message);
    expect_same(host.inspect(qb_impl(std::move(input))), want, row.source);
  }
}

// Only the first failure reaches the expansion, and nothing else does: the
// records before it are dropped.
TEST_F(DriverTest, AnErrorReplacesTheWholeExpansion) {
  struct Row {
    std::string_view source;
    std::string_view message;
    std::string_view at;  // the offending top-level token, as the host prints it
  };
  const Row rows[] = {
      {R"((p) "a" , "b")",
       "Expected one of: string literal, integer literal, identifier\nFound: ,", ","},
      {R"((p) "a" b 5u8 "c")", "could not parse as integer literal: 5u8", "5u8"},
      {R"((p) "a" concat)", "Expected some token", ""},
  };
  for (const Row& row : rows) {
    NoLeaks no_leaks(host, row.source);
    TokenStream input = host.lex(row.source);
    Span span = row.at.empty() ? host.call_site() : span_of(input, row.at);
    std::vector<TokenView> want = error_view(span, row.message);
    expect_same(host.inspect(qb_impl(std::move(input))), want, row.source);
  }
}

TEST_F(DriverTest, ParseInputsKeepsThePathAsWrittenAndTheRecordsInOrder) {
  Result<ParsedInput> got = parse_inputs(host.lex(R"((a :: b <c> [d]) x "y" 0x7A)"));
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(host.print(got->path), host.print(host.lex("a :: b <c> [d]")));
  ASSERT_EQ(got->records.size(), 3u);
  EXPECT_EQ(got->records[0].text, "x");
  EXPECT_EQ(got->records[1].text, "y");
  EXPECT_EQ(got->records[2].text, "122");
}

}  // namespace
}  // namespace quib
