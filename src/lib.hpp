// The expansion driver: one invocation's tokens in, its expansion out.
#pragma once

#include "host_tokens.hpp"
#include "quib.hpp"
#include "utils.hpp"

namespace quib {

// Appends `P :: Quib < T >` for `record` to `out`, P written by `path` (a
// copy of the input's path, or `:: quib` made by the core).
void output_quib(const PathPrefix& path, const Quib& record, Output& out);

// Expands one invocation: the type of one string, a tuple of the types of any
// other number of strings, or the compile error of the first failure.
[[nodiscard]] Output qb_impl(const TokenStream& input);

}  // namespace quib
