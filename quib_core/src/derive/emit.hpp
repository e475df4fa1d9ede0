// Writing the impls of `#[derive(Fields)]` from the item's model: the pieces
// every impl shares (emit_head.cpp) and a struct's impls (emit_struct.cpp).
#pragma once

#include "../host_tokens.hpp"
#include "../utils.hpp"
#include "item.hpp"

namespace quib::derive {

// Writes the tokens every impl of one item is made of. Tokens that come from
// no input token carry the call site; a field's own impls carry its key's
// span where they name it, so that an error about one field points at it.
class ImplWriter {
 public:
  ImplWriter(const Item& item, Output& out) noexcept;

  // The tokens `spec` spells, all at `span`, words separated by one space:
  // `(` `)` `{` `}` `[` `]` open and close groups, `::` is a path separator,
  // `->` an arrow, `'name` a lifetime, any other single punctuation
  // character one Alone punct, and anything else an ident:
  // words("fn get_field ( & self ) ->", at). One call writes many tokens
  // with a small frame, where a call per token inlines each (MSVC's /Od
  // inlines what is forced to be, and gives every copy its own slots).
  void words(Str spec, Span span);

  // `R :: name`, R the root path: the `crate = path` given, else `:: quib`.
  void root_path(Str name, Span span);
  // The key type `R :: Quib < ... >` of `key`.
  void key(const Quib& key);

  // `impl < params > R :: trait` for the item: its generic parameters
  // without their defaults. `unsafe` first when asked for.
  void impl_trait(Str trait, Span span, bool is_unsafe = false);
  // `for Name < args > where predicates`: the rest of an impl's head.
  void for_item(Span span);
  // `Name < args >`: the type itself, its parameters as arguments.
  void self_type(Span span);
  // `< params >` without defaults, or nothing without parameters.
  void params(Span span);
  // `where predicates`, or nothing.
  void where_clause();
  // `#[name(args)]` or `#[name]`; `args` is written by `fill(out)`.
  template <class Fill>
  void attribute(Str name, Span span, Fill&& fill) {
    out_.punct('#', Spacing::Alone, span);
    out_.open(Delimiter::Bracket, span);
    ident_token(out_, name, span);
    fill(out_);
    out_.close();
  }
  // `#[doc(hidden)]`, `#[inline]`.
  void doc_hidden(Span span);
  void inline_attribute(Span span);

  // `name` as the field is written after `self.`: the field's own ident, or
  // its index as an unsuffixed integer.
  void member(const Field& field);

  const Item& item() const noexcept { return item_; }
  Output& out() noexcept { return out_; }

 private:
  const Item& item_;
  Output& out_;
  PathPrefix prefix_;
};

// The impls of a struct: `Fields`, `FieldNames`, one exhaustive pattern, and
// per keyed field `Field`, `GetField`, then `GetFieldMut` and `FieldPlace`
// with `mut` access and `IntoField` with `into` access, all inside one
// `const _: () = { ... };`.
void emit_struct(const Item& item, Output& out);

}  // namespace quib::derive
