// An in-memory host for unit tests, benchmarks and fuzzing. It implements the
// same callback table as the compiler's shim, so the core cannot tell them
// apart.
//
//   TestHost host;
//   quib::TokenStream input = host.lex(R"((p) "ab" concat!(x, 1))");
//   quib::TokenStream out = quib::qb_impl(std::move(input));
//   EXPECT_EQ(host.print(out), "...");
//
// Lexer: identifiers and raw identifiers (`r#type`), `$crate`, punctuation
// (a punct directly followed by another punct is Joint, otherwise Alone),
// literals of every kind kept as their raw text (strings with escapes, raw
// strings `r#"..."#`, byte and C strings, chars, lifetimes as `'` + ident,
// numbers with suffixes), the delimiters ( ) [ ] { }, and « » for an
// invisible (None-delimited) group. Comments and white space separate tokens.
// Nesting depth is limited by memory only: lexing, printing, cloning,
// inspecting and dropping never recurse on the machine stack, and a group's
// children are shared as in rustc, so cloning a tree or taking a group's
// stream copies one level.
//
// Spans: each lexed token's span is its byte range in the source given to
// `lex` (a group's: from its opening to its closing delimiter; a lifetime's
// `'`: the whole lifetime, as rustc gives it). A `literal_with_text` literal
// spans all of its text, which counts as one more source. Tokens the core
// creates carry the call site until a span is set.
//
// Handles: a released, stale or unknown handle, a kind-specific operation on
// the wrong kind, or an invalid identifier or punct character aborts with a
// message on stderr, so double frees and use-after-release stop the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host_tokens.hpp"

namespace quib::testing {

struct SourceSpan {
  bool call_site = false;
  uint32_t source = 0;  // which `lex` (or `literal_with_text`) call, counted from 0
  uint32_t begin = 0;   // byte offsets into that source
  uint32_t end = 0;

  friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

// Drops the `children` of the TokenView it sits in without recursion, so the
// view of a million nested groups can go out of scope. Holds nothing.
struct TokenViewChildrenDrop {
  ~TokenViewChildrenDrop();
  friend bool operator==(const TokenViewChildrenDrop&, const TokenViewChildrenDrop&) {
    return true;
  }
};

// A deep, host-independent copy of a token tree, for assertions.
struct TokenView {
  TreeKind kind = TreeKind::Ident;
  std::string text;  // ident (with r#), punct char (UTF-8), literal text; empty for groups
  Delimiter delimiter = Delimiter::None;  // groups only
  Spacing spacing = Spacing::Alone;       // puncts only
  SourceSpan span;
  std::vector<TokenView> children;        // groups only
  TokenViewChildrenDrop children_drop;    // keep last: runs before `children` goes

  // Field by field, children too (recursively: for shallow views).
  friend bool operator==(const TokenView&, const TokenView&) = default;
};

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // The callback table; valid while the host lives.
  const Host* host() const;

  // Lexes `source` into a new stream. Unbalanced delimiters or a malformed
  // token make the test fail loudly (abort with a message on stderr).
  TokenStream lex(std::string_view source);

  // A stream of a single literal token whose text is exactly `text`, bypassing
  // the lexer: for feeding decoders text the lexer would not produce.
  TokenStream literal_with_text(std::string_view text);

  Span call_site();

  // How a span, stream or tree looks inside the host.
  SourceSpan where(const Span& span) const;
  std::string source_text(const Span& span) const;  // the source under the span; "" for call site
  std::vector<TokenView> inspect(const TokenStream& stream) const;
  TokenView inspect(const TokenTree& tree) const;

  // The host's printed form: trees separated by one space, none after a Joint
  // punct; `( a b )` prints "(a b)", `[]` "[]", `{ x }` "{ x }", an invisible
  // group its contents only. The same as `stream.to_string()`.
  std::string print(const TokenStream& stream) const;

  // Handles the core holds right now: streams, trees, spans and iterators.
  size_t live_handles() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
  Host table_;
};

}  // namespace quib::testing
