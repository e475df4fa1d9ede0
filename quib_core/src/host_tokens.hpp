// The host's tokens as the core sees them: views into the flat input, and the
// list of operations that is the expansion.
//
// Input values are small copyable views (an input pointer and record indices);
// nothing is owned and nothing calls back, except printing, which is the
// host's. The `Output` owns the operations and their text.
#pragma once

#include "host_tokens.h"
#include "option.hpp"
#include "str.hpp"
#include "text.hpp"
#include "vec.hpp"

namespace quib {

using Input = qb_v1_input;

enum class Delimiter : uint8_t {
  Parenthesis = QB_V1_PARENTHESIS,
  Brace = QB_V1_BRACE,
  Bracket = QB_V1_BRACKET,
  None = QB_V1_NONE,
};

enum class Spacing : uint8_t { Joint = QB_V1_JOINT, Alone = QB_V1_ALONE };

enum class TreeKind : uint8_t {
  Group = QB_V1_GROUP,
  Ident = QB_V1_IDENT,
  Punct = QB_V1_PUNCT,
  Literal = QB_V1_LITERAL,
};

// An index into the host's span table; copied, never inspected.
struct Span {
  uint32_t index = 0;

  // The span of the macro invocation.
  static constexpr Span call_site() noexcept { return Span{0}; }
  friend bool operator==(Span, Span) = default;
};

class TokenStream;
class TokenIter;

// One tree of the input.
class TokenTree {
 public:
  QUIB_ALWAYS_INLINE TokenTree(const Input* input, uint32_t index) noexcept
      : input_(input), index_(index) {}

  QUIB_ALWAYS_INLINE TreeKind kind() const noexcept { return static_cast<TreeKind>(record().kind); }
  QUIB_ALWAYS_INLINE bool is_group() const noexcept { return kind() == TreeKind::Group; }
  QUIB_ALWAYS_INLINE bool is_ident() const noexcept { return kind() == TreeKind::Ident; }
  QUIB_ALWAYS_INLINE bool is_punct() const noexcept { return kind() == TreeKind::Punct; }
  QUIB_ALWAYS_INLINE bool is_literal() const noexcept { return kind() == TreeKind::Literal; }

  // For a group, the span of the whole group.
  QUIB_ALWAYS_INLINE Span span() const noexcept { return Span{record().span}; }
  // An ident's name as printed (`r#type` for a raw one), a literal as written;
  // empty for groups and puncts.
  Str text() const noexcept;
  // A punct's character and spacing.
  QUIB_ALWAYS_INLINE char32_t as_char() const noexcept { return record().ch; }
  QUIB_ALWAYS_INLINE Spacing spacing() const noexcept {
    return static_cast<Spacing>(record().spacing);
  }
  // A group's delimiter, and the trees between its delimiters.
  QUIB_ALWAYS_INLINE Delimiter delimiter() const noexcept {
    return static_cast<Delimiter>(record().delimiter);
  }
  TokenStream stream() const noexcept;

  // The host's printed form.
  Text to_string() const;

  QUIB_ALWAYS_INLINE const Input* input() const noexcept { return input_; }
  QUIB_ALWAYS_INLINE uint32_t index() const noexcept { return index_; }

 private:
  QUIB_ALWAYS_INLINE const qb_v1_token& record() const noexcept { return input_->tokens[index_]; }

  const Input* input_;
  uint32_t index_;
};

// A run of sibling trees of the input, [first, end) as record indices: the
// whole input, or the trees of one group.
class TokenStream {
 public:
  // No trees: a placeholder for a run that is absent.
  QUIB_ALWAYS_INLINE TokenStream() noexcept : input_(nullptr), first_(0), end_(0) {}
  QUIB_ALWAYS_INLINE TokenStream(const Input* input, uint32_t first, uint32_t end) noexcept
      : input_(input), first_(first), end_(end) {}
  // Every top-level tree of `input`.
  QUIB_ALWAYS_INLINE explicit TokenStream(const Input* input) noexcept
      : TokenStream(input, 0, input->token_count) {}

  QUIB_ALWAYS_INLINE bool empty() const noexcept { return first_ == end_; }
  // The host's printed form.
  Text to_string() const;
  TokenIter into_iter() const noexcept;

  QUIB_ALWAYS_INLINE const Input* input() const noexcept { return input_; }
  QUIB_ALWAYS_INLINE uint32_t first() const noexcept { return first_; }
  QUIB_ALWAYS_INLINE uint32_t end() const noexcept { return end_; }

