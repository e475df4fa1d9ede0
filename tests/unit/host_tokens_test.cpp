// The boundary between the core and its host: the layout both sides check,
// the records the core refuses, the views it reads them through, the
// operations it writes, and the C entry end to end on the test host.
#include "host_tokens.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected_tokens.hpp"
#include "host_fixture.hpp"
#include "test_host.hpp"

namespace quib::testing {
namespace {

// ---- The layout

struct Entry {
  const char* name;
  uint32_t a;  // size, offset or value
  uint32_t b;  // a field's size
};

// host_tokens.h on a 64-bit target, written out: a field moved, resized or
// renumbered shows here and in the shim's own check.
constexpr Entry kLayout64[] = {
    {"qb_v1_token", 24, 0},           {"qb_v1_token.kind", 0, 1},
    {"qb_v1_token.delimiter", 1, 1},  {"qb_v1_token.spacing", 2, 1},
    {"qb_v1_token.reserved", 3, 1},   {"qb_v1_token.ch", 4, 4},
    {"qb_v1_token.text", 8, 4},       {"qb_v1_token.text_len", 12, 4},
    {"qb_v1_token.end", 16, 4},       {"qb_v1_token.span", 20, 4},
    {"qb_v1_input", 48, 0},           {"qb_v1_input.tokens", 0, 8},
    {"qb_v1_input.token_count", 8, 4}, {"qb_v1_input.span_count", 12, 4},
    {"qb_v1_input.text", 16, 8},      {"qb_v1_input.text_len", 24, 8},
    {"qb_v1_input.host", 32, 8},      {"qb_v1_input.print", 40, 8},
    {"qb_v1_op", 16, 0},              {"qb_v1_op.code", 0, 4},
    {"qb_v1_op.a", 4, 4},             {"qb_v1_op.b", 8, 4},
    {"qb_v1_op.c", 12, 4},            {"qb_v1_output", 40, 0},
    {"qb_v1_output.ops", 0, 8},       {"qb_v1_output.op_count", 8, 8},
    {"qb_v1_output.text", 16, 8},     {"qb_v1_output.text_len", 24, 8},
    {"qb_v1_output.owner", 32, 8},    {"QB_V1_GROUP", 0, 0},
    {"QB_V1_IDENT", 1, 0},            {"QB_V1_PUNCT", 2, 0},
    {"QB_V1_LITERAL", 3, 0},          {"QB_V1_PARENTHESIS", 0, 0},
    {"QB_V1_BRACE", 1, 0},            {"QB_V1_BRACKET", 2, 0},
    {"QB_V1_NONE", 3, 0},             {"QB_V1_JOINT", 0, 0},
    {"QB_V1_ALONE", 1, 0},            {"QB_V1_OP_IDENT", 0, 0},
    {"QB_V1_OP_PUNCT", 1, 0},         {"QB_V1_OP_OPEN", 2, 0},
    {"QB_V1_OP_CLOSE", 3, 0},         {"QB_V1_OP_COPY", 4, 0},
    {"QB_V1_OP_STRING", 5, 0},        {"QB_V1_OP_REPEAT", 6, 0},
    {"QB_V1_OP_INTEGER", 7, 0},       {"QB_V1_OK", 0, 0},               {"QB_V1_BAD_INPUT", 1, 0},
    {"QB_V1_FAILED", 2, 0},
};

// Where a 32-bit target differs: pointers and sizes are four bytes, and the
// records of plain 32-bit fields stay as they are.
constexpr Entry kLayout32Differences[] = {
    {"qb_v1_input", 28, 0},           {"qb_v1_input.tokens", 0, 4},
    {"qb_v1_input.token_count", 4, 4}, {"qb_v1_input.span_count", 8, 4},
    {"qb_v1_input.text", 12, 4},      {"qb_v1_input.text_len", 16, 4},
    {"qb_v1_input.host", 20, 4},      {"qb_v1_input.print", 24, 4},
    {"qb_v1_output", 20, 0},          {"qb_v1_output.ops", 0, 4},
    {"qb_v1_output.op_count", 4, 4},  {"qb_v1_output.text", 8, 4},
    {"qb_v1_output.text_len", 12, 4}, {"qb_v1_output.owner", 16, 4},
};

// The expected entry called `name` on this target.
Entry expected_entry(std::string_view name) {
  if (sizeof(void*) == 4) {
    for (const Entry& entry : kLayout32Differences) {
      if (name == entry.name) return entry;
    }
  }
  for (const Entry& entry : kLayout64) {
    if (name == entry.name) return entry;
  }
  return Entry{"", 0, 0};
}

TEST(Layout, TheCoresListIsTheHeadersFieldByField) {
  if (sizeof(void*) != 8 && sizeof(void*) != 4) GTEST_SKIP() << "expected lists: 64 and 32 bits";
  size_t count = 0;
  const qb_v1_layout_entry* entries = qb_v1_layout(&count);
  ASSERT_EQ(count, std::size(kLayout64));
  for (size_t i = 0; i < count; ++i) {
    EXPECT_STREQ(entries[i].name, kLayout64[i].name) << i;
    const Entry want = expected_entry(kLayout64[i].name);
    EXPECT_EQ(entries[i].a, want.a) << kLayout64[i].name;
    EXPECT_EQ(entries[i].b, want.b) << kLayout64[i].name;
  }
}

// ---- Records the core refuses

void no_print(void*, uint32_t, uint32_t, void*, qb_v1_text_sink) {}

constexpr uint8_t G = QB_V1_GROUP, I = QB_V1_IDENT, P = QB_V1_PUNCT, L = QB_V1_LITERAL;

// A record: kind, delimiter, spacing, ch, text, text_len, end, span.
qb_v1_token rec(uint8_t kind, uint32_t end, uint32_t span = 0, uint32_t text = 0,
                uint32_t text_len = 0, uint8_t delimiter = 0, uint8_t spacing = 0) {
  qb_v1_token token{};
  token.kind = kind;
  token.delimiter = delimiter;
  token.spacing = spacing;
  token.ch = kind == QB_V1_PUNCT ? ',' : 0;
  token.text = text;
  token.text_len = text_len;
  token.end = end;
  token.span = span;
  return token;
}

struct RecordsRow {
  std::vector<qb_v1_token> tokens;
  uint32_t span_count = 4;
  std::string_view text = "ab";
};

qb_v1_input input_of(const RecordsRow& row) {
  return qb_v1_input{row.tokens.data(), static_cast<uint32_t>(row.tokens.size()), row.span_count,
                     row.text.data(), row.text.size(), nullptr, no_print};
}

TEST(WellFormed, AcceptsTreesThatNestInsideTheirParents) {
  const RecordsRow rows[] = {
      {{}},                                                      // nothing at all
      {{rec(G, 1)}},                                             // ()
      {{rec(G, 2), rec(I, 2, 1, 0, 1), rec(L, 3, 3, 0, 2)}},     // (a) "ab"
      {{rec(G, 3, 0, 0, 0, QB_V1_NONE), rec(G, 3, 0, 0, 0, QB_V1_BRACKET), rec(P, 3, 0, 0, 0, 0, QB_V1_JOINT)}},
      {{rec(I, 1, 0, 2, 0)}, 1, "ab"},                           // empty text at the buffer's end
  };
  for (const RecordsRow& row : rows) {
    const qb_v1_input input = input_of(row);
    EXPECT_TRUE(is_well_formed(input)) << row.tokens.size() << " records";
  }
}

TEST(WellFormed, RefusesRecordsOutOfBoundsOrBadlyNested) {
  const RecordsRow rows[] = {
      {{rec(G, 2)}},                                    // end past the last record
      {{rec(G, 0)}},                                    // a group ending before itself
      {{rec(I, 2), rec(I, 2)}},                         // a leaf whose end is not the next record
      {{rec(G, 2), rec(G, 3), rec(I, 3)}},              // a child running past its parent
      {{rec(I, 1, 0, 1, 2)}},                           // text past the buffer's end
      {{rec(I, 1, 0, 0xFFFFFFFF, 2)}},                  // text whose end wraps around
      {{rec(I, 1, 4)}},                                 // span 4 of 4
      {{rec(I, 1)}, 0},                                 // no span table, not even the call site
      {{rec(4, 1)}},                                    // unknown kind
      {{rec(G, 1, 0, 0, 0, 4)}},                        // unknown delimiter
      {{rec(P, 1, 0, 0, 0, 0, 2)}},                     // unknown spacing
  };
  for (const RecordsRow& row : rows) {
    const qb_v1_input input = input_of(row);
    EXPECT_FALSE(is_well_formed(input)) << &row - rows;
    qb_v1_output output{};
    output.op_count = 99;  // must stay untouched
    EXPECT_EQ(qb_v1_expand(&input, &output), QB_V1_BAD_INPUT) << &row - rows;
    EXPECT_EQ(output.op_count, 99u);
  }
  // Pointers the records need.
  const RecordsRow one{{rec(I, 1, 0, 0, 1)}};
  qb_v1_input input = input_of(one);
  input.print = nullptr;
  EXPECT_FALSE(is_well_formed(input)) << "no print callback";
  input = input_of(one);
  input.tokens = nullptr;
  EXPECT_FALSE(is_well_formed(input)) << "no records";
  input = input_of(one);
  input.text = nullptr;
  EXPECT_FALSE(is_well_formed(input)) << "no text";
  qb_v1_output output{};
  EXPECT_EQ(qb_v1_expand(nullptr, &output), QB_V1_BAD_INPUT);
  EXPECT_EQ(qb_v1_expand(&input, nullptr), QB_V1_BAD_INPUT);
}

// ---- The views the core reads the records through

TEST_F(HostTest, TreesReadTheirRecordsAndIteratorsStepOverWholeGroups) {
  TokenIter it = host.lex(R"(r#a ;= [x "y"] 7)").into_iter();
  const TokenTree ident = *it.next();
  EXPECT_EQ(ident.kind(), TreeKind::Ident);
  EXPECT_EQ(ident.text(), "r#a");
  const TokenTree semi = *it.next();
  EXPECT_TRUE(semi.is_punct());
  EXPECT_EQ(semi.as_char(), U';');
  EXPECT_EQ(semi.spacing(), Spacing::Joint);
  EXPECT_EQ(semi.text(), "");
  EXPECT_EQ(it.next()->spacing(), Spacing::Alone);
  const TokenTree group = *it.next();
  EXPECT_TRUE(group.is_group());
  EXPECT_EQ(group.delimiter(), Delimiter::Bracket);
  EXPECT_EQ(host.source_text(group.span()), R"([x "y"])");
  TokenIter inner = group.stream().into_iter();
  EXPECT_EQ(inner.next()->text(), "x");
  EXPECT_EQ(inner.next()->text(), R"("y")");
  EXPECT_FALSE(inner.next());
  const TokenTree seven = *it.next();
  EXPECT_TRUE(seven.is_literal());
  EXPECT_EQ(seven.text(), "7");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(it.next().has_value());
  EXPECT_TRUE(group.stream().into_iter().next()->stream().empty()) << "a leaf's stream";
}

// ---- The operations the core writes, as host_tokens.h numbers them

TEST_F(HostTest, OutputWritesEachOperationAsTheHeaderSays) {
  const TokenStream input = host.lex("(a) b");
  Output out;
  out.ident("ab", Span{3});
  out.punct(',', Spacing::Joint, Span{1});
  out.open(Delimiter::Bracket, Span{2});
  out.copy(TokenStream(input.input(), 1, 1));  // nothing to copy: no operation
  out.copy(input);
  out.close();
  out.string("hi", Span{0});
  out.integer(12, Span{1});
  EXPECT_EQ(out.position(), 7u);
  EXPECT_EQ(out.new_slot(), 0u);
  EXPECT_EQ(out.new_slot(), 1u);
  out.repeat(0, 2, 1);
  const qb_v1_op want[] = {
      {QB_V1_OP_IDENT, 0, 2, 3},        {QB_V1_OP_PUNCT, ',', QB_V1_JOINT, 1},
      {QB_V1_OP_OPEN, QB_V1_BRACKET, 0, 2}, {QB_V1_OP_COPY, 0, 3, 0},
      {QB_V1_OP_CLOSE, 0, 0, 0},        {QB_V1_OP_STRING, 2, 2, 0},
      {QB_V1_OP_INTEGER, 12, 0, 1},     {QB_V1_OP_REPEAT, 0, 2, 1},
  };
  ASSERT_EQ(out.ops().size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const qb_v1_op& got = out.ops()[i];
    EXPECT_EQ(got.code, want[i].code) << i;
    EXPECT_EQ(got.a, want[i].a) << i;
    EXPECT_EQ(got.b, want[i].b) << i;
    EXPECT_EQ(got.c, want[i].c) << i;
  }
  EXPECT_EQ(out.text(), "abhi");
}

// ---- The C entry, end to end on the test host

struct EntryRow {
  std::string_view source;
  std::string_view expansion;  // as in expected_tokens.hpp
};

TEST(CEntry, ExpandsTheWholeInputAndFreesTheOutput) {
  const EntryRow rows[] = {
      {R"((p) ⟨"aba"⟩)", "@1 P :: Quib < ( P :: __a , P :: __b , P :: __a , ) >"},
      // The message prints the offending group through the host's callback.
      {R"((p) ⟨[x, "y"]⟩)",
       R"(@1 compile_error ! ( "Expected one of: string literal, integer literal, identifier\nFound: [x , \"y\"]" ))"},
  };
  for (const EntryRow& row : rows) {
    SCOPED_TRACE(row.source);
    TestHost host;  // the input is everything lexed: this one source
    const MarkedSource in = mark(host, row.source);
    qb_v1_output output{};
    ASSERT_EQ(qb_v1_expand(host.input(), &output), QB_V1_OK);
    EXPECT_EQ(host.replay(output), expected_tokens(row.expansion, in));
    qb_v1_output_free(&output);
    EXPECT_EQ(output.ops, nullptr);
    EXPECT_EQ(output.op_count, 0u);
    EXPECT_EQ(output.owner, nullptr);
    qb_v1_output_free(&output);  // a freed output frees nothing twice
  }
  qb_v1_output_free(nullptr);
}

}  // namespace
}  // namespace quib::testing
