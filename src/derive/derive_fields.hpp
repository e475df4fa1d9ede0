// `#[derive(Fields)]`: the item the compiler hands the derive in, its impls
// (or one `compile_error!`) out. The C entry is `qb_v1_derive_fields`
// (host_tokens.h), whose output `qb_v1_output_free` releases.
#pragma once

#include "../host_tokens.hpp"

namespace quib::derive {

// The impls of the struct in `input`, or the first error's `compile_error!`.
[[nodiscard]] Output derive_fields(const TokenStream& input);

}  // namespace quib::derive
