// The writer of an enum's output, shared by emit_enum.cpp (the enum's frame,
// patterns and name lists), emit_enum_access.cpp (the access impls) and
// emit_enum_convert.cpp (the enum as a source of `from_fields`).
#pragma once

#include "../text.hpp"
#include "../utils.hpp"
#include "emit.hpp"
#include "item.hpp"

// The sources are compiled as one unit (build.rs), so these get a namespace of
// their own.
namespace quib::derive::enums {

inline constexpr Span kHere = Span::call_site();

// A name's text as its key spells it: `r#type` is `type`.
Str key_text(Str name);
// `n` in decimal, written into `digits` (room for ten).
Str decimal(uint32_t n, char* digits);
// A field's key text: its name's, or a tuple field's index in decimal, written
// into `digits` (room for ten).
Str field_key(const Field& field, char* digits);
// The field of `variant` whose key is `key`, if it has one.
const Field* find_field(const Variant& variant, Str key);
// Whether two runs of trees are the same tokens: same kinds, texts, puncts and
// spacing, delimiters and nesting.
bool same_tokens(const Tokens& a, const Tokens& b);
void copy_tree(Output& out, const TokenTree& tree);

// How a method takes `self`.
enum class Receiver : uint8_t { Ref, Mut, Value };

// Writes the output of one enum: the context every impl needs.
class EnumWriter {
 public:
  EnumWriter(const Item& item, Output& out) : item_(item), out_(out), w_(item, out) {}

  void write();

 private:
  // `root :: name`.
  void path(Str name) { w_.root_path(name, kHere); }
  // `root :: __private :: name`.
  void private_path(Str name) {
    path("__private");
    colon2_token(out_, kHere);
    ident_token(out_, name, kHere);
  }
  void key(Str text);
  void punct(char ch) { punct_token(out_, static_cast<char32_t>(ch), kHere); }
  // A two-character operator, `=>`, `->`, `..`: the first punct Joint.
  void op(char a, char b) {
    out_.punct(static_cast<char32_t>(a), Spacing::Joint, kHere);
    punct(b);
  }
  void ident(Str name) { ident_token(out_, name, kHere); }
  template <class Fill>
  void group(Delimiter delimiter, Fill&& fill) {
    out_.open(delimiter, kHere);
    fill();
    out_.close();
  }

  template <class Trait>
  void impl(Trait&& trait);
  template <class Body>
  void method(Str name, Receiver receiver, Body&& body);
  void self_variant(const Variant& variant) {
    ident("Self");
    colon2_token(out_, kHere);
    copy_tree(out_, variant.name);
  }
  void any_pattern(const Variant& variant);
  void exact_pattern(const Variant& variant);
  void bind_pattern(const Variant& variant, const Field& field);
  void reference(Receiver receiver);
  void option_of(Receiver receiver, const Tokens& type);
  void option_value(Str which);

  void variant_impls(const Variant& variant, bool first);
  void matches_variant(const Variant& variant, bool first);
  void field_impls(const Variant& variant, const Field& field, Str field_key);
  void select_field(const Variant& variant, const Field& field);
  void common_impls(const TokenTree& common);
  void select_common(Str key, Str method_name);
  void names_module();
  template <class Value>
  void common_type(const Field& first, const Variant& variant, const Field& field, Str via,
                   Value&& value);
  void inline_always();
  void no_drop_call();
  void part_binding(size_t index);
  void parts_pattern(const Variant& variant);
  bool like_first(const Variant& variant) const;
  void parts_value(const Variant& variant);
  void convert_impls();
  void names_impls();

  const Item& item_;
  Output& out_;
  ImplWriter w_;
};

// `impl < params > trait for Name < args > where predicates { ... }` up to the
// opening of the body, which the caller fills and closes.
template <class Trait>
void EnumWriter::impl(Trait&& trait) {
  ident("impl");
  w_.params(kHere);
  trait();
  w_.for_item(kHere);
  out_.open(Delimiter::Brace, kHere);
}

// `#[inline] fn name(receiver self) -> ` up to the return type, which `body`
// writes with the braces and what is in them.
template <class Body>
void EnumWriter::method(Str name, Receiver receiver, Body&& body) {
  punct('#');
  group(Delimiter::Bracket, [&] { ident("inline"); });
  ident("fn");
  ident(name);
  group(Delimiter::Parenthesis, [&] {
    reference(receiver);
    ident("self");
  });
  op('-', '>');
  body();
}

// `<type as root::__private::CommonType<first type, names::field,
// names::First, names::Variant>>::via(value)`: `field` of `variant`, of the
// type of `first` (the first variant's) once the compiler has found them one
// type; a tuple field goes by its index, `CommonTypeAt<first type, 0, ...>`.
template <class Value>
void EnumWriter::common_type(const Field& first, const Variant& variant, const Field& field,
                             Str via, Value&& value) {
  punct('<');
  out_.copy(field.type);
  ident("as");
  private_path(first.name ? Str("CommonType") : Str("CommonTypeAt"));
  punct('<');
  out_.copy(first.type);
  punct(',');
  if (first.name) {
    ident("__quib_names");
    colon2_token(out_, kHere);
    copy_tree(out_, *first.name);
  } else {
    out_.integer(first.index, kHere);
  }
  const Variant* const named_variants[] = {&item_.variants[0], &variant};
  for (const Variant* named : named_variants) {
    punct(',');
    ident("__quib_names");
    colon2_token(out_, kHere);
    copy_tree(out_, named->name);
  }
  punct('>');
  punct('>');
  colon2_token(out_, kHere);
  ident(via);
  group(Delimiter::Parenthesis, value);
}

}  // namespace quib::derive::enums
