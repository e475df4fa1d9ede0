// The in-memory test host: its lexer, its printing, the trees it writes by
// hand, and its replay, which must refuse every operation list the shim
// refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expected_tokens.hpp"
#include "host_fixture.hpp"
#include "host_tokens.hpp"
#include "lib.hpp"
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
  for (const auto& [source, printed] : rows) {
    TokenStream stream = host.lex(source);
    EXPECT_EQ(host.print(stream), printed) << source;
    EXPECT_EQ(stream.to_string(), printed) << source;
  }
  // A single tree prints the same way, and so does a group's inside.
  TokenIter it = host.lex("{a , b} c").into_iter();
  const TokenTree group = *it.next();
  EXPECT_EQ(group.to_string(), "{ a , b }");
  EXPECT_EQ(group.stream().to_string(), "a , b");
}


TEST_F(HostTest, SpanOfAGroupCoversItsDelimitersAndSourceTextShowsIt) {
  TokenIter it = host.lex("x (a [b]) y").into_iter();
  it.next();
  const TokenTree group = *it.next();
  EXPECT_EQ(host.where(group.span()), (SourceSpan{false, 0, 2, 9}));
  EXPECT_EQ(host.source_text(group.span()), "(a [b])");
  std::vector<TokenView> inner = host.inspect(group.stream());
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[1].kind, G);
  EXPECT_EQ(inner[1].delimiter, Delimiter::Bracket);
  EXPECT_EQ(inner[1].span, (SourceSpan{false, 0, 5, 8}));
  EXPECT_EQ(inner[1].children[0].span, (SourceSpan{false, 0, 6, 7}));

  EXPECT_TRUE(host.where(Span::call_site()).call_site);
  EXPECT_EQ(host.source_text(Span::call_site()), "");
}

TEST_F(HostTest, LiteralWithTextKeepsAnyBytesAsOneLiteral) {
  const std::string_view texts[] = {"\"\\q\"", "\"\xFF\xC0\"", "'", "", "1.2.3"};
  for (std::string_view text : texts) {
    const TokenStream stream = host.literal_with_text(text);
    std::vector<TokenView> got = host.inspect(stream);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, L);
    EXPECT_EQ(got[0].text, text);
    EXPECT_EQ(host.print(stream), text);
    EXPECT_EQ(host.source_text(stream.into_iter().next()->span()), text);
  }
}

// Every source appends to one input: earlier streams stay valid as the
// records grow, and the input's top level is every source's trees in order.
TEST_F(HostTest, SourcesShareOneGrowingInput) {
  const TokenStream first = host.lex("a (b)");
  const TokenStream second = host.literal_with_text("\"x\"");
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "(c) ";
  const TokenStream third = host.lex(many);
  EXPECT_EQ(host.print(first), "a (b)");
  EXPECT_EQ(first.end(), second.first());
  EXPECT_EQ(host.inspect(first)[1].children[0].span, (SourceSpan{false, 0, 3, 4}));
  EXPECT_EQ(host.where(second.into_iter().next()->span()), (SourceSpan{false, 1, 0, 3}));
  const qb_v1_input* input = host.input();
  EXPECT_EQ(input->token_count, third.end());
  EXPECT_EQ(input->span_count, input->token_count + 1) << "one span per record, and the call site";
  EXPECT_EQ(TokenStream(input, 0, second.end()).to_string(), "a (b) \"x\"");
}

// Written tokens keep the spacing they are given and span their place in
// the text the writer builds, one space apart.
TEST_F(HostTest, TreeWriterWritesTokensTheLexerWouldNot) {
  TreeWriter w(host);
  w.ident("concat");
  w.punct('!', J);
  w.open(Delimiter::Parenthesis);
  w.literal("\"\xFF\"");
  w.close();
  w.open(Delimiter::None);
  w.close();
  const TokenStream stream = w.finish();
  std::vector<TokenView> got = host.inspect(stream);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].spacing, J);
  EXPECT_EQ(got[2].children[0].text, "\"\xFF\"");
  EXPECT_EQ(got[0].span, (SourceSpan{false, 0, 0, 6}));
  EXPECT_EQ(got[2].span, (SourceSpan{false, 0, 9, 16}));
  EXPECT_EQ(got[3].delimiter, Delimiter::None);
  TokenIter it = stream.into_iter();
  it.next();
  it.next();
  EXPECT_EQ(host.source_text(it.next()->span()), "( \"\xFF\" )");
  EXPECT_EQ(host.print(stream), "concat !(\"\xFF\") ");  // the empty «» prints nothing
}

