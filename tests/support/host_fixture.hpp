// Leak checks for tests that use the in-memory host.
//
// A fixture, when every test of a suite uses one host:
//
//   class ParseTest : public quib::testing::HostTest {};
//   TEST_F(ParseTest, ReadsOneLiteral) {
//     quib::TokenStream in = host.lex(R"("ab")");
//     ...
//   }  // TearDown: host.live_handles() is back to where it started
//
// A scope guard, e.g. once per row of a table (the guard must be declared
// after the host and before any token it should account for):
//
//   for (const Row& row : kRows) {
//     quib::testing::NoLeaks no_leaks(host, row.source);
//     ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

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

// On destruction, expects the host to hold as many live handles as it did on
// construction; `label` names the case in the failure message.
class NoLeaks {
 public:
  explicit NoLeaks(const TestHost& host, std::string_view label = {})
      : host_(host), before_(host.live_handles()), label_(label) {}
  NoLeaks(const NoLeaks&) = delete;
  NoLeaks& operator=(const NoLeaks&) = delete;
  ~NoLeaks() {
    EXPECT_EQ(host_.live_handles(), before_) << "handles leaked or over-released: " << label_;
  }

 private:
  const TestHost& host_;
  size_t before_;
  std::string label_;
};

// A host per test; TearDown runs after the test body's tokens are gone.
class HostTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(host.live_handles(), baseline_) << "handles leaked or over-released";
  }

  TestHost host;
  const Host* h = host.host();

 private:
  size_t baseline_ = host.live_handles();
};

}  // namespace testing
}  // namespace quib
