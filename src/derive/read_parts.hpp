// The reader's steps, shared by its files: token runs, attributes and the
// helper's options, and applying the options to the fields. Each step reads
// from a cursor and reports the first thing wrong as an `Error` at its token.
#pragma once

#include "../non_syn_parsing/error.hpp"
#include "cursor.hpp"
#include "item.hpp"

namespace quib::derive {

// Nothing wrong, or the first thing that is.
using Status = Option<Error>;

// Every message begins so: the user wrote `#[derive(quib::Fields)]`.
constexpr Str kWho = "quib::Fields: ";

// ---- Token runs (read_runs.cpp)

// The trees up to the next `,` outside `<...>` and groups, or the end; the
// comma is left. `<` and `>` are counted only with `count_angles` (a type,
// not an expression), and the `>` of `->` never.
[[nodiscard]] TokenStream read_until_comma(Cursor& c, bool count_angles);

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or nothing.
// `pub (u8, u16)` on a tuple field is `pub` and a type.
[[nodiscard]] Visibility read_visibility(Cursor& c);

// `<...>` if it is next: the parameters with their bounds and defaults.
[[nodiscard]] Status read_generics(Cursor& c, Generics& generics);

// ---- Attributes and `#[fields(...)]` (read_options.cpp)

// Steps over the outer attributes at `c`, checking only their shape.
[[nodiscard]] Status skip_attributes(Cursor& c);

// The type's `#[fields(...)]` among the attributes `attrs`, merged into
// `options`; which options exist depends on `kind`.
[[nodiscard]] Status read_item_options(const TokenStream& attrs, Item::Kind kind,
                                       ItemOptions& options);

// A field's attributes at `c`, its `#[fields(...)]` merged into `options`.
[[nodiscard]] Status read_field_attributes(Cursor& c, FieldOptions& options);

// A variant's attributes at `c`, which take no `#[fields(...)]`.
[[nodiscard]] Status read_variant_attributes(Cursor& c);

// ---- Applying the options (apply_options.cpp)

// Applies the type's `skip`, `expose` and `rename` to its fields, and gives
// each field its key; two fields with one key are an error.
[[nodiscard]] Status apply_options(Item& item);

// The key text of an option's name or a rename's new name: an ident without
// `r#`, or a literal's text (`"a b"` -> `a b`, `0x1F` -> `31`).
[[nodiscard]] Result<Text> name_text(const TokenTree& name);

}  // namespace quib::derive
