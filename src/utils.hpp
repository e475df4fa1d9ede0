// The builders through which every Ident, Punct and Group of an expansion is
// made, each with its span already in place.
#pragma once

#include <string_view>
#include <utility>

#include "host_tokens.hpp"

namespace quib {

// `name` as an ordinary identifier at `span`: ident_token("__a", s) is `__a`.
[[nodiscard]] TokenTree ident_token(std::string_view name, const Span& span) noexcept;

// `ch` with spacing Alone at `span`: punct_token(',', s) is `,`.
[[nodiscard]] TokenTree punct_token(char32_t ch, const Span& span) noexcept;

// The path separator `::`: two `:` both Joint, both at `span`.
[[nodiscard]] TokenStream colon2_token(const Span& span) noexcept;

// A parenthesised group at `span` whose contents `fill(TokenStream&)` appends;
// the contents keep the spans their makers gave them.
template <class Fill>
[[nodiscard]] TokenTree paren(const Span& span, Fill&& fill) {
  TokenStream inner(span.host());
  std::forward<Fill>(fill)(inner);
  Group group = Group::make(Delimiter::Parenthesis, std::move(inner));
  group.set_span(span);
  return group;
}

}  // namespace quib
