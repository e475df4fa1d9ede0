// The builders through which every Ident, Punct and Group of an expansion is
// made, each with its span already in place, appended to the output.
#pragma once

#include "host_tokens.hpp"

namespace quib {

// `name` as an ordinary identifier at `span`: ident_token(out, "__a", s) is `__a`.
QUIB_ALWAYS_INLINE void ident_token(Output& out, Str name, Span span) {
  out.ident(name, span);
}

// `ch` with spacing Alone at `span`: punct_token(out, ',', s) is `,`.
QUIB_ALWAYS_INLINE void punct_token(Output& out, char32_t ch, Span span) {
  out.punct(ch, Spacing::Alone, span);
}

// The path separator `::`: two `:` both Joint, both at `span`, so that the
// pair prints as `::`.
QUIB_ALWAYS_INLINE void colon2_token(Output& out, Span span) {
  out.punct(':', Spacing::Joint, span);
  out.punct(':', Spacing::Joint, span);
}

// The path before `Quib` and before each marker of a key: a copy of the
// input's trees (`$crate`, `some::path`), or `:: name` made at a span, for a
// crate named by the core itself (`::quib` when a derive is given no path).
class PathPrefix {
 public:
  // Copies `path`: implicit, so that a path of the input is a prefix.
  QUIB_ALWAYS_INLINE PathPrefix(const TokenStream& path) noexcept : copied_(path) {}
  // `:: name`, both tokens at `span`.
  static PathPrefix crate(Str name, Span span) noexcept {
    PathPrefix prefix{TokenStream()};
    prefix.crate_ = name;
    prefix.span_ = span;
    return prefix;
  }

  QUIB_ALWAYS_INLINE void write(Output& out) const {
    if (crate_.empty()) return out.copy(copied_);
    colon2_token(out, span_);
    ident_token(out, crate_, span_);
  }

 private:
  TokenStream copied_;
  Str crate_;
  Span span_;
};

// A parenthesised group at `span` whose contents `fill(Output&)` appends; the
// contents keep the spans their makers gave them.
template <class Fill>
QUIB_ALWAYS_INLINE void paren(Output& out, Span span, Fill&& fill) {
  out.open(Delimiter::Parenthesis, span);
  fill(out);
  out.close();
}

// Appends `n` in decimal to `text`: a field's index as a key or in a name.
inline void append_decimal(Text& text, uint32_t n) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count != 0) text.push_back(digits[--count]);
}

}  // namespace quib
