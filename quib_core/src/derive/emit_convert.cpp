// The conversion's tokens, written from the item model alone: the source
// side (the impl a type with `Drop` conflicts on, parts, `IntoParts`, one
// `TakeField` per key) inside one `const _`, then the target side
// (`from_fields`, and `FromFields` and `ConvertField` when every field has
// a key; a `nested` field through the source's field type and
// `ConvertField`). The layout is quib/src/from_fields.rs's, token for token.
#include "emit_convert.hpp"

#include "../text.hpp"
#include "emit.hpp"

namespace quib::derive {
namespace {
// Named too: every .cpp of the core is compiled in one unit, where the
// anonymous namespaces of the derive's files are one.
namespace convert {

// Whether the trees end in a `,`, so that more predicates can follow.
bool ends_in_comma(const TokenStream& trees) noexcept {
  Option<TokenTree> last;
  TokenIter iter = trees.into_iter();
  while (Option<TokenTree> tree = iter.next()) last = *tree;
  return last && last->is_punct() && last->as_char() == ',';
}


// The tokens of the expansion: everything at one span, every path from the
// item's root through the impls' shared writer.
class Writer {
 public:
  Writer(const Item& item, Output& out, Span at, KeyTypes keys)
      : impls_(item, out), out_(out), at_(at), keys_(keys) {}

  void id(Str name) { ident_token(out_, name, at_); }
  void p(char32_t ch) { punct_token(out_, ch, at_); }
  void sep() { colon2_token(out_, at_); }
  void arrow() {
    out_.punct('-', Spacing::Joint, at_);
    p('>');
  }
  void open(Delimiter delimiter) { out_.open(delimiter, at_); }
  void close() { out_.close(); }
  void copy(const TokenStream& trees) { out_.copy(trees); }
  void integer(uint32_t value) { out_.integer(value, at_); }

  // `R :: name`.
  void root_item(Str name) { impls_.root_path(name, at_); }
  // `R :: __private :: name`.
  void hidden(Str name) {
    root_item("__private");
    sep();
    id(name);
  }
  // `#[word]` or `#[word(arg)]`.
  void attribute(Str word, Str arg = Str()) {
    impls_.attribute(word, at_, [&](Output& out) {
      if (arg.empty()) return;
      paren(out, at_, [&](Output& inner) { ident_token(inner, arg, at_); });
    });
  }
  // `#[allow(dead_code, clippy::lint, ...)]` for the lints that the
  // expansion's own forms set off: slots never read, the forced inlining,
  // `Self { 0: .. }`, bounds that the item's and the source's parameters
  // both have, an inherent impl's named lifetimes.
  void allow_lints() {
    static constexpr Str kClippy[] = {"elidable_lifetime_names", "inline_always", "init_numbered_fields",
                                      "multiple_bound_locations", "needless_lifetimes",
                                      "type_repetition_in_bounds"};
    impls_.attribute("allow", at_, [&](Output& out) {
      paren(out, at_, [&](Output&) {
        id("dead_code");
        for (Str lint : kClippy) {
          p(',');
          id("clippy");
          sep();
          id(lint);
        }
      });
    });
  }
  // `#[doc = "text"]`.
  void doc(Str text) {
    impls_.attribute("doc", at_, [&](Output& out) {
      punct_token(out, '=', at_);
      out.string(text, at_);
    });
  }
  // `__quib_<n>`, a local of the expansion.
  void local(uint32_t n) {
    Text name(Str("__quib_"));
    append_decimal(name, n);
    id(name.view());
  }
  void member(const Field& field) { impls_.member(field); }
  // The field's key type, spelt or as its alias.
  void key(const Field& field) {
    if (keys_ == KeyTypes::Spelt) return impls_.key(*field.key);
    Text name(Str("__QuibKey"));
    append_decimal(name, field.index);
    ident_token(out_, name.view(), field.key->span);
  }
  // `< P >`, `Name < A >`, `where W`: as every impl of the item writes them.
  void params() { impls_.params(at_); }
  void self_type() { impls_.self_type(at_); }
  void where_clause() { impls_.where_clause(); }

