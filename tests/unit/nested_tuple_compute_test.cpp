#include "nested_tuple_compute.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host_fixture.hpp"
#include "test_host.hpp"
#include "utils.hpp"

namespace quib {
namespace {

using testing::HostTest;
using testing::SourceSpan;
using testing::TokenView;

// A leaf writer that records where each run starts and how long it is, and
// appends a group of one `b` per byte so the layout can be read back.
struct Runs {
  const char* base = nullptr;
  std::vector<std::pair<size_t, size_t>> seen;  // (offset, length)
};

void record_run(void* context, Str run, Output& out) {
  auto& runs = *static_cast<Runs*>(context);
  runs.seen.emplace_back(static_cast<size_t>(run.data() - runs.base), run.size());
  paren(out, Span::call_site(), [&](Output& leaf) {
    for (size_t i = 0; i < run.size(); ++i) ident_token(leaf, "b", Span::call_site());
  });
}

// Reads a layout back in the notation of the layout table: Lk a leaf of k
// bytes, N64 / N512 / N4096 a complete piece (eight complete pieces of the
// next size down), otherwise `( x , y , )`. Also counts groups and depth, and
// checks that every group and comma compute made carries `span`.
struct Shape {
  std::string text;
  size_t groups = 0;
  size_t depth = 0;
  size_t size = 0;  // bytes covered, meaningful for complete pieces
};

Shape read_shape(const TokenView& group, const SourceSpan& span) {
  EXPECT_EQ(group.kind, TreeKind::Group);
  EXPECT_EQ(group.delimiter, Delimiter::Parenthesis);
  bool leaf = !group.children.empty();
  for (const TokenView& child : group.children) leaf = leaf && child.kind == TreeKind::Ident;
  if (leaf) {
    size_t n = group.children.size();
    return {"L" + std::to_string(n), 1, 1, n};
  }
  EXPECT_EQ(group.span, span) << "a group made by compute";
  if (group.children.empty()) return {"()", 1, 1, 0};

  Shape shape{"(", 1, 0, 0};
  std::vector<Shape> pieces;
  for (size_t i = 0; i < group.children.size(); ++i) {
    const TokenView& child = group.children[i];
    if (i % 2 == 1) {
      EXPECT_EQ(child.kind, TreeKind::Punct);
      EXPECT_EQ(child.text, ",");
      EXPECT_EQ(child.spacing, Spacing::Alone);
      EXPECT_EQ(child.span, span) << "a comma made by compute";
      shape.text += " ,";
      continue;
    }
    Shape piece = read_shape(child, span);
    shape.text += " " + piece.text;
    shape.groups += piece.groups;
    shape.depth = std::max(shape.depth, piece.depth + 1);
    pieces.push_back(piece);
  }
  EXPECT_EQ(group.children.size() % 2, 0u) << "every element is followed by a comma";
  shape.text += " )";

  // Eight equal complete pieces make one complete piece of the next size.
  bool complete = pieces.size() == 8;
  for (const Shape& piece : pieces) {
    complete = complete && piece.text == pieces[0].text && piece.size >= 8 &&
               (piece.text == "L8" || piece.text[0] == 'N');
  }
  if (complete) {
    shape.size = 8 * pieces[0].size;
    shape.text = "N" + std::to_string(shape.size);
  }
  return shape;
}

struct LayoutCase {
  size_t length;
  const char* layout;
  size_t groups;
  size_t depth;
};

class LayoutTest : public HostTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, NestsLeavesOfEightInPiecesOfPowersOfEight) {
  const LayoutCase& c = GetParam();
  const Span span = host.lex("x").into_iter().next()->span();
  const SourceSpan where = host.where(span);
  const std::string bytes(c.length, 'q');
  Runs runs{bytes.data(), {}};

  Output result;
  compute(bytes, span, record_run, &runs, result);

  std::vector<TokenView> trees = host.replay(result);
  ASSERT_EQ(trees.size(), 1u) << "always exactly one group";
  Shape shape = read_shape(trees[0], where);
  EXPECT_EQ(shape.text, c.layout);
  EXPECT_EQ(shape.groups, c.groups);
  EXPECT_EQ(shape.depth, c.depth);

  // The leaves are the text's consecutive runs of eight, left to right,
  // handed over as views of the caller's bytes (100 bytes: 13 runs, the
  // last of 4).
  ASSERT_EQ(runs.seen.size(), (c.length + 7) / 8);
  for (size_t i = 0; i < runs.seen.size(); ++i) {
    EXPECT_EQ(runs.seen[i].first, 8 * i);
    EXPECT_EQ(runs.seen[i].second, std::min<size_t>(8, c.length - 8 * i));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LayoutTest,
    ::testing::Values(LayoutCase{0, "()", 1, 1},  //
                      LayoutCase{1, "L1", 1, 1},  // the leaf alone, no group of compute's own
                      LayoutCase{8, "L8", 1, 1},  // eight bytes are still one leaf
                      LayoutCase{9, "( L8 , L1 , )", 3, 2},
                      LayoutCase{64, "N64", 9, 2},  // eight leaves in one group, no deeper
                      LayoutCase{65, "( N64 , L1 , )", 11, 3},
                      LayoutCase{100, "( N64 , ( L8 , L8 , L8 , L8 , L4 , ) , )", 16, 3},
                      LayoutCase{512, "N512", 73, 3},
                      LayoutCase{513, "( N512 , L1 , )", 75, 4},
                      LayoutCase{4097, "( N4096 , L1 , )", 587, 5}),
    [](const auto& info) { return "Length" + std::to_string(info.param.length); });

TEST(ChunkSizeTest, IsTheLargestPowerOfEightStrictlyBelowTheLength) {
  struct Row {
    uint64_t n, chunk;
  };
  const Row rows[] = {
      {0, 1},    {1, 1},    {8, 1},          // never used for a chunk
      {9, 8},    {64, 8},   {65, 64},        //
      {512, 64}, {513, 512}, {4096, 512},    //
      {4097, 4096},                          //
      {uint64_t{1} << 63, uint64_t{1} << 60},  // 8^21 itself: strictly below
      {UINT64_MAX, uint64_t{1} << 63},         // the last power before 8 * p wraps
  };
  for (const Row& row : rows) EXPECT_EQ(find_smaller_power(row.n), row.chunk) << row.n;
}

}  // namespace
}  // namespace quib
