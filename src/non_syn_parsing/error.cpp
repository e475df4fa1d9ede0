/*
 * Spells an error as a `compile_error!` call, so that the compiler reports the message at the
 * error's span.
 */
#include "error.hpp"

#include "../utils.hpp"

namespace quib {

TokenStream to_compile_error(const Error& error) {
  const Span& span = error.span;
  TokenStream out(span.host());
  out.push(ident_token("compile_error", span));
  out.push(punct_token('!', span));
  out.push(paren(span, [&](TokenStream& inner) {
    Literal message = Literal::string(span.host(), error.message);
    // Set before the literal is moved into the group.
    message.set_span(span);
    inner.push(std::move(message));
  }));
  return out;
}

}  // namespace quib
