#include "emit.hpp"
#include "emit_convert.hpp"
#include "emit_visit.hpp"

// A struct's impls. Soundness rests on checks the compiler makes in this
// output, not on the reading of the item:
//  - one exhaustive struct pattern, `let S { a: _, b: _ } = __quib_this;` with no
//    `..`, compiles only if the struct's fields are exactly the ones read
//    (an attribute macro after the derive that adds one is caught here), so
//    every `self.a` below is the struct's own field, never one reached
//    through `Deref`;
//  - `&mut self.a` in `get_field_mut` compiles only for an aligned field
//    (not one of a packed struct that may be unaligned);
//  - two impls for one key conflict (E0119), and two declarations of one
//    field are the compiler's own error, so different keys are different
//    fields.
// Together they are what `FieldPlace`'s `unsafe impl` promises.
namespace quib::derive {
namespace {

constexpr Str kKeysDoc =
    "\n\nEach key is a type, which compiler messages print as `Quib<(quib::__i, quib::__d)>` for "
    "`quib!(id)`: one marker per byte of the field's name.";

// The alias of the key of the field at `index`: `__QuibKey3`. Declared in
// the block around the impls, where a field's type written by the user
// would not name it.
Text key_alias(uint32_t index) {
  Text name(Str("__QuibKey"));
  append_decimal(name, index);
  return name;
}

// Whether `quib!(text)` reads `text` as written: an identifier (other than
// `concat` and `stringify`, which begin forms of their own) or a decimal
// integer without leading zeros.
bool reads_bare(Str text) {
  if (text.empty() || text == "concat" || text == "stringify") return false;
  const bool digits = text[0] >= '0' && text[0] <= '9';
  if (digits && text.size() > 1 && text[0] == '0') return false;
  for (const char ch : text) {
    const bool digit = ch >= '0' && ch <= '9';
    const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
    if (digits ? !digit : !(digit || letter)) return false;
  }
  return true;
}

// `quib!(x)` or `quib!("a b")`, as the key is written in source.
void append_key_source(Text& doc, Str key) {
  doc += "`quib!(";
  if (reads_bare(key)) {
    doc += key;
  } else {
    doc.push_back('"');
    for (const char ch : key) {
      if (ch == '"' || ch == '\\') doc.push_back('\\');
      doc.push_back(ch);
    }
    doc.push_back('"');
  }
  doc += ")`";
}

class StructWriter {
 public:
  StructWriter(const Item& item, Output& out) noexcept : w_(item, out), out_(out), item_(item) {}

  void write() {
    const Span site = Span::call_site();
    w_.words("const _ : ( ) = {", site);
    fields_impl();
    exact_pattern();
    for (const Field& field : item_.fields) {
      if (field.key) field_impls(field);
    }
    names_impl();
    emit_struct_visits(item_, out_);
    // Inside this block, so that the conversion names the keys by the
    // aliases declared above rather than spelling each again.
    if (item_.options.convert) emit_convert(item_, out_, KeyTypes::Aliases);
    w_.words("} ;", site);
  }

 private:
  // impl<...> R::Fields for S<...> where ... {}
  void fields_impl() {
    const Span site = Span::call_site();
    w_.impl_trait("Fields", site);
    w_.for_item(site);
    w_.words("{ }", site);
  }

  // #[allow(dead_code, clippy::multiple_bound_locations)]
  // fn __quib_exact<...>(__quib_this: &S<...>) where ... {
  //     let S { a: _, ... } = __quib_this;
  // }
  void exact_pattern() {
    const Span site = Span::call_site();
    w_.words("# [ allow ( dead_code , clippy :: multiple_bound_locations ) ] fn __quib_exact",
             site);
    w_.params(site);
    w_.words("( __quib_this : &", site);
    w_.self_type(site);
    w_.words(")", site);
    w_.where_clause();
    w_.words("{ let", site);
    name();
    w_.words("{", site);
    for (const Field& field : item_.fields) {
      w_.member(field);
      w_.words(": _ ,", field.span);
    }
    w_.words("} = __quib_this ; }", site);
  }

  void name() {
    out_.copy(TokenStream(item_.name.input(), item_.name.index(), item_.name.index() + 1));
  }

  // The impls of one keyed field; its key is `__QuibKeyN`.
  void field_impls(const Field& field) {
    const Span at = field.key->span;
    const Text alias = key_alias(field.index);
    // type __QuibKeyN = R::Quib<...>;
    w_.words("type", at);
    ident_token(out_, alias, at);
    w_.words("=", at);
    w_.key(*field.key);
    w_.words(";", at);
    // impl Field<K> { type Type = T; }
    head("Field", alias, at);
    w_.words("{ type Type =", at);
    out_.copy(field.type);
    w_.words("; }", at);
    // impl GetField<K> { fn get_field(&self) -> &T { &self.f } }
    head("GetField", alias, at);
    accessor(field, "get_field ( & self ) -> &", "{ & self .");
    if (item_.options.access_mut) {
      head("GetFieldMut", alias, at);
      accessor(field, "get_field_mut ( & mut self ) -> & mut", "{ & mut self .");
      head("FieldPlace", alias, at, true);
      place(field);
    }
    if (item_.options.access_into) {
      head("IntoField", alias, at);
      take(field);
    }
  }

