// The in-memory host and the RAII token types over it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host_fixture.hpp"
#include "host_tokens.hpp"
#include "test_host.hpp"

namespace quib::testing {
namespace {

constexpr auto G = TreeKind::Group;
constexpr auto I = TreeKind::Ident;
constexpr auto P = TreeKind::Punct;
constexpr auto L = TreeKind::Literal;
constexpr auto J = Spacing::Joint;
constexpr auto A = Spacing::Alone;

// One top-level token as the lexer should give it; `text` for groups is their
// printed form, checked through print() instead.
struct Tok {
  TreeKind kind;
  std::string_view text;
  uint32_t begin;
  uint32_t end;
  Spacing spacing = A;
};

struct LexRow {
  std::string_view source;
  std::vector<Tok> tokens;
};

// Literals keep their text exactly as written, suffix included.
const LexRow kLexRows[] = {
    {"a _b r#type $crate", {{I, "a", 0, 1}, {I, "_b", 2, 4}, {I, "r#type", 5, 11}, {I, "$crate", 12, 18}}},
    {"héllo", {{I, "héllo", 0, 6}}},
    {":: ,", {{P, ":", 0, 1, J}, {P, ":", 1, 2}, {P, ",", 3, 4}}},
    {"a::<b>", {{I, "a", 0, 1}, {P, ":", 1, 2, J}, {P, ":", 2, 3, J}, {P, "<", 3, 4}, {I, "b", 4, 5}, {P, ">", 5, 6}}},
    {"!(x)", {{P, "!", 0, 1}, {G, "", 1, 4}}},
    {"$x", {{P, "$", 0, 1}, {I, "x", 1, 2}}},
    {R"("a\"b" "\\" "a"x)", {{L, R"("a\"b")", 0, 6}, {L, R"("\\")", 7, 11}, {L, R"("a"x)", 12, 16}}},
    {R"(r"a\" r#"q"x"#)", {{L, R"(r"a\")", 0, 5}, {L, R"(r#"q"x"#)", 6, 14}}},
    {R"(b"x" br"y" br#"z"# c"w" cr"v")", {{L, R"(b"x")", 0, 4}, {L, R"(br"y")", 5, 10}, {L, R"(br#"z"#)", 11, 18}, {L, R"(c"w")", 19, 23}, {L, R"(cr"v")", 24, 29}}},
    {R"('a' '\n' '\'' b'a' 'é')", {{L, "'a'", 0, 3}, {L, R"('\n')", 4, 8}, {L, R"('\'')", 9, 13}, {L, "b'a'", 14, 18}, {L, "'é'", 19, 23}}},
    {"'a &'b", {{P, "'", 0, 2, J}, {I, "a", 1, 2}, {P, "&", 3, 4, J}, {P, "'", 4, 6, J}, {I, "b", 5, 6}}},
    {"0x41 1_000 5u8 1.5 1e3 2.5E-4 1. 0b102", {{L, "0x41", 0, 4}, {L, "1_000", 5, 10}, {L, "5u8", 11, 14}, {L, "1.5", 15, 18}, {L, "1e3", 19, 22}, {L, "2.5E-4", 23, 29}, {L, "1.", 30, 32}, {L, "0b102", 33, 38}}},
    {"1..2 x.0", {{L, "1", 0, 1}, {P, ".", 1, 2, J}, {P, ".", 2, 3}, {L, "2", 3, 4}, {I, "x", 5, 6}, {P, ".", 6, 7}, {L, "0", 7, 8}}},
    {"a // c\n/* x /* y */ */ b", {{I, "a", 0, 1}, {I, "b", 23, 24}}},
};

TEST(TestHostLexer, GivesKindTextSpacingAndSpanOfEachToken) {
  TestHost host;
  uint32_t source = 0;  // each lex() is the next source
  for (const LexRow& row : kLexRows) {
    SCOPED_TRACE(row.source);
    NoLeaks no_leaks(host, row.source);
    std::vector<TokenView> got = host.inspect(host.lex(row.source));
    ASSERT_EQ(got.size(), row.tokens.size());
    for (size_t i = 0; i < got.size(); ++i) {
      const Tok& want = row.tokens[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].kind, want.kind);
      if (want.kind != G) {
        EXPECT_EQ(got[i].text, want.text);
      }
      if (want.kind == P) {
        EXPECT_EQ(got[i].spacing, want.spacing);
      }
      EXPECT_EQ(got[i].span, (SourceSpan{false, source, want.begin, want.end}));
    }
    ++source;
  }
}

// Printing then lexing again gives the same tokens (spans aside).
TEST(TestHostLexer, PrintedFormLexesBackToTheSameTokens) {
  TestHost host;
  NoLeaks no_leaks(host);
  for (const LexRow& row : kLexRows) {
    SCOPED_TRACE(row.source);
    TokenStream first = host.lex(row.source);
    std::vector<TokenView> a = host.inspect(first);
    std::vector<TokenView> b = host.inspect(host.lex(host.print(first)));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].kind, b[i].kind);
      EXPECT_EQ(a[i].text, b[i].text);
      EXPECT_EQ(a[i].spacing, b[i].spacing);
    }
  }
}

