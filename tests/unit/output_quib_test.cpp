#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quib
