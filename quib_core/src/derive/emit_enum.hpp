// The impls that `#[derive(Fields)]` writes for an enum, from the item model.
//
//   #[fields(common(id))]
//   enum Event { Click { id: u64, x: i32 }, Key { id: u64 } }
//
// gets `Variant` for `Click` and `Key`, the variant-field traits for each of
// their fields (accessors that return an `Option`), the plain field traits for
// `id` through one `match` over both variants, and `FieldNames` (`["id"]`) and
// `VariantNames` (`["Click", "Key"]`), all in one `const _: () = { ... };`.
// With `convert`, the enum is a source of `from_fields` through its common
// fields (`IntoParts`, and `TakeField` for each).
//
// The compiler applied every `cfg` before the derive ran, so the model holds
// exactly the variants and fields that are compiled, and the output writes no
// `cfg`. The first variant's `matches_variant` is one exhaustive `match` that
// names every variant and every field with no `..`, so that a variant or field
// added or removed by a later attribute macro stops the build.
#pragma once

#include "../host_tokens.hpp"
#include "../non_syn_parsing/error.hpp"
#include "../option.hpp"
#include "item.hpp"

namespace quib::derive {

// The first mistake in an enum's options that the item reader leaves to the
// enum's own check, at its token: a name in `common(...)` given twice or
// missing from a variant, or `common(...)` on an enum without variants. (The
// reader refuses the options of a struct.)
[[nodiscard]] Option<Error> check_enum(const Item& item);

// Appends the impls of `item`, an enum that `check_enum` accepted. Every path
// starts with the item's root (`crate = $crate` from `fields!`), or with
// `::quib`.
void emit_enum(const Item& item, Output& out);

}  // namespace quib::derive