TEST(TestHostLexer, AbortsOnMalformedSource) {
  for (std::string_view bad : {"(a", "a)", "(]", "\"abc", "r#\"a\"", "/* a", "\\", "«a)"}) {
    EXPECT_DEATH(TestHost().lex(bad), "TestHost::lex") << bad;
  }
}

TEST(TestHostPrint, SeparatesTreesByOneSpaceExceptAfterJointPuncts) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"a  b\n\tc", "a b c"},
      {"( a  b )", "(a b)"},
      {"[ ]", "[]"},
      {"{x}", "{ x }"},
      {"{ }", "{}"},
      {"«a b» c", "a b c"},
      {"f(x,y)", "f (x , y)"},
      {"a::b -> 'c", "a :: b -> 'c"},
      {"[(«{x}»)]", "[({ x })]"},
  };
  TestHost host;
  NoLeaks no_leaks(host);
  for (const auto& [source, printed] : rows) {
    TokenStream stream = host.lex(source);
    EXPECT_EQ(host.print(stream), printed) << source;
    EXPECT_EQ(stream.to_string(), printed) << source;
  }
  // A single tree prints the same way.
  TokenIter it = host.lex("{a , b} c").into_iter();
  EXPECT_EQ(it.next()->to_string(), "{ a , b }");
}

TEST_F(HostTest, SpanOfAGroupCoversItsDelimitersAndSourceTextShowsIt) {
  TokenStream stream = host.lex("x (a [b]) y");
  TokenIter it = TokenStream(stream).into_iter();
  it.next();
  TokenTree group = *it.next();
  EXPECT_EQ(host.where(group.span()), (SourceSpan{false, 0, 2, 9}));
  EXPECT_EQ(host.source_text(group.span()), "(a [b])");
  std::vector<TokenView> inner = host.inspect(std::move(group).into_group().stream());
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[1].kind, G);
  EXPECT_EQ(inner[1].delimiter, Delimiter::Bracket);
  EXPECT_EQ(inner[1].span, (SourceSpan{false, 0, 5, 8}));
  EXPECT_EQ(inner[1].children[0].span, (SourceSpan{false, 0, 6, 7}));

  Span call = host.call_site();
  EXPECT_TRUE(host.where(call).call_site);
  EXPECT_EQ(host.source_text(call), "");
}

TEST_F(HostTest, LiteralWithTextKeepsAnyBytesAsOneLiteral) {
  const std::string_view texts[] = {"\"\\q\"", "\"\xFF\xC0\"", "'", "", "1.2.3"};
  for (std::string_view text : texts) {
    TokenStream stream = host.literal_with_text(text);
    std::vector<TokenView> got = host.inspect(stream);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, L);
    EXPECT_EQ(got[0].text, text);
    EXPECT_EQ(host.print(stream), text);
    TokenIter it = std::move(stream).into_iter();
    EXPECT_EQ(host.source_text(it.next()->span()), text);
  }
}

// The printed text escapes exactly what a string literal cannot hold as is.
TEST_F(HostTest, LiteralStringEscapesLikeRust) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"plain é", R"("plain é")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\t\r", R"("\n\t\r")"},
      {std::string_view("\0\x01\x1b\x7f", 4), R"("\0\u{1}\u{1b}\u{7f}")"},
      {"'", R"("'")"},
      {"", R"("")"},
  };
  for (const auto& [value, printed] : rows) {
    Literal literal = Literal::string(h, value);
    EXPECT_EQ(literal.to_string(), printed);
    TokenView view = host.inspect(literal);
    EXPECT_EQ(view.text, printed);
    EXPECT_TRUE(view.span.call_site);
  }
}

