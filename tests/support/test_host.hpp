// An in-memory host for unit tests, benchmarks and fuzzing. It speaks the
// same flat boundary as the compiler's shim (host_tokens.h), so the core
// cannot tell them apart: the host lexes source text into token records, the
// core reads them and writes an operation list, and the host replays that
// list into trees of its own, checking every operation as the shim does.
//
//   TestHost host;
//   quib::TokenStream input = host.lex(R"((p) "ab" concat!(x, 1))");
//   std::vector<TokenView> out = host.replay(quib::qb_impl(input));
//
// Lexer: identifiers and raw identifiers (`r#type`), `$crate`, punctuation
// (a punct directly followed by another punct is Joint, otherwise Alone),
// literals of every kind kept as their raw text (strings with escapes, raw
// strings `r#"..."#`, byte and C strings, chars, lifetimes as `'` + ident,
// numbers with suffixes), the delimiters ( ) [ ] { }, and « » for an
// invisible (None-delimited) group. Comments and white space separate tokens.
//
// One input: every `lex`, `literal_with_text` and `TreeWriter` appends its
// trees to the same growing record array, so record and span indices are
// host-wide, and a stream from an earlier call stays valid after later ones
// (streams point at the host's `input()`, which follows the array). The
// top level of `input()` is every source's trees, one after another.
//
// Spans: each token's span is its byte range in the source given to `lex`
// (a group's: from its opening to its closing delimiter; a lifetime's `'`:
// the whole lifetime, as rustc gives it). A `literal_with_text` literal spans
// all of its text, and a `TreeWriter`'s tokens their place in the text it
// writes, each counting as one more source. Span index 0 is the call site.
//
// Nesting depth is limited by memory only: lexing, printing, viewing and
// replaying never recurse on the machine stack.
//
// Misuse aborts with a message on stderr, naming what was wrong, so a bad
// operation list stops the test at once: unbalanced source, an unknown span
// or stream, and every operation the shim would refuse.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core_text.hpp"
#include "host_tokens.hpp"

namespace quib::testing {

struct SourceSpan {
  bool call_site = false;
  uint32_t source = 0;  // which source (lex, literal_with_text, TreeWriter), counted from 0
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
  std::vector<TokenView> children;      // groups only
  TokenViewChildrenDrop children_drop;  // keep last: runs before `children` goes

  // Field by field, children too (recursively: for shallow views).
  friend bool operator==(const TokenView&, const TokenView&) = default;
};

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // The flat input as the core reads it: every record so far. The pointer is
  // stable for the host's life; its fields follow each new source.
  const qb_v1_input* input() const;

  // Lexes `source` into new records; the stream is its top-level trees.
  // Unbalanced delimiters or a malformed token abort the test.
  TokenStream lex(std::string_view source);

  // A stream of a single literal whose text is exactly `text`, bypassing the
  // lexer: for feeding decoders text the lexer would not produce.
  TokenStream literal_with_text(std::string_view text);

  // How many sources there are so far: the next one gets this number.
  uint32_t source_count() const;

  // How a span or the input's trees look inside the host.
  SourceSpan where(Span span) const;
  std::string source_text(Span span) const;  // the source under the span; "" for call site
  std::vector<TokenView> inspect(const TokenStream& stream) const;
  TokenView inspect(const TokenTree& tree) const;

  // The host's printed form: trees separated by one space, none after a Joint
  // punct; `( a b )` prints "(a b)", `[]` "[]", `{ x }` "{ x }", an invisible
  // group its contents only. The same as `stream.to_string()`.
  std::string print(const TokenStream& stream) const;

  // The trees an expansion builds. Every operation is checked first, as the
  // shim checks it (codes, text ranges, spans, identifiers, punct characters,
  // delimiters, balanced groups, copies of whole sibling trees, repeats of
  // earlier balanced stretches under slots numbered in order); the first
  // failed check aborts, naming the operation.
  std::vector<TokenView> replay(const qb_v1_output& output) const;
  std::vector<TokenView> replay(const Output& output) const;

  struct State;

 private:
  friend class TreeWriter;
  std::unique_ptr<State> state_;
};

// Writes trees by hand into the host's records, for tokens the lexer does not
// make: a Joint punct before a group, a literal of any text. One writer at a
// time, and no `lex` while it writes (the records of one source are
// contiguous). Each token spans its printed text in a source the writer
// builds as it goes, one space between tokens.
//
//   TreeWriter w(host);
//   w.ident("concat");
//   w.punct('!', Spacing::Joint);
//   w.open(Delimiter::Parenthesis);
//   w.literal("\"a\"");
//   w.close();
//   TokenStream input = w.finish();
class TreeWriter {
 public:
  explicit TreeWriter(TestHost& host);
  ~TreeWriter();
  TreeWriter(const TreeWriter&) = delete;
  TreeWriter& operator=(const TreeWriter&) = delete;

  void ident(std::string_view name);
  void punct(char32_t ch, Spacing spacing);
  void literal(std::string_view text);
  void open(Delimiter delimiter);
  void close();
  // The top-level trees written; every group must be closed. Ends the writer.
  TokenStream finish();

  class Emitter;

 private:
  Emitter& out();

  std::unique_ptr<Emitter> emitter_;
  std::vector<Delimiter> open_delimiters_;
};

}  // namespace quib::testing
