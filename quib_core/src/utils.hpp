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

// A parenthesised group at `span` whose contents `fill(Output&)` appends; the
// contents keep the spans their makers gave them.
template <class Fill>
QUIB_ALWAYS_INLINE void paren(Output& out, Span span, Fill&& fill) {
  out.open(Delimiter::Parenthesis, span);
  fill(out);
  out.close();
}

}  // namespace quib
