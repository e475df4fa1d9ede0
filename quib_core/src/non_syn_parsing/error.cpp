/*
 * Turns a failure into a `compile_error!` call, so the compiler itself reports the message at
 * `error.span`.
 */
#include "error.hpp"

#include "../utils.hpp"

namespace quib {

void to_compile_error(const Error& error, Output& out) {
  const Span span = error.span;
  ident_token(out, "compile_error", span);
  punct_token(out, '!', span);
  paren(out, span, [&](Output& inner) { inner.string(error.message, span); });
}

}  // namespace quib
