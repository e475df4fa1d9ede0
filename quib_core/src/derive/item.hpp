// A Rust item as `#[derive(Fields)]` reads it: a small typed model, read once
// from the derive's input and the only thing the impls are written from.
//
// The compiler hands a derive its item after applying every `cfg` and
// `cfg_attr`, so the model never holds a `cfg`: what is here is what the
// compiler compiles (an attribute macro placed after the derive can still add
// a field, which the exhaustive pattern in the output catches).
//
// What the impls only copy is kept as token runs, views of sibling trees of
// the input: a field's type, a bound, a default, a where clause, a
// discriminant. `<` and `>` are counted by the reader only outside groups.
//
// The type-level options are applied to the fields once, while reading: each
// field carries its own `skip`/`expose`/`rename` and, after that, its key (or
// none), so that nothing after the reader looks at option lists or names.
#pragma once

#include "../host_tokens.hpp"
#include "../option.hpp"
#include "../quib.hpp"
#include "../vec.hpp"

namespace quib::derive {

// A run of sibling trees of the input, possibly empty.
using Tokens = TokenStream;

// One generic parameter: `'a: 'b`, `T: Clone = u8`, `const N: usize = 3`.
// Attributes on a parameter are not kept: impls do not repeat them.
struct GenericParam {
  enum class Kind : uint8_t { Lifetime, Type, Const };
  Kind kind = Kind::Type;
  // The name: for a lifetime the `'` and the ident (two trees), otherwise one
  // ident. Written as is in the impl's parameters and in the type's arguments.
  Tokens name;
  // After the `:`, up to the `=` or the end: a type's or lifetime's bounds
  // (possibly empty), a const parameter's type (never empty).
  Tokens bounds;
  bool has_colon = false;
  // After `=`: the default, dropped from impls; empty if none.
  Tokens default_value;
  Span span;  // of the first token of the parameter
};

struct Generics {
  Vec<GenericParam> params;  // in order; empty without `<...>`
  Tokens where_predicates;   // after `where`, without it; may end in `,`
  bool has_where = false;
};

// `pub`, `pub(crate)`, `pub(in path)`, or nothing.
struct Visibility {
  enum class Kind : uint8_t { Inherited, Pub, Restricted };
  Kind kind = Kind::Inherited;
  Tokens tokens;  // as written, empty when inherited
};

// The helper attribute's per-field options, `#[fields(skip)]`,
// `#[fields(expose)]`, `#[fields(rename = new_name)]`, `#[fields(nested)]`, merged over every
// `#[fields(...)]` on the field and then with the type's `skip(...)`,
// `expose(...)`, `rename(...)` and `nested(...)` for this field.
struct FieldOptions {
  Option<Span> skip;  // where it was asked for, if it was
  Option<Span> expose;
  // `nested`: with `convert`, the field is built by conversion from the
  // source's field of the same key, whatever its type.
  Option<Span> nested;
  // The new name: an ident, a string literal or an integer literal.
  Option<TokenTree> rename;
};

struct Field {
  Visibility vis;
  // A named field's ident (`r#type` stays raw); absent for a tuple field.
  Option<TokenTree> name;
  uint32_t index = 0;  // the position among its siblings, from 0
  Tokens type;         // the field's type, as written
  FieldOptions options;
  // The key's text and the span its tokens carry, for a field that gets
  // impls: declared exactly `pub` or exposed, and not skipped. A raw name
  // without its `r#`, a tuple field's index in decimal, or the rename's text.
  Option<Quib> key;
  Span span;  // the name's, or for a tuple field its type's first token's
};

enum class Style : uint8_t { Named, Tuple, Unit };

struct Variant {
  TokenTree name;  // the variant's ident
  Style style = Style::Unit;
  Vec<Field> fields;
  Tokens discriminant;  // after `=`, empty if none
  Span span;            // the name's
};

// The type-level options, `#[fields(...)]` on the item, merged in order over
// every such attribute: lists add up.
struct ItemOptions {
  // access(ref, mut, into): which kinds. Shared access is always given;
  // without any `access(...)`, every kind is.
  bool access_mut = true;
  bool access_into = true;
  Option<Span> access;  // the first `access` option's span, if any
  struct Rename {
    TokenTree from;
    TokenTree to;
  };
  // The names as written in skip(...), expose(...), rename(...), nested(...)
  // (already applied to the fields) and common(...), each an ident or an
  // integer.
  Vec<TokenTree> skip;
  Vec<TokenTree> expose;
  Vec<Rename> rename;
  Vec<TokenTree> common;  // enums only
  Vec<TokenTree> nested;  // structs only, applied to the fields as `skip`
  Option<Span> convert;   // the option's span, if given
  // `crate = path`: the path the output names quib by (`$crate` from
  // `fields!`); `::quib` when absent.
  Option<Tokens> root;
};

struct Item {
  enum class Kind : uint8_t { Struct, Enum };
  Kind kind = Kind::Struct;
  Visibility vis;
  TokenTree name;  // the type's ident
  Generics generics;
  ItemOptions options;
  // A struct's fields and style; for an enum, `variants`.
  Style style = Style::Unit;
  Vec<Field> fields;
  Vec<Variant> variants;
  Span span;  // the `struct` or `enum` keyword's
};

}  // namespace quib::derive