  // #[doc(hidden)] [unsafe] impl<...> R::Trait<Key> for S<...> where ...
  void head(Str trait, Str alias, Span at, bool is_unsafe = false) {
    w_.doc_hidden(at);
    w_.impl_trait(trait, at, is_unsafe);
    w_.words("<", at);
    ident_token(out_, alias, at);
    w_.words(">", at);
    w_.for_item(at);
  }

  // { #[inline] fn get_field(&self) -> &T { &self.f } }: `signature` from
  // the name to the type, `body` up to the field.
  void accessor(const Field& field, Str signature, Str body) {
    const Span at = field.key->span;
    w_.words("{ # [ inline ] fn", at);
    w_.words(signature, at);
    out_.copy(field.type);
    w_.words(body, at);
    w_.member(field);
    w_.words("} }", at);
  }

  // { #[inline] unsafe fn place(__quib_this: *mut Self) -> *mut T {
  //     unsafe { &raw mut (*__quib_this).f }
  // } }
  // Each `unsafe` and the braces that close its block, fn and impl are at
  // the call site: the lint `unsafe_code` then sees this crate's unsafe
  // code as the derive's, as it sees an external macro's, and a user crate
  // under `#![forbid(unsafe_code)]` can take `mut` access.
  void place(const Field& field) {
    const Span at = field.key->span;
    w_.words("{ # [ inline ]", at);
    w_.words("unsafe", Span::call_site());
    w_.words("fn place ( __quib_this : * mut Self ) -> * mut", at);
    out_.copy(field.type);
    w_.words("{", at);
    w_.words("unsafe", Span::call_site());
    w_.words("{ & raw mut ( * __quib_this ) .", at);
    w_.member(field);
    w_.words("} } }", Span::call_site());
  }

  // { #[inline] fn take_field(self) -> T
  //   where Self: R::__private::Sized, T: R::__private::Sized { self.f } }
  // Only the last field's type can be unsized (every other field of a
  // struct is `Sized` for the struct to compile), so only its impl asks
  // for `T: Sized`: each bound is one more predicate for rustc to prove.
  void take(const Field& field) {
    const Span at = field.key->span;
    w_.words("{ # [ inline ] fn take_field ( self ) ->", at);
    out_.copy(field.type);
    w_.words("where Self :", at);
    w_.root_path("__private", at);
    w_.words(":: Sized", at);
    if (&field == &item_.fields.back()) {
      w_.words(",", at);
      out_.copy(field.type);
      w_.words(":", at);
      w_.root_path("__private", at);
      w_.words(":: Sized", at);
    }
    w_.words("{", at);
    // With `convert`, a type with `Drop` is refused once, at that option
    // (emit_convert); this call stops the checking of the move here too.
    if (item_.options.convert) {
      w_.words("< Self as", at);
      w_.root_path("__private", at);
      w_.words(":: ConvertCannotTakeApartATypeWithDrop > :: taken_apart ( ) ;", at);
    }
    w_.words("self .", at);
    w_.member(field);
    w_.words("} }", at);
  }

  // #[doc = "..."] impl<...> R::FieldNames for S<...> where ... {
  //     const NAMES: &'static [&'static str] = &["a", ...];
  // }
  void names_impl() {
    const Span site = Span::call_site();
    w_.words("# [ doc =", site);
    out_.string(names_doc(), site);
    w_.words("]", site);
    w_.impl_trait("FieldNames", site);
    w_.for_item(site);
    w_.words("{ const NAMES : & 'static [ & 'static str ] = & [", site);
    for (const Field& field : item_.fields) {
      if (!field.key) continue;
      out_.string(field.key->text, field.key->span);
      w_.words(",", field.key->span);
    }
    w_.words("] ; }", site);
  }

  // "The fields' keys, in declaration order: `quib!(a)`, `quib!(b)`. ..."
  Text names_doc() const {
    Text doc(Str("The fields' keys, in declaration order:"));
    bool first = true;
    for (const Field& field : item_.fields) {
      if (!field.key) continue;
      doc += first ? Str(" ") : Str(", ");
      first = false;
      append_key_source(doc, field.key->text.view());
    }
    doc += first ? Str(" none.") : Str(".");
    doc += kKeysDoc;
    return doc;
  }

  ImplWriter w_;
  Output& out_;
  const Item& item_;
};

}  // namespace

void emit_struct(const Item& item, Output& out) { StructWriter(item, out).write(); }

}  // namespace quib::derive
