#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host_fixture.hpp"
#include "test_host.hpp"
#include "lib.hpp"
#include "no_const_generics.hpp"

namespace quib {
namespace {

using testing::HostTest;
using testing::SourceSpan;
using testing::TestHost;
using testing::TokenView;

// Walks a whole `P :: Quib < T >`, checking every token: prefix copies against
// the lexed prefix, everything else as made at the record's span `s`. Collects
// the marker names of T in order.
struct TypeChecker {
  const std::vector<TokenView>& prefix;
  SourceSpan s;
  std::vector<std::string> markers;

  void expect_made_punct(const TokenView& tree, const char* ch, Spacing spacing) {
    EXPECT_EQ(tree.kind, TreeKind::Punct);
    EXPECT_EQ(tree.text, ch);
    EXPECT_EQ(tree.spacing, spacing) << ch;
    EXPECT_EQ(tree.span, s) << ch;
  }

  // `P :: name` at trees[at...]; returns the index after it, the name in `name`.
  size_t expect_path(const std::vector<TokenView>& trees, size_t at, std::string& name) {
    if (at + prefix.size() + 3 > trees.size()) {
      ADD_FAILURE() << "a path cut short at " << at;
      return trees.size();
    }
    for (const TokenView& want : prefix) {
      EXPECT_EQ(trees[at++], want) << "a prefix copy keeps the invocation's spans";
    }
    expect_made_punct(trees[at++], ":", Spacing::Joint);  // both colons Joint
    expect_made_punct(trees[at++], ":", Spacing::Joint);
    const TokenView& ident = trees[at++];
    EXPECT_EQ(ident.kind, TreeKind::Ident);
    EXPECT_EQ(ident.span, s) << ident.text;
    name = ident.text;
    return at;
  }

  void expect_tuple(const TokenView& group) {
    ASSERT_EQ(group.kind, TreeKind::Group);
    EXPECT_EQ(group.delimiter, Delimiter::Parenthesis);
    EXPECT_EQ(group.span, s) << "tuple delimiters";
    const std::vector<TokenView>& trees = group.children;
    // The prefixes used here hold no group, so a group first means nesting.
    const bool nested = !trees.empty() && trees[0].kind == TreeKind::Group;
    for (size_t at = 0; at < trees.size();) {
      if (nested) {
        expect_tuple(trees[at++]);
      } else {
        std::string name;
        at = expect_path(trees, at, name);
        markers.push_back(name);
      }
      ASSERT_LT(at, trees.size()) << "every element is followed by a comma";
      expect_made_punct(trees[at++], ",", Spacing::Alone);
    }
  }

  void expect_type(const std::vector<TokenView>& trees) {
    std::string name;
    size_t at = expect_path(trees, 0, name);
    EXPECT_EQ(name, "Quib");
    ASSERT_EQ(trees.size(), at + 3) << "`<`, T and `>` after the path";
    expect_made_punct(trees[at], "<", Spacing::Alone);
    expect_tuple(trees[at + 1]);
    expect_made_punct(trees[at + 2], ">", Spacing::Alone);
  }
};

// The record's span: a token of a source of its own, so it differs from the
// prefix's spans and from the call site.
Span record_span(TestHost& host) { return host.lex("\"text\"").into_iter().next()->span(); }

class OutputQuibTest : public HostTest {};

TEST_F(OutputQuibTest, CopiesThePrefixWithItsSpansAndMakesEverythingElseAtTheRecordSpan) {
  const char* prefixes[] = {
      ":: a :: b",  // the lexer makes the first `:` Joint, the second Alone
      "$crate",
      "",  // the type then begins with `::`, and so does every marker
  };
  const std::string texts[] = {"", "ab", "\xC3\xA9", "abcdefghi", std::string(65, '-')};
  for (const char* prefix_source : prefixes) {
    for (const std::string& text : texts) {
      const std::string label = std::string("prefix `") + prefix_source + "`, " +
                                std::to_string(text.size()) + " bytes";
      SCOPED_TRACE(label);
      const TokenStream path = host.lex(prefix_source);
      const std::vector<TokenView> prefix = host.inspect(path);
      const Quib record{Text(text), record_span(host)};
      Output out;
      output_quib(path, record, out);

      TypeChecker checker{prefix, host.where(record.span), {}};
      checker.expect_type(host.replay(out));
      ASSERT_EQ(checker.markers.size(), text.size());
      for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(checker.markers[i], byte_name(static_cast<uint8_t>(text[i])));
      }
    }
  }
}

// Measurement, not a check: run with --gtest_also_run_disabled_tests. A text
// sixteen times as long should take about sixteen times as long to emit and
// to replay. Best of a few rounds, each on a fresh host.
struct Timing {
  double build = 1e9;  // seconds in output_quib
  double total = 1e9;  // and replaying the expansion
};

Timing best_timing(size_t length, int rounds) {
  std::string text(length, '\0');
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 131 % 256);
  Timing best;
  for (int round = 0; round < rounds; ++round) {
    TestHost host;
    const TokenStream path = host.lex(":: quib");
    const Quib record{Text(text), Span::call_site()};
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Output out;
    output_quib(path, record, out);
    const Clock::time_point built = Clock::now();
    (void)host.replay(out);
    const Clock::time_point dropped = Clock::now();
    best.build = std::min(best.build, std::chrono::duration<double>(built - start).count());
    best.total = std::min(best.total, std::chrono::duration<double>(dropped - start).count());
  }
  return best;
}

TEST(OutputQuibTiming, DISABLED_TimeGrowsLinearlyFrom64KiBTo1MiB) {
  const Timing small = best_timing(64 << 10, 5);
  const Timing large = best_timing(1 << 20, 5);
  std::printf("output_quib: 64 KiB %.1f ms, 1 MiB %.1f ms, ratio %.2f\n", small.build * 1e3,
              large.build * 1e3, large.build / small.build);
  std::printf("with replay: 64 KiB %.1f ms, 1 MiB %.1f ms, ratio %.2f\n", small.total * 1e3,
              large.total * 1e3, large.total / small.total);
  EXPECT_LT(large.total / small.total, 32.0) << "far worse than linear";
}

}  // namespace
}  // namespace quib
