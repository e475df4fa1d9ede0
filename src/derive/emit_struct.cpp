#include "emit.hpp"

// A struct's impls. Soundness rests on checks the compiler makes in this
// output, not on the reading of the item:
//  - one exhaustive struct pattern, `let S { a: _, b: _ } = this;` with no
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
    "\n\nEach key is a type, which compiler messages print as `Quib<(quib::__i, quib::__d,)>` for "
    "`quib!(id)`: one marker per byte of the field's name.";

// The alias of the key of the field at `index`: `__QuibKey3`. Declared in
// the block around the impls, where a field's type written by the user
// would not name it.
Text key_alias(uint32_t index) {
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + index % 10);
    index /= 10;
  } while (index != 0);
  Text name(Str("__QuibKey"));
  while (count > 0) name.push_back(digits[--count]);
  return name;
}

// `& 'static`: a lifetime is a Joint `'` and an ident.
void static_ref(Output& out, Span span) {
  punct_token(out, '&', span);
  out.punct('\'', Spacing::Joint, span);
  ident_token(out, "static", span);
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
    // const _: () = { ... };
    ident_token(out_, "const", site);
    ident_token(out_, "_", site);
    punct_token(out_, ':', site);
    paren(out_, site, [](Output&) {});
    punct_token(out_, '=', site);
    out_.open(Delimiter::Brace, site);
    fields_impl();
    exact_pattern();
    for (const Field& field : item_.fields) {
      if (field.key) field_impls(field);
    }
    names_impl();
    out_.close();
    punct_token(out_, ';', site);
  }

 private:
  // impl<...> R::Fields for S<...> where ... {}
  void fields_impl() {
    const Span site = Span::call_site();
    w_.impl_trait("Fields", site);
    w_.for_item(site);
    out_.open(Delimiter::Brace, site);
    out_.close();
  }

  // #[allow(dead_code, clippy::multiple_bound_locations)]
  // fn __quib_exact<...>(this: &S<...>) where ... { let S { a: _, ... } = this; }
  void exact_pattern() {
    const Span site = Span::call_site();
    w_.attribute("allow", site, [&](Output& out) {
      paren(out, site, [&](Output& lints) {
        ident_token(lints, "dead_code", site);
        punct_token(lints, ',', site);
        ident_token(lints, "clippy", site);
        colon2_token(lints, site);
        ident_token(lints, "multiple_bound_locations", site);
      });
    });
    ident_token(out_, "fn", site);
    ident_token(out_, "__quib_exact", site);
    w_.params(site);
    paren(out_, site, [&](Output& args) {
      ident_token(args, "this", site);
      punct_token(args, ':', site);
      punct_token(args, '&', site);
      w_.self_type(site);
    });
    w_.where_clause();
    out_.open(Delimiter::Brace, site);
    ident_token(out_, "let", site);
    name();
    out_.open(Delimiter::Brace, site);
    for (const Field& field : item_.fields) {
      w_.member(field);
      punct_token(out_, ':', field.span);
      ident_token(out_, "_", field.span);
      punct_token(out_, ',', field.span);
    }
    out_.close();
    punct_token(out_, '=', site);
    ident_token(out_, "this", site);
    punct_token(out_, ';', site);
    out_.close();
  }

  void name() {
    out_.copy(TokenStream(item_.name.input(), item_.name.index(), item_.name.index() + 1));
  }

  // The impls of one keyed field; its key is `__QuibKeyN`.
  void field_impls(const Field& field) {
    const Span at = field.key->span;
    const Text alias = key_alias(field.index);
    // type __QuibKeyN = R::Quib<...>;
    ident_token(out_, "type", at);
    ident_token(out_, alias, at);
    punct_token(out_, '=', at);
    w_.key(*field.key);
    punct_token(out_, ';', at);

    // impl Field<K> { type Type = T; }
    head("Field", alias, at);
    body(at, [&] {
      ident_token(out_, "type", at);
      ident_token(out_, "Type", at);
      punct_token(out_, '=', at);
      out_.copy(field.type);
      punct_token(out_, ';', at);
    });
    // impl GetField<K> { fn get_field(&self) -> &T { &self.f } }
    head("GetField", alias, at);
    body(at, [&] { accessor(field, "get_field", false); });
    if (item_.options.access_mut) {
      head("GetFieldMut", alias, at);
      body(at, [&] { accessor(field, "get_field_mut", true); });
      head("FieldPlace", alias, at, true);
      body(at, [&] { place(field); });
    }
    if (item_.options.access_into) {
      head("IntoField", alias, at);
      body(at, [&] { take(field); });
    }
  }

  // #[doc(hidden)] [unsafe] impl<...> R::Trait<Key> for S<...> where ...
  void head(Str trait, Str alias, Span at, bool is_unsafe = false) {
    w_.doc_hidden(at);
    w_.impl_trait(trait, at, is_unsafe);
    punct_token(out_, '<', at);
    ident_token(out_, alias, at);
    punct_token(out_, '>', at);
    w_.for_item(at);
  }

  template <class Fill>
  void body(Span at, Fill&& fill) {
    out_.open(Delimiter::Brace, at);
    fill();
    out_.close();
  }

  // #[inline] fn get_field(&self) -> &T { &self.f }, or the `mut` one.
  void accessor(const Field& field, Str method, bool is_mut) {
    const Span at = field.key->span;
    w_.inline_attribute(at);
    ident_token(out_, "fn", at);
    ident_token(out_, method, at);
    paren(out_, at, [&](Output& args) {
      punct_token(args, '&', at);
      if (is_mut) ident_token(args, "mut", at);
      ident_token(args, "self", at);
    });
    arrow(at);
    punct_token(out_, '&', at);
    if (is_mut) ident_token(out_, "mut", at);
    out_.copy(field.type);
    body(at, [&] {
      punct_token(out_, '&', at);
      if (is_mut) ident_token(out_, "mut", at);
      self_member(field);
    });
  }

  // #[inline] unsafe fn place(this: *mut Self) -> *mut T {
  //     unsafe { &raw mut (*this).f }
  // }
  void place(const Field& field) {
    const Span at = field.key->span;
    w_.inline_attribute(at);
    ident_token(out_, "unsafe", at);
    ident_token(out_, "fn", at);
    ident_token(out_, "place", at);
    paren(out_, at, [&](Output& args) {
      ident_token(args, "this", at);
      punct_token(args, ':', at);
      punct_token(args, '*', at);
      ident_token(args, "mut", at);
      ident_token(args, "Self", at);
    });
    arrow(at);
    punct_token(out_, '*', at);
    ident_token(out_, "mut", at);
    out_.copy(field.type);
    body(at, [&] {
      ident_token(out_, "unsafe", at);
      body(at, [&] {
        punct_token(out_, '&', at);
        ident_token(out_, "raw", at);
        ident_token(out_, "mut", at);
        paren(out_, at, [&](Output& deref) {
          punct_token(deref, '*', at);
          ident_token(deref, "this", at);
        });
        punct_token(out_, '.', at);
        w_.member(field);
      });
    });
  }

  // #[inline] fn take_field(self) -> T
  // where Self: R::__private::Sized, T: R::__private::Sized { self.f }
  void take(const Field& field) {
    const Span at = field.key->span;
    w_.inline_attribute(at);
    ident_token(out_, "fn", at);
    ident_token(out_, "take_field", at);
    paren(out_, at, [&](Output& args) { ident_token(args, "self", at); });
    arrow(at);
    out_.copy(field.type);
    ident_token(out_, "where", at);
    ident_token(out_, "Self", at);
    sized_bound(at);
    punct_token(out_, ',', at);
    out_.copy(field.type);
    sized_bound(at);
    body(at, [&] { self_member(field); });
  }

  // `: R::__private::Sized`
  void sized_bound(Span at) {
    punct_token(out_, ':', at);
    w_.root_path("__private", at);
    colon2_token(out_, at);
    ident_token(out_, "Sized", at);
  }

  // #[doc = "..."] impl<...> R::FieldNames for S<...> where ... {
  //     const NAMES: &'static [&'static str] = &["a", ...];
  // }
  void names_impl() {
    const Span site = Span::call_site();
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
    w_.attribute("doc", site, [&](Output& out) {
      punct_token(out, '=', site);
      out.string(doc, site);
    });
    w_.impl_trait("FieldNames", site);
    w_.for_item(site);
    body(site, [&] {
      ident_token(out_, "const", site);
      ident_token(out_, "NAMES", site);
      punct_token(out_, ':', site);
      static_ref(out_, site);
      out_.open(Delimiter::Bracket, site);
      static_ref(out_, site);
      ident_token(out_, "str", site);
      out_.close();
      punct_token(out_, '=', site);
      punct_token(out_, '&', site);
      out_.open(Delimiter::Bracket, site);
      for (const Field& field : item_.fields) {
        if (!field.key) continue;
        out_.string(field.key->text, field.key->span);
        punct_token(out_, ',', field.key->span);
      }
      out_.close();
      punct_token(out_, ';', site);
    });
  }

  // `-> `: a Joint `-` and a `>`.
  void arrow(Span at) {
    out_.punct('-', Spacing::Joint, at);
    punct_token(out_, '>', at);
  }

  // `self . f`
  void self_member(const Field& field) {
    const Span at = field.key->span;
    ident_token(out_, "self", at);
    punct_token(out_, '.', at);
    w_.member(field);
  }

  ImplWriter w_;
  Output& out_;
  const Item& item_;
};

}  // namespace

void emit_struct(const Item& item, Output& out) { StructWriter(item, out).write(); }

}  // namespace quib::derive
