#include "utils.hpp"

namespace quib {

void ident_token(Output& out, std::string_view name, Span span) { out.ident(name, span); }

void punct_token(Output& out, char32_t ch, Span span) { out.punct(ch, Spacing::Alone, span); }

void colon2_token(Output& out, Span span) {
  // Both Joint, the second too: the pair prints as `::`.
  out.punct(':', Spacing::Joint, span);
  out.punct(':', Spacing::Joint, span);
}

}  // namespace quib