TEST(TestHostWriter, RefusesUnbalancedOrInterleavedWriting) {
  EXPECT_DEATH(
      {
        TestHost host;
        TreeWriter w(host);
        w.open(Delimiter::Brace);
        (void)w.finish();
      },
      "group still open");
  EXPECT_DEATH(
      {
        TestHost host;
        TreeWriter w(host);
        (void)host.lex("x");
      },
      "while a TreeWriter writes");
}

// ---- Replay

enum : uint32_t {
  ID = QB_V1_OP_IDENT,
  PU = QB_V1_OP_PUNCT,
  OPEN = QB_V1_OP_OPEN,
  CLOSE = QB_V1_OP_CLOSE,
  COPY = QB_V1_OP_COPY,
  STR = QB_V1_OP_STRING,
  REP = QB_V1_OP_REPEAT,
  INT = QB_V1_OP_INTEGER,
};

std::vector<TokenView> replay_ops(const TestHost& host, const std::vector<qb_v1_op>& ops,
                                  std::string_view text) {
  return host.replay(qb_v1_output{ops.data(), ops.size(), text.data(), text.size(), nullptr});
}

// Each operation builds its token at the span it names; a copy is the
// input's own trees; a repeat builds its stretch again.
TEST_F(HostTest, ReplayBuildsEachOperationsToken) {
  const MarkedSource in = mark(host, "⟨(a) b⟩");  // records 0-2, spans 1-3
  const std::vector<qb_v1_op> ops = {
      {ID, 0, 4, 1},                 // Quib @ the group's span
      {PU, '<', QB_V1_JOINT, 3},     // < @ b
      {OPEN, QB_V1_BRACKET, 0, 0},   // [ @ call site
      {COPY, 0, 3, 0},               // (a) b
      {STR, 4, 3, 2},                // "a\"b" @ a
      {CLOSE, 0, 0, 0},
      {REP, 2, 6, 0},                // the whole bracket group again
      {REP, 2, 6, 0},
      {INT, 12, 0, 3},               // 12 @ b
  };
  std::vector<TokenView> got = replay_ops(host, ops, "Quiba\"b");
  ASSERT_EQ(got.size(), 6u);
  const SourceSpan group = host.where(Span{1}), a = host.where(Span{2}), b = host.where(Span{3});
  EXPECT_EQ(got[0].kind, I);
  EXPECT_EQ(got[0].text, "Quib");
  EXPECT_EQ(got[0].span, group);
  EXPECT_EQ(got[1].text, "<");
  EXPECT_EQ(got[1].spacing, J);
  EXPECT_EQ(got[1].span, b);
  EXPECT_EQ(got[2].delimiter, Delimiter::Bracket);
  EXPECT_TRUE(got[2].span.call_site);
  ASSERT_EQ(got[2].children.size(), 3u);
  std::vector<TokenView> copied(got[2].children.begin(), got[2].children.begin() + 2);
  EXPECT_EQ(copied, host.inspect(in.stream));
  EXPECT_EQ(got[2].children[2].kind, L);
  EXPECT_EQ(got[2].children[2].text, R"("a\"b")");
  EXPECT_EQ(got[2].children[2].span, a);
  EXPECT_EQ(got[3], got[2]);
  EXPECT_EQ(got[4], got[2]);
  EXPECT_EQ(got[5].kind, L);
  EXPECT_EQ(got[5].text, "12");
  EXPECT_EQ(got[5].span, b);
}

// The printed text escapes exactly what a string literal cannot hold as is.
TEST_F(HostTest, StringLiteralsEscapeLikeRust) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"plain é", R"("plain é")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\t\r", R"("\n\t\r")"},
      {std::string_view("\0\x01\x1b\x7f", 4), R"("\0\u{1}\u{1b}\u{7f}")"},
      {"'", R"("'")"},
      {"", R"("")"},
  };
  for (const auto& [value, printed] : rows) {
    std::vector<TokenView> got = replay_ops(host, {{STR, 0, static_cast<uint32_t>(value.size()), 0}}, value);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, printed);
  }
}

struct BadOps {
  std::vector<qb_v1_op> ops;
  std::string_view text;
  const char* message;  // what the abort must say
};

