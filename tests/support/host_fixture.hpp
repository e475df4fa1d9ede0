// Helpers for tests that use the in-memory host: readable values in
// GoogleTest's messages, and a fixture with one host per test.
//
//   class ParseTest : public quib::testing::HostTest {};
//   TEST_F(ParseTest, ReadsOneLiteral) {
//     quib::TokenStream in = host.lex(R"("ab")");
//     ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "test_host.hpp"

namespace quib {

// Readable values in GoogleTest's failure messages.
inline void PrintTo(TreeKind kind, std::ostream* os) {
  constexpr const char* kNames[] = {"Group", "Ident", "Punct", "Literal"};
  *os << kNames[static_cast<uint32_t>(kind) & 3];
}
inline void PrintTo(Delimiter delimiter, std::ostream* os) {
  constexpr const char* kNames[] = {"Parenthesis", "Brace", "Bracket", "None"};
  *os << kNames[static_cast<uint32_t>(delimiter) & 3];
}
inline void PrintTo(Spacing spacing, std::ostream* os) {
  *os << (spacing == Spacing::Joint ? "Joint" : "Alone");
}
inline void PrintTo(Span span, std::ostream* os) { *os << "span " << span.index; }

namespace testing {

inline void PrintTo(const SourceSpan& span, std::ostream* os) {
  if (span.call_site) {
    *os << "call_site";
  } else {
    *os << "source " << span.source << " [" << span.begin << ", " << span.end << ")";
  }
}

// kind "text" @span, a group as its delimiter and children: for messages.
inline void PrintTo(const TokenView& view, std::ostream* os) {
  if (view.kind == TreeKind::Group) {
    constexpr const char* kOpen[] = {"(", "{", "[", "<none>"};
    *os << kOpen[static_cast<uint32_t>(view.delimiter) & 3] << " ";
    for (const TokenView& child : view.children) {
      PrintTo(child, os);
      *os << " ";
    }
    *os << "end";
  } else {
    quib::PrintTo(view.kind, os);
    *os << " \"" << view.text << "\"";
    if (view.kind == TreeKind::Punct) *os << (view.spacing == Spacing::Joint ? " Joint" : "");
  }
  *os << " @";
  PrintTo(view.span, os);
}

// A host per test.
class HostTest : public ::testing::Test {
 protected:
  TestHost host;
};

}  // namespace testing
}  // namespace quib