 private:
  ImplWriter impls_;
  Output& out_;
  Span at_;
  KeyTypes keys_;
};

// `< P , __S , >`: the item's parameters as every impl writes them, and the
// source's after them.
void params_and_source(Writer& w, const Generics& generics) {
  w.p('<');
  for (const GenericParam& param : generics.params) {
    if (param.kind == GenericParam::Kind::Const) w.id("const");
    w.copy(param.name);
    if (param.has_colon) {
      w.p(':');
      w.copy(param.bounds);
    }
    w.p(',');
  }
  w.id("__S");
  w.p(',');
  w.p('>');
}

// `where W ,`, or `where` alone: a where clause that more predicates follow.
void open_where(Writer& w, const Generics& generics) {
  w.where_clause();
  if (!generics.has_where) {
    w.id("where");
  } else if (!generics.where_predicates.empty() && !ends_in_comma(generics.where_predicates)) {
    w.p(',');
  }
}

// `__QuibParts < A >`.
void parts_type(Writer& w, const Item& item) {
  w.id("__QuibParts");
  const Vec<GenericParam>& params = item.generics.params;
  if (params.empty()) return;
  w.p('<');
  for (const GenericParam& param : params) {
    w.copy(param.name);
    w.p(',');
  }
  w.p('>');
}

// `R :: __private :: TakeField < K , T >`.
void take_field_trait(Writer& w, const Field& field) {
  w.hidden("TakeField");
  w.p('<');
  w.key(field);
  w.p(',');
  w.copy(field.type);
  w.p('>');
}

// `< __S as R :: Field < K > > :: Type`: the type of the source's field that
// a `nested` field is built from.
void source_field_type(Writer& w, const Field& field) {
  w.p('<');
  w.id("__S");
  w.id("as");
  w.root_item("Field");
  w.p('<');
  w.key(field);
  w.p('>');
  w.p('>');
  w.sep();
  w.id("Type");
}

// `R :: __private :: TakeField < K , T >`, T the target's field type, or
// for a `nested` field the source's.
void taken_trait(Writer& w, const Field& field) {
  if (!field.options.nested) return take_field_trait(w, field);
  w.hidden("TakeField");
  w.p('<');
  w.key(field);
  w.p(',');
  source_field_type(w, field);
  w.p('>');
}

// `R :: ConvertField < < __S as R :: Field < K > > :: Type >`.
void convert_field_trait(Writer& w, const Field& field) {
  w.root_item("ConvertField");
  w.p('<');
  source_field_type(w, field);
  w.p('>');
}

// Whether any field is built by a nested conversion.
bool has_nested(const Item& item) noexcept {
  for (const Field& field : item.fields) {
    if (field.options.nested) return true;
  }
  return false;
}

// Whether every field has a key, so that a source can give them all.
bool all_keyed(const Item& item) noexcept {
  for (const Field& field : item.fields) {
    if (!field.key) return false;
  }
  return true;
}

// `< Self as R :: __private :: ConvertCannotTakeApartATypeWithDrop > ::
// taken_apart ( ) ;`: for a type with `Drop`, the impl below conflicts with
// quib's impl for every such type, and this call then stops the checking
// of the moves after it, so that the conflict is the one error.
void no_drop_call(Writer& w) {
  w.p('<');
  w.id("Self");
  w.id("as");
  w.hidden("ConvertCannotTakeApartATypeWithDrop");
  w.p('>');
  w.sep();
  w.id("taken_apart");
  w.open(Delimiter::Parenthesis);
  w.close();
  w.p(';');
}

void source_side(Writer& w, const Item& item) {
  const Vec<Field>& fields = item.fields;
  // `impl < P > R :: __private :: ConvertCannotTakeApartATypeWithDrop for
  // Name < A > where W { }`, at the `convert` option: the error for a type
  // with `Drop`, which cannot be taken apart.
  w.id("impl");
  w.params();
  w.hidden("ConvertCannotTakeApartATypeWithDrop");
  w.id("for");
  w.self_type();
  w.where_clause();
  w.open(Delimiter::Brace);
  w.close();

  // The slots: untaken ones are dropped, never read.
  w.id("pub");
  w.id("struct");
  w.id("__QuibParts");
  w.params();
  w.open(Delimiter::Parenthesis);
  for (const Field& field : fields) {
    w.hidden("FieldSlot");
    w.p('<');
    w.copy(field.type);
    w.p('>');
    w.p(',');
  }
  w.close();
  w.where_clause();
  w.p(';');

  // Every field moved into its slot by one exhaustive pattern.
  w.id("impl");
  w.params();
  w.hidden("IntoParts");
  w.id("for");
  w.self_type();
  w.where_clause();
  w.open(Delimiter::Brace);
  w.id("type");
  w.id("Parts");
  w.p('=');
  parts_type(w, item);
  w.p(';');
  w.attribute("inline", "always");
  w.id("fn");
  w.id("into_parts");
  w.open(Delimiter::Parenthesis);
  w.id("self");
  w.close();
  w.arrow();
  parts_type(w, item);
  w.open(Delimiter::Brace);
  no_drop_call(w);
  w.id("let");
  w.id("Self");
  w.open(Delimiter::Brace);
  for (uint32_t i = 0; i < fields.size(); ++i) {
    w.member(fields[i]);
    w.p(':');
    w.local(i);
    w.p(',');
  }
  w.close();
  w.p('=');
  w.id("self");
  w.p(';');
  w.id("__QuibParts");
  w.open(Delimiter::Parenthesis);
  for (uint32_t i = 0; i < fields.size(); ++i) {
    w.hidden("FieldSlot");
    w.sep();
    w.id("new");
    w.open(Delimiter::Parenthesis);
    w.local(i);
    w.close();
    w.p(',');
  }
  w.close();
  w.close();  // fn
  w.close();  // impl

  // One `TakeField` per key.
  for (uint32_t i = 0; i < fields.size(); ++i) {
    if (!fields[i].key) continue;
    const Field& field = fields[i];
    w.id("impl");
    w.params();
    take_field_trait(w, field);
    w.id("for");
    w.self_type();
    w.where_clause();
    w.open(Delimiter::Brace);
    w.attribute("inline", "always");
    w.id("fn");
    w.id("take_field");
    w.open(Delimiter::Parenthesis);
    w.id("parts");
    w.p(':');
    w.p('&');
    w.id("mut");
    parts_type(w, item);
    w.close();
    w.arrow();
    w.copy(field.type);
    w.open(Delimiter::Brace);
    w.id("parts");
    w.p('.');
    w.integer(i);
    w.p('.');
    w.id("take");
    w.open(Delimiter::Parenthesis);
    w.close();
    w.close();  // fn
    w.close();  // impl
  }
}

// `R :: FromFields < __S >`.
void from_fields_of_source(Writer& w) {
  w.root_item("FromFields");
  w.p('<');
  w.id("__S");
  w.p('>');
}

// `{ < Self as R :: FromFields < __S > > :: from_fields ( source ) }`: the
// body of a function that hands its source on to the type's `FromFields` impl.
void forward_to_from_fields(Writer& w) {
  w.open(Delimiter::Brace);
  w.p('<');
  w.id("Self");
  w.id("as");
  from_fields_of_source(w);
  w.p('>');
  w.sep();
  w.id("from_fields");
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.close();
  w.close();  // fn
}

// The bounds after `__S :` in a target's `FromFields` impl: each field's
// `TakeField` in one predicate, then for each `nested` field its
// conversion's predicates.
void target_bounds(Writer& w, const Vec<Field>& fields) {
  if (fields.size() == 0) w.hidden("IntoParts");
  for (uint32_t i = 0; i < fields.size(); ++i) {
    if (i != 0) w.p('+');
    if (fields[i].options.nested) {
      w.root_item("Field");
      w.p('<');
      w.key(fields[i]);
      w.p('>');
      w.p('+');
    }
    taken_trait(w, fields[i]);
  }
  // A `nested` field's own type is built from the source's field's, which
  // `Field` leaves unsized and the traits that take it by value need sized.
  for (const Field& field : fields) {
    if (!field.options.nested) continue;
    w.p(',');
    source_field_type(w, field);
    w.p(':');
    w.hidden("Sized");
    w.p(',');
    w.copy(field.type);
    w.p(':');
    convert_field_trait(w, field);
  }
}

// `impl < P , __S , > R :: ConvertField < __S > for Name < A > where W ,
// Self : R :: FromFields < __S > { ... }`: the type as a `nested` field of
// another target.
void convert_field_impl(Writer& w, const Item& item) {
  w.attribute("doc", "hidden");
  w.id("impl");
  params_and_source(w, item.generics);
  w.root_item("ConvertField");
  w.p('<');
  w.id("__S");
  w.p('>');
  w.id("for");
  w.self_type();
  open_where(w, item.generics);
  w.id("Self");
  w.p(':');
  from_fields_of_source(w);
  w.open(Delimiter::Brace);
  w.attribute("inline", "always");
  w.id("fn");
  w.id("convert_field");
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.p(':');
  w.id("__S");
  w.close();
  w.arrow();
  w.id("Self");
  forward_to_from_fields(w);
  w.close();  // impl
}

void target_side(Writer& w, const Item& item) {
  // `T::from_fields(s)` without an import, whether or not `T` can be built.
  w.id("impl");
  w.params();
  w.self_type();
  w.where_clause();
  w.open(Delimiter::Brace);
  w.doc(
      "Builds the value from any value that has each of its fields, by value, under the same "
      "key and with the same type; the source's other fields are dropped. See "
      "`quib::FromFields`.");
  w.attribute("inline");
  w.id("pub");
  w.id("fn");
  w.id("from_fields");
  w.p('<');
  w.id("__S");
  w.p('>');
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.p(':');
  w.id("__S");
  w.close();
  w.arrow();
  w.id("Self");
  w.id("where");
  w.id("Self");
  w.p(':');
  from_fields_of_source(w);
  forward_to_from_fields(w);
  w.close();  // impl

  // A field without a key comes from no source.
  if (!all_keyed(item)) return;
  const Vec<Field>& fields = item.fields;
  w.attribute("doc", "hidden");
  w.id("impl");
  params_and_source(w, item.generics);
  from_fields_of_source(w);
  w.id("for");
  w.self_type();
  open_where(w, item.generics);
  w.id("__S");
  w.p(':');
  target_bounds(w, fields);
  w.open(Delimiter::Brace);
  w.attribute("inline");
  w.id("fn");
  w.id("from_fields");
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.p(':');
  w.id("__S");
  w.close();
  w.arrow();
  w.id("Self");
  w.open(Delimiter::Brace);
  w.id("let");
  if (fields.size() == 0) {
    w.id("_");
  } else {
    w.id("mut");
    w.id("__quib_parts");
  }
  w.p('=');
  w.hidden("IntoParts");
  w.sep();
  w.id("into_parts");
  w.open(Delimiter::Parenthesis);
  w.id("source");
  w.close();
  w.p(';');
  // `< __S as TakeField < K , T > > :: take_field ( & mut __quib_parts )`.
  auto take = [&](const Field& field) {
    w.p('<');
    w.id("__S");
    w.id("as");
    taken_trait(w, field);
    w.p('>');
    w.sep();
    w.id("take_field");
    w.open(Delimiter::Parenthesis);
    w.p('&');
    w.id("mut");
    w.id("__quib_parts");
    w.close();
  };
  // With `nested` fields, every field is taken into a local and the parts
  // (the source's rest) dropped before any nested conversion runs: those
  // can unwind, and parts still alive then would keep their flags in
  // memory for the unwinding path.
  const bool nested = has_nested(item);
  if (nested) {
    for (uint32_t i = 0; i < fields.size(); ++i) {
      w.id("let");
      w.local(i);
      w.p('=');
      take(fields[i]);
      w.p(';');
    }
    w.hidden("drop");
    w.open(Delimiter::Parenthesis);
    w.id("__quib_parts");
    w.close();
    w.p(';');
  }
  w.id("Self");
  w.open(Delimiter::Brace);
  for (uint32_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    w.member(field);
    w.p(':');
    if (field.options.nested) {
      w.p('<');
      w.copy(field.type);
      w.id("as");
      convert_field_trait(w, field);
      w.p('>');
      w.sep();
      w.id("convert_field");
      w.open(Delimiter::Parenthesis);
      w.local(i);
      w.close();
    } else if (nested) {
      w.local(i);
    } else {
      take(field);
    }
    w.p(',');
  }
  w.close();  // Self { ... }
  w.close();  // fn
  w.close();  // impl

  convert_field_impl(w, item);
}

}  // namespace convert
}  // namespace

void emit_convert(const Item& item, Output& out, KeyTypes keys) {
  const Span at = item.options.convert ? *item.options.convert : Span::call_site();
  convert::Writer w(item, out, at, keys);
  // Everything in one `const _: () = { ... };`, whose names stay inside it.
  w.allow_lints();
  w.id("const");
  w.id("_");
  w.p(':');
  w.open(Delimiter::Parenthesis);
  w.close();
  w.p('=');
  w.open(Delimiter::Brace);
  convert::source_side(w, item);
  convert::target_side(w, item);
  w.close();
  w.p(';');
}

}  // namespace quib::derive
