#include "utils.hpp"

namespace quib {

TokenTree ident_token(std::string_view name, const Span& span) noexcept {
  return Ident::make(name, span);
}

TokenTree punct_token(char32_t ch, const Span& span) noexcept {
  Punct punct = Punct::make(span.host(), ch, Spacing::Alone);
  punct.set_span(span);
  return punct;
}

TokenStream colon2_token(const Span& span) noexcept {
  Punct second = Punct::make(span.host(), ':', Spacing::Joint);
  second.set_span(span);
  TokenTree first = second;  // a copy of the same token
  TokenStream pair(span.host());
  pair.push(std::move(first));
  pair.push(std::move(second));
  return pair;
}

}  // namespace quib
