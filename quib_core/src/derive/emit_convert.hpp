// The conversions of `#[fields(convert)]`: a struct as a source, taken apart
// by one exhaustive by-value pattern into flagged slots with one `TakeField`
// impl per key, and as a target, built by one struct expression from any
// source that gives each of its keys, a `nested` field by converting the
// source's field of its key (quib/src/from_fields.rs gives the tokens and
// why).
#pragma once

#include "../host_tokens.hpp"
#include "item.hpp"

namespace quib::derive {

// Appends the source side and the target side of `item`, a struct, to `out`:
//   const _: () = { pub struct __QuibParts ... impl ... IntoParts ... };
//   impl Name { pub fn from_fields ... }  impl<__S> ... FromFields<__S> for Name ...
// Paths start at the item's root (`crate = path`, else `:: quib`). The tokens
// it makes carry the span of the `convert` option, or the call site without
// one; a key's tokens carry its key's span.
//
// With `KeyTypes::Aliases`, a key is written `__QuibKey<index>`, the alias
// that a struct's impls declare for each keyed field inside their own
// `const _` (emit_struct): for a call that writes the conversion inside
// that block, which then spells each key once for all the impls.
enum class KeyTypes : uint8_t { Spelt, Aliases };
void emit_convert(const Item& item, Output& out, KeyTypes keys = KeyTypes::Spelt);

}  // namespace quib::derive