// Against the input `(a) b`: records 0 (the group), 1 (a), 2 (b); spans 0-3.
TEST(TestHostReplay, RefusesWhatTheShimRefuses) {
  const BadOps rows[] = {
      {{{8, 0, 0, 0}}, "", "unknown code"},                     // one past INTEGER
      {{{ID, 0, 3, 0}}, "ab", "text outside"},                 // past the text's end
      {{{ID, 0, 1, 4}}, "a", "span outside"},                  // span 4 of 4
      {{{ID, 0, 3, 0}}, "r#x", "not an identifier"},           // the core writes no raw idents
      {{{ID, 0, 2, 0}}, "1a", "not an identifier"},
      {{{ID, 0, 0, 0}}, "", "not an identifier"},
      {{{PU, 'a', QB_V1_ALONE, 0}}, "", "not a punct character"},
      {{{PU, 0x2261, QB_V1_ALONE, 0}}, "", "not a punct character"},  // ≡
      {{{PU, ',', 2, 0}}, "", "unknown spacing"},               // neither Joint nor Alone
      {{{OPEN, 4, 0, 0}, {CLOSE, 0, 0, 0}}, "", "unknown delimiter"},  // one past None
      {{{CLOSE, 0, 0, 0}}, "", "closes no group"},              // at the top level
      {{{OPEN, QB_V1_PARENTHESIS, 0, 0}}, "", "1 groups left open"},  // never closed
      {{{COPY, 1, 3, 0}}, "", "leaves its group"},             // `a` and then `b`
      {{{COPY, 1, 1, 0}}, "", "not a range"},                  // empty
      {{{COPY, 2, 4, 0}}, "", "not a range"},                  // past the last record
      {{{STR, 0, 1, 0}}, "\xFF", "not UTF-8"},                  // Rust reads the text as str
      {{{ID, 0, 1, 0}, {REP, 0, 2, 0}}, "a", "not a stretch of earlier operations"},  // itself
      {{{ID, 0, 1, 0}, {REP, 1, 1, 0}}, "a", "not a stretch of earlier operations"},  // empty
      {{{ID, 0, 1, 0}, {REP, 0, 1, 1}}, "a", "slot out of order"},  // slot 1 before slot 0
      {{{ID, 0, 1, 0}, {ID, 0, 1, 0}, {REP, 0, 1, 0}, {REP, 1, 2, 0}}, "a",
       "slot 0 named"},  // one slot, two stretches
      {{{ID, 0, 1, 0}, {REP, 0, 1, 0}, {REP, 0, 2, 1}}, "a", "holds a repeat"},  // nested
      {{{OPEN, 0, 0, 0}, {REP, 0, 1, 0}, {CLOSE, 0, 0, 0}}, "", "leaves a group open"},  // `(` alone
      {{{OPEN, 0, 0, 0}, {CLOSE, 0, 0, 0}, {OPEN, 0, 0, 0}, {REP, 1, 3, 0}, {CLOSE, 0, 0, 0}},
       "",
       "closes a group it did not open"},  // `) (`
  };
  TestHost host;
  (void)host.lex("(a) b");
  for (const BadOps& row : rows) {
    EXPECT_DEATH(replay_ops(host, row.ops, row.text), row.message) << row.message;
  }
}

// Lexing, printing, viewing and replaying use heap stacks: a million levels
// would overflow any machine stack.
TEST(TestHostDepth, SurvivesAMillionNestedGroups) {
  constexpr uint32_t kDepth = 1'000'000;
  TestHost host;
  for (std::string_view open_close : {"()", "\xC2\xAB\xC2\xBB"}) {
    std::string_view open = open_close.substr(0, open_close.size() / 2);
    std::string_view close = open_close.substr(open_close.size() / 2);
    std::string source;
    for (size_t i = 0; i < kDepth; ++i) source += open;
    source += "x";
    for (size_t i = 0; i < kDepth; ++i) source += close;
    const TokenStream stream = host.lex(source);
    EXPECT_EQ(host.print(stream).size(), open == "(" ? source.size() : 1);
    std::vector<TokenView> view = host.inspect(stream);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].children.size(), 1u);
    // A parser walks down one group's stream at a time; each step is O(1).
    size_t depth = 0;
    for (TokenTree tree = *stream.into_iter().next(); tree.is_group();
         tree = *tree.stream().into_iter().next()) {
      ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    // The same depth built by operations, around a copy of the whole input.
    std::vector<qb_v1_op> ops(kDepth, qb_v1_op{OPEN, QB_V1_BRACE, 0, 0});
    ops.push_back({COPY, stream.first(), stream.end(), 0});
    ops.insert(ops.end(), kDepth, qb_v1_op{CLOSE, 0, 0, 0});
    std::vector<TokenView> built = replay_ops(host, ops, "");
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].delimiter, Delimiter::Brace);
  }
}

}  // namespace
}  // namespace quib::testing
