// A reading position among sibling trees of the input, with one tree of
// look-ahead: what the item reader walks the derive's input with.
#pragma once

#include "../host_tokens.hpp"
#include "../option.hpp"

namespace quib::derive {

class Cursor {
 public:
  // The trees of `stream`; `end_span` is where "expected ..., found nothing"
  // points: the enclosing group's span, or the call site at the top level.
  Cursor(const TokenStream& stream, Span end_span) noexcept
      : input_(stream.input()), at_(stream.first()), end_(stream.end()), end_span_(end_span) {}

  bool done() const noexcept { return at_ >= end_; }
  Option<TokenTree> peek() const noexcept {
    if (done()) return {};
    return TokenTree(input_, at_);
  }
  Option<TokenTree> next() noexcept {
    if (done()) return {};
    const uint32_t at = at_;
    at_ = input_->tokens[at].end;
    return TokenTree(input_, at);
  }
  // The next tree's span, or the end's.
  Span span() const noexcept { return done() ? end_span_ : Span{input_->tokens[at_].span}; }
  Span end_span() const noexcept { return end_span_; }

  // Whether the next tree is the punct `ch`, or the ident `name`.
  bool at_punct(char32_t ch) const noexcept {
    return !done() && input_->tokens[at_].kind == QB_V1_PUNCT && input_->tokens[at_].ch == ch;
  }
  bool at_ident(Str name) const noexcept {
    Option<TokenTree> tree = peek();
    return tree && tree->is_ident() && tree->text() == name;
  }
  // Takes the punct `ch` or the ident `name` if it is next.
  bool eat_punct(char32_t ch) noexcept { return at_punct(ch) && next(); }
  bool eat_ident(Str name) noexcept { return at_ident(name) && next(); }

  uint32_t position() const noexcept { return at_; }
  // The trees from `first` (an earlier position) up to here.
  TokenStream since(uint32_t first) const noexcept { return TokenStream(input_, first, at_); }
  // The trees left.
  TokenStream rest() const noexcept { return TokenStream(input_, at_, end_); }
  const Input* input() const noexcept { return input_; }

 private:
  const Input* input_;
  uint32_t at_;
  uint32_t end_;
  Span end_span_;
};

}  // namespace quib::derive
