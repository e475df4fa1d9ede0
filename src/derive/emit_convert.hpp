// The conversions of `#[fields(convert)]`: a struct as a source, taken apart
// by one exhaustive by-value pattern into flagged slots with one `TakeField`
// impl per key, and as a target, built by one struct expression from any
// source that gives each of its keys (quib/src/from_fields.rs gives the
// tokens and why).
#pragma once

#include "../host_tokens.hpp"
#include "../non_syn_parsing/error.hpp"
#include "../option.hpp"
#include "../text.hpp"
#include "item.hpp"

namespace quib::derive {

// Where every path of the expansion starts: `:: quib` made at the item's
// span (the derive), or a copy of the caller's path (`$crate`, for
// `fields!`).
struct Root {
  Option<TokenStream> path;  // copied when given
};

// A field's key text: the name less `r#`, the index of a tuple field, or
// what `rename` gives; nothing for a field without a key (neither `pub` nor
// exposed, or skipped). `rename(a = "b c")` is decoded as `quib!` reads it.
[[nodiscard]] Result<Option<Text>> field_key(const Item& item, const Field& field);

// Nothing to return but success.
struct Done {};

// Appends the source side and the target side of `item`, a struct, to `out`:
//   const _: () = { pub struct __QuibParts ... impl ... IntoParts ... };
//   impl Name { pub fn from_fields ... }  impl<__S> ... FromFields<__S> for Name ...
// The tokens it makes carry the span of the `convert` option, or the call
// site without one; a key's tokens carry its field's span.
[[nodiscard]] Result<Done> emit_convert(const Item& item, const Root& root, Output& out);

}  // namespace quib::derive
