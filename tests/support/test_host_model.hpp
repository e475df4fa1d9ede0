// The test host's records and the one way they are written (private to
// tests/support).
//
// The host keeps the flat input itself: records in order (a group's record
// before its trees'), one text buffer, and a span table whose entries are
// source ranges. Every source appends to the same arrays; `Emitter` is the
// only writer, used by the lexer, `literal_with_text` and `TreeWriter`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_host.hpp"

// printf-style checking of the test host's messages. MinGW's `printf`
// archetype is Microsoft's, which knows no `%zu`; built with
// __USE_MINGW_ANSI_STDIO, the functions behind these messages are GNU's.
#if defined(__MINGW32__)
#define QUIB_TEST_PRINTF(string, first) __attribute__((format(gnu_printf, string, first)))
#else
#define QUIB_TEST_PRINTF(string, first) __attribute__((format(printf, string, first)))
#endif

namespace quib::testing::detail {

// Prints `what` to stderr and aborts: misuse must stop the test at the faulty
// call, not corrupt a later one.
[[noreturn]] void fail(const char* what) noexcept;
[[noreturn]] void failf(const char* format, ...) noexcept QUIB_TEST_PRINTF(1, 2);

constexpr uint32_t kTopLevel = UINT32_MAX;  // the parent of a top-level tree

}  // namespace quib::testing::detail

namespace quib::testing {

struct TestHost::State {
  std::vector<qb_v1_token> tokens;
  std::vector<uint32_t> parents;      // each record's group, or kTopLevel
  std::string text;                   // idents' and literals' texts
  std::vector<SourceSpan> spans;      // index 0: the call site
  std::vector<std::string> sources;   // by SourceSpan::source
  qb_v1_input input{};
  bool writing = false;               // an Emitter is appending

  State();
  // Points `input` at the arrays again, after they grew.
  void refresh() noexcept;
  // Aborts unless `stream` is a view of this host's input.
  void check_stream(const TokenStream& stream) const;
  // Why [first, end) is not a run of whole sibling trees; null if it is.
  const char* trees_problem(uint32_t first, uint32_t end) const noexcept;
  // Aborts, naming `what`, unless it is.
  void check_trees(uint32_t first, uint32_t end, const char* what) const;
};

// Appends the records of one source. Groups are written open first, their
// record before their trees, and their end and span are filled in at close.
class TreeWriter::Emitter {
 public:
  Emitter(TestHost::State& state, std::string source);
  ~Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // A leaf spanning [begin, end) of the source; its index.
  uint32_t leaf(TreeKind kind, std::string_view text, char32_t ch, Spacing spacing,
                uint32_t begin, uint32_t end);
  void open(Delimiter delimiter, uint32_t begin);
  void close(uint32_t end);
  // The tree before the one about to be written at this level, if any: the
  // lexer's Joint rule looks at it.
  qb_v1_token* previous() noexcept;
  const SourceSpan& span_of(const qb_v1_token& token) const { return state_.spans[token.span]; }
  size_t depth() const noexcept { return open_.size(); }
  std::string& source() noexcept { return state_.sources[source_]; }
  TokenStream finish();

 private:
  uint32_t add(qb_v1_token token, SourceSpan span);

  struct Open {
    uint32_t group;     // its record
    uint32_t previous;  // the last tree written inside it, or kTopLevel
  };

  TestHost::State& state_;
  uint32_t source_;
  uint32_t first_;                  // the first record of this source
  uint32_t top_previous_ = detail::kTopLevel;
  std::vector<Open> open_;
};

}  // namespace quib::testing

namespace quib::testing::detail {

// Lexes `source` through `out` or aborts on malformed input.
void lex_source(TreeWriter::Emitter& out);

// The printed form of the sibling trees [first, end) of `state`'s input.
std::string print_trees(const TestHost::State& state, uint32_t first, uint32_t end);

// Host-independent views of the sibling trees [first, end), appended to `out`.
void view_trees(const TestHost::State& state, uint32_t first, uint32_t end,
                std::vector<TokenView>& out);

// `text` as the body of a string literal: `a"b` -> `a\"b`.
std::string escape_string(std::string_view text);

// `ch` in UTF-8.
std::string utf8(char32_t ch);

}  // namespace quib::testing::detail