TEST_F(HostTest, CreatedTokensCarryTheCallSiteUntilASpanIsSet) {
  Span lexed = host.lex("q").into_iter().next()->span();
  Punct punct = Punct::make(h, '<', Spacing::Alone);
  Group group = Group::make(Delimiter::Bracket, host.lex("z"));
  Ident ident = Ident::make("abc", lexed);
  EXPECT_TRUE(host.inspect(punct).span.call_site);
  EXPECT_TRUE(host.inspect(group).span.call_site);
  EXPECT_EQ(host.inspect(ident).span, host.where(lexed));
  punct.set_span(lexed);
  group.set_span(lexed);
  EXPECT_EQ(host.inspect(punct).span, host.where(lexed));
  EXPECT_EQ(host.inspect(group).span, host.where(lexed));
  EXPECT_EQ(host.inspect(group).children[0].span, (SourceSpan{false, 1, 0, 1}));
  EXPECT_EQ(punct.as_char(), U'<');
  EXPECT_EQ(group.delimiter(), Delimiter::Bracket);
}

TEST_F(HostTest, ClonesAreIndependent) {
  TokenStream original = host.lex("a (b)");
  TokenStream copy = original;
  copy.push(Punct::make(h, ',', Spacing::Alone));
  EXPECT_EQ(host.print(original), "a (b)");
  EXPECT_EQ(host.print(copy), "a (b) ,");

  TokenIter it = TokenStream(original).into_iter();
  it.next();
  Group group = (*it.next()).into_group();
  TokenTree clone = group;
  clone.set_span(host.call_site());
  EXPECT_FALSE(host.inspect(group).span.call_site);

  // A group's stream is a copy too.
  TokenStream inner = group.stream();
  inner.push(Punct::make(h, '!', Spacing::Alone));
  EXPECT_EQ(group.to_string(), "(b)");
}

TEST_F(HostTest, AppendAndExtendKeepOrder) {
  TokenStream s = host.lex("a b");
  s.append(host.lex("c"));
  TokenStream tail = host.lex("d");
  s.extend(tail);
  s.extend(tail);
  EXPECT_EQ(host.print(s), "a b c d d");
  EXPECT_EQ(host.print(tail), "d");
  s.extend(s);  // a copy of itself
  EXPECT_EQ(host.print(s), "a b c d d a b c d d");
}

TEST_F(HostTest, IteratorMovesTreesOutThenYieldsNothingForever) {
  size_t before = host.live_handles();
  TokenIter it = host.lex("a (b c) d").into_iter();
  EXPECT_EQ(host.live_handles(), before + 1) << "the stream is consumed into the iterator";
  std::vector<std::string> seen;
  while (std::optional<TokenTree> tree = it.next()) seen.push_back(tree->to_string());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "(b c)", "d"}));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(it.next().has_value());
}

TEST_F(HostTest, CopiesMovesAndAssignmentsReleaseEveryHandle) {
  TokenStream a = host.lex("x y");
  TokenStream b = a;
  b = a;
  b = std::move(a);
  TokenStream& same = b;
  b = same;  // self-assignment keeps the stream
  EXPECT_EQ(host.print(b), "x y");
  TokenStream c(std::move(b));
  TokenTree t = *TokenStream(c).into_iter().next();
  TokenTree u = t;
  u = t;
  u = std::move(t);
  Span s = u.span();
  Span s2 = s;
  s2 = s;
  s = std::move(s2);
  TokenIter it = TokenStream(c).into_iter();
  TokenIter it2 = std::move(it);
  it2 = TokenStream(c).into_iter();
  EXPECT_EQ(host.live_handles(), 4u) << "only c, u, s and it2 are held";
}