 private:
  const Input* input_;
  uint32_t first_;
  uint32_t end_;
};

// Steps through a stream's trees, a group as one tree.
class TokenIter {
 public:
  QUIB_ALWAYS_INLINE explicit TokenIter(const TokenStream& stream) noexcept
      : input_(stream.input()), next_(stream.first()), end_(stream.end()) {}

  // The next tree; nothing once exhausted, and on every call after that.
  Option<TokenTree> next() noexcept {
    if (next_ >= end_) return {};
    const uint32_t at = next_;
    next_ = input_->tokens[at].end;
    return TokenTree(input_, at);
  }

  QUIB_ALWAYS_INLINE const Input* input() const noexcept { return input_; }

 private:
  const Input* input_;
  uint32_t next_;
  uint32_t end_;
};

inline TokenStream TokenTree::stream() const noexcept {
  return TokenStream(input_, index_ + 1, record().end);
}

inline TokenIter TokenStream::into_iter() const noexcept { return TokenIter(*this); }

// The expansion, as the operations that build it (host_tokens.h lists them).
// Tokens are written in order; `open` and `close` bracket a group's trees.
class Output {
 public:
  // `name` is a valid ordinary identifier.
  QUIB_ALWAYS_INLINE void ident(Str name, Span span) {
    add(QB_V1_OP_IDENT, add_text(name), static_cast<uint32_t>(name.size()), span.index);
  }
  QUIB_ALWAYS_INLINE void punct(char32_t ch, Spacing spacing, Span span) {
    add(QB_V1_OP_PUNCT, ch, static_cast<uint32_t>(spacing), span.index);
  }
  QUIB_ALWAYS_INLINE void open(Delimiter delimiter, Span span) {
    add(QB_V1_OP_OPEN, static_cast<uint32_t>(delimiter), 0, span.index);
  }
  QUIB_ALWAYS_INLINE void close() { add(QB_V1_OP_CLOSE, 0, 0, 0); }
  // A copy of the input's trees, each the host's own token.
  QUIB_ALWAYS_INLINE void copy(const TokenStream& trees) {
    if (!trees.empty()) add(QB_V1_OP_COPY, trees.first(), trees.end(), 0);
  }
  // A string literal whose value is exactly `value`.
  void string(Str value, Span span) {
    add(QB_V1_OP_STRING, add_text(value), static_cast<uint32_t>(value.size()), span.index);
  }

  // An unsuffixed integer literal: `0`, `12`.
  void integer(uint32_t value, Span span) { add(QB_V1_OP_INTEGER, value, 0, span.index); }

  // Room for `count` more operations and `text` more bytes of their text.
  void reserve(size_t count, size_t text) {
    ops_.reserve(ops_.size() + count);
    text_.reserve(text_.size() + text);
  }
  // Where the next operation goes: stretches to repeat are marked by it.
  QUIB_ALWAYS_INLINE uint32_t position() const noexcept {
    return static_cast<uint32_t>(ops_.size());
  }
  // Repeats the operations [first, end), already written, balanced and free of
  // repeats; `slot` numbers the stretch (0, 1, ... in order of first use).
  void repeat(uint32_t first, uint32_t end, uint32_t slot);
  // The next slot number, for a stretch about to be repeated for the first time.
  QUIB_ALWAYS_INLINE uint32_t new_slot() noexcept { return slots_++; }

  QUIB_ALWAYS_INLINE const Vec<qb_v1_op>& ops() const noexcept { return ops_; }
  QUIB_ALWAYS_INLINE Str text() const noexcept { return text_.view(); }

 private:
  QUIB_ALWAYS_INLINE uint32_t add_text(Str text) {
    const auto at = static_cast<uint32_t>(text_.size());
    text_.append(text);
    return at;
  }
  QUIB_ALWAYS_INLINE void add(uint32_t code, uint32_t a, uint32_t b, uint32_t c) {
    ops_.push_back(qb_v1_op{code, a, b, c});
  }

  Vec<qb_v1_op> ops_;
  Text text_;
  uint32_t slots_ = 0;
};

// The host's printing of the sibling trees [first, end) of `input`.
[[nodiscard]] Text print_trees(const Input* input, uint32_t first, uint32_t end);

// Whether the records of `input` can be trusted: every tree inside its parent,
// every text inside the buffer, every span inside the table, every kind,
// delimiter and spacing known.
[[nodiscard]] bool is_well_formed(const Input& input) noexcept;

// Moves `out` to the heap and describes it in `output`, which owns it from
// then on: `qb_v1_output_free` (lib.cpp, beside this) destroys it.
void hand_over(Output out, qb_v1_output& output) noexcept;

}  // namespace quib
