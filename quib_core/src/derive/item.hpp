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
#pragma once

#include "../host_tokens.hpp"
#include "../option.hpp"
#include "../vec.hpp"

namespace quib::derive {

// A run of sibling trees of the input, possibly empty.
using Tokens = TokenStream;

// One generic parameter: `'a: 'b`, `T: Clone = u8`, `const N: usize = 3`.
struct GenericParam {
  enum class Kind : uint8_t { Lifetime, Type, Const };
  Kind kind = Kind::Type;
  // The name: for a lifetime the `'` and the ident (two trees), otherwise one
  // ident. Written as is in the impl's parameters and in the type's arguments.
  Tokens name;
  // After the `:`, up to the `=` or the end: a type's or lifetime's bounds
  // (empty if there is no `:`), a const parameter's type (never empty).
  Tokens bounds;
  bool has_colon = false;
  // After `=`: the default, dropped from impls; empty if none.
  Tokens default_value;
  Span span;  // of the first token of the parameter
};

struct Generics {
  Vec<GenericParam> params;      // in order; empty without `<...>`
  Tokens where_predicates;       // after `where`, without it; may end in `,`
  bool has_where = false;
};

// `pub`, `pub(crate)`, `pub(in path)`, or nothing.
struct Visibility {
  enum class Kind : uint8_t { Inherited, Pub, Restricted };
  Kind kind = Kind::Inherited;
  Tokens tokens;  // as written, empty when inherited
};

// The helper attribute's per-field options, `#[fields(skip)]`,
// `#[fields(expose)]`, `#[fields(rename = new_name)]`, merged over every
// `#[fields(...)]` on the field.
struct FieldOptions {
  Option<Span> skip;      // the option's span, if given
  Option<Span> expose;
  Option<TokenTree> rename;  // the new name's ident
};

struct Field {
  Visibility vis;
  // A named field's ident (`r#type` stays raw); absent for a tuple field.
  Option<TokenTree> name;
  uint32_t index = 0;  // the position among its siblings, from 0
  Tokens type;         // the field's type, as written
  FieldOptions options;
  Span span;  // the name's, or for a tuple field its type's first token's
};

enum class Style : uint8_t { Named, Tuple, Unit };

struct Variant {
  TokenTree name;  // the variant's ident
  Style style = Style::Unit;
  Vec<Field> fields;
  Tokens discriminant;  // after `=`, empty if none
  Span span;
};

// The type-level options, `#[fields(...)]` on the item, merged in order over
// every such attribute: lists add up.
struct ItemOptions {
  // access(ref, mut, into): which kinds; `ref` is always given.
  bool access_given = false;
  bool access_mut = false;
  bool access_into = false;
  Option<Span> access_span;
  Vec<TokenTree> skip;    // the idents named in skip(...)
  Vec<TokenTree> expose;  // in expose(...)
  struct Rename {
    TokenTree from;
    TokenTree to;
  };
  Vec<Rename> rename;     // rename(a = b, ...)
  Option<Span> convert;   // the option's span, if given
  Vec<TokenTree> common;  // common(...), enums only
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
