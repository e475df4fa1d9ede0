// The expansion driver: one invocation's tokens in, its expansion out.
#pragma once

#include "host_tokens.hpp"
#include "quib.hpp"

namespace quib {

// Appends `P :: Quib < T >` for `record` to `out`, P a copy of `path`.
void output_quib(const TokenStream& path, const Quib& record, Output& out);

// Expands one invocation: the type of one string, a tuple of the types of any
// other number of strings, or the compile error of the first failure.
[[nodiscard]] Output qb_impl(const TokenStream& input);

}  // namespace quib