// Double frees, use after release and kind mix-ups stop the test at once.
TEST(TestHostHandles, MisuseAborts) {
  auto twice = [] {
    TestHost host;
    const Host* h = host.host();
    qb_v1_tree t = h->punct_new(h->ctx, ',', QB_V1_ALONE);
    h->tree_drop(h->ctx, t);
    h->tree_drop(h->ctx, t);
  };
  EXPECT_DEATH(twice(), "released or unknown tree handle");
  auto stale = [] {
    TestHost host;
    const Host* h = host.host();
    qb_v1_stream s = h->stream_new(h->ctx);
    h->stream_drop(h->ctx, s);
    qb_v1_stream reused = h->stream_new(h->ctx);  // same slot, new generation
    h->stream_drop(h->ctx, reused);
    h->stream_print(h->ctx, s, nullptr, nullptr);
  };
  EXPECT_DEATH(stale(), "released or unknown stream handle");
  auto consumed = [] {
    TestHost host;
    const Host* h = host.host();
    qb_v1_stream s = h->stream_new(h->ctx);
    qb_v1_iter it = h->stream_into_iter(h->ctx, s);
    h->stream_drop(h->ctx, s);
    h->iter_drop(h->ctx, it);
  };
  EXPECT_DEATH(consumed(), "released or unknown stream handle");
  auto wrong_kind = [] {
    TestHost host;
    const Host* h = host.host();
    h->group_delimiter(h->ctx, h->punct_new(h->ctx, ',', QB_V1_ALONE));
  };
  EXPECT_DEATH(wrong_kind(), "not a group");
  auto raw_ident = [] {
    TestHost host;
    const Host* h = host.host();
    h->ident_new(h->ctx, "r#x", 3, h->span_call_site(h->ctx));
  };
  EXPECT_DEATH(raw_ident(), "not an ordinary identifier");
  auto letter_punct = [] {
    TestHost host;
    host.host()->punct_new(host.host()->ctx, 'a', QB_V1_ALONE);
  };
  EXPECT_DEATH(letter_punct(), "not punctuation");
}

TEST(TestHostHandles, ZeroHandlesAreIgnored) {
  TestHost host;
  const Host* h = host.host();
  void* c = h->ctx;
  h->stream_push(c, {}, {});
  h->stream_append(c, {}, {});
  h->stream_extend_cloned(c, {}, {});
  h->stream_print(c, {}, nullptr, nullptr);
  h->stream_drop(c, {});
  h->tree_drop(c, {});
  h->span_drop(c, {});
  h->iter_drop(c, {});
  h->tree_set_span(c, {}, {});
  EXPECT_EQ(h->stream_clone(c, {}).id, 0u);
  EXPECT_EQ(h->stream_into_iter(c, {}).id, 0u);
  EXPECT_EQ(h->iter_next(c, {}).id, 0u);
  EXPECT_EQ(h->tree_span(c, {}).id, 0u);
  EXPECT_EQ(h->tree_clone(c, {}).id, 0u);
  EXPECT_EQ(h->group_stream(c, {}).id, 0u);
  EXPECT_EQ(h->span_clone(c, {}).id, 0u);
  EXPECT_EQ(h->punct_char(c, {}), 0u);
  EXPECT_EQ(h->group_new(c, QB_V1_PARENTHESIS, {}).id, 0u);
  EXPECT_EQ(h->ident_new(c, "a", 1, {}).id, 0u);
  EXPECT_EQ(host.live_handles(), 0u);
}

// Lexing, printing, cloning, inspecting and dropping use heap stacks: a
// million levels would overflow any machine stack.
TEST(TestHostLexer, SurvivesAMillionNestedGroups) {
  constexpr size_t kDepth = 1'000'000;
  TestHost host;
  for (std::string_view open_close : {"()", "\xC2\xAB\xC2\xBB"}) {
    NoLeaks no_leaks(host);
    std::string_view open = open_close.substr(0, open_close.size() / 2);
    std::string_view close = open_close.substr(open_close.size() / 2);
    std::string source;
    for (size_t i = 0; i < kDepth; ++i) source += open;
    source += "x";
    for (size_t i = 0; i < kDepth; ++i) source += close;
    TokenStream stream = host.lex(source);
    TokenStream copy = stream;
    std::string printed = host.print(copy);
    EXPECT_EQ(printed.size(), open == "(" ? source.size() : 1);
    std::vector<TokenView> view = host.inspect(stream);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].children.size(), 1u);
    // A parser walks down one group's stream at a time; each step must copy
    // one level, not the subtree below it.
    size_t depth = 0;
    TokenStream level = std::move(copy);
    while (true) {
      TokenTree tree = *TokenStream(level).into_iter().next();
      if (!tree.is_group()) break;
      level = std::move(tree).into_group().stream();
      ++depth;
    }
    EXPECT_EQ(depth, kDepth);
  }
}

// Pushing is amortised O(1): a quadratic host would take minutes here.
TEST_F(HostTest, HoldsMillionsOfTokens) {
  constexpr size_t kCount = 2'000'000;
  TokenStream big(h);
  for (size_t i = 0; i < kCount; ++i) big.push(Punct::make(h, ',', Spacing::Alone));
  TokenStream twice(h);
  twice.extend(big);
  twice.append(std::move(big));
  size_t seen = 0;
  TokenIter it = std::move(twice).into_iter();
  while (it.next()) ++seen;
  EXPECT_EQ(seen, 2 * kCount);
}

}  // namespace
}  // namespace quib::testing
