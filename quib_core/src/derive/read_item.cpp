#include "read_item.hpp"

#include "read_parts.hpp"

// The item as the compiler hands it to a derive:
//
//   #[attr]* vis struct Name <generics>? where-clause? { named fields }
//   #[attr]* vis struct Name <generics>? ( tuple fields ) where-clause? ;
//   #[attr]* vis struct Name <generics>? where-clause? ;
//   #[attr]* vis enum Name <generics>? where-clause? { variants }
//
// The body of a braced item is its last tree: a where clause may hold a
// brace group of its own outside any group (`T: Tr<{ N }>`).
namespace quib::derive {
namespace {

constexpr Str kNotAnItem =
    "takes one struct or enum definition: `pub struct Name<...> { pub field: Type, ... }`, "
    "`pub struct Name<...>(pub Type, ...);` or `pub enum Name<...> { Variant { field: Type }, ... "
    "}`, with attributes before it";
constexpr Str kUnion =
    "takes a struct, not a union: the fields of a union overlap, so reading one by name cannot be "
    "safe; write a struct, or the impls of `quib::Field` by hand with the unsafe reads they need";
constexpr Str kExpectedNamed =
    "expected named fields, `attributes visibility name: Type`, separated by commas";
constexpr Str kExpectedTuple =
    "expected tuple fields, `attributes visibility Type`, separated by commas";
constexpr Str kExpectedVariant =
    "expected variants `Name`, `Name { field: Type, ... }` or `Name(Type, ...)`, each with "
    "attributes before it and an optional `= discriminant`, separated by commas";
constexpr Str kExpectedBody =
    "expected the fields, in braces or in parentheses followed by `;`, after the struct's name and "
    "generics";

bool is_group(const Option<TokenTree>& tree, Delimiter delimiter) {
  return tree && tree->is_group() && tree->delimiter() == delimiter;
}

// After a field or variant: a `,`, or the end of the list.
Status end_of_entry(Cursor& c, Str expected) {
  if (c.done() || c.eat_punct(',')) return {};
  return Error(c.span(), join(kWho, expected));
}

// `{ name: Type, ... }`.
Status read_named_fields(const TokenTree& body, Vec<Field>& fields) {
  Cursor c(body.stream(), body.span());
  while (!c.done()) {
    Field field;
    if (Status bad = read_field_attributes(c, field.options)) return bad;
    field.vis = read_visibility(c);
    Option<TokenTree> name = c.next();
    if (!name || !name->is_ident() || !c.eat_punct(':')) {
      return Error(name ? name->span() : c.span(), join(kWho, kExpectedNamed));
    }
    field.span = name->span();
    field.name = move(name);
    field.index = static_cast<uint32_t>(fields.size());
    field.type = read_until_comma(c, true);
    if (field.type.empty()) return Error(c.span(), join(kWho, kExpectedNamed));
    fields.push_back(move(field));
    if (Status bad = end_of_entry(c, kExpectedNamed)) return bad;
  }
  return {};
}

// `( Type, ... )`.
Status read_tuple_fields(const TokenTree& body, Vec<Field>& fields) {
  Cursor c(body.stream(), body.span());
  while (!c.done()) {
    Field field;
    if (Status bad = read_field_attributes(c, field.options)) return bad;
    field.vis = read_visibility(c);
    field.span = c.span();
    field.index = static_cast<uint32_t>(fields.size());
    field.type = read_until_comma(c, true);
    if (field.type.empty()) return Error(c.span(), join(kWho, kExpectedTuple));
    fields.push_back(move(field));
    if (Status bad = end_of_entry(c, kExpectedTuple)) return bad;
  }
  return {};
}

// A variant's fields take no options: an enum keys them all by name.
Status refuse_variant_field_options(const Vec<Field>& fields) {
  for (const Field& field : fields) {
    const FieldOptions& o = field.options;
    const Option<Span> at = o.skip     ? o.skip
                            : o.expose ? o.expose
                            : o.rename ? Option<Span>(o.rename->span())
                                       : o.nested;
    if (at) {
      return Error(*at, join(kWho,
                             "`skip`, `expose`, `rename` and `nested` are options of a "
                             "struct's fields; an enum's variants and their fields are all "
                             "public and keyed by their names as declared"));
    }
  }
  return {};
}

// A variant's fields, if braces or parentheses follow its name.
Status read_variant_fields(Cursor& c, Variant& variant) {
  Option<TokenTree> fields = c.peek();
  if (is_group(fields, Delimiter::Brace)) {
    c.next();
    variant.style = Style::Named;
    return read_named_fields(*fields, variant.fields);
  }
  if (is_group(fields, Delimiter::Parenthesis)) {
    c.next();
    variant.style = Style::Tuple;
    return read_tuple_fields(*fields, variant.fields);
  }
  return {};
}

// `{ Variant, Variant { ... } = 1, Variant(...), ... }`.
Status read_variants(const TokenTree& body, Vec<Variant>& variants) {
  Cursor c(body.stream(), body.span());
  while (!c.done()) {
    if (Status bad = read_variant_attributes(c)) return bad;
    (void)read_visibility(c);  // not allowed on a variant; the compiler says so
    Option<TokenTree> name = c.next();
    if (!name || !name->is_ident())
      return Error(name ? name->span() : c.span(), join(kWho, kExpectedVariant));
    Variant variant{*name, Style::Unit, {}, {}, name->span()};
    if (Status bad = read_variant_fields(c, variant)) return bad;
    if (Status refused = refuse_variant_field_options(variant.fields)) return refused;
    if (c.eat_punct('=')) {
      // An expression: `<` and `>` are comparisons or shifts here.
      variant.discriminant = read_until_comma(c, false);
      if (variant.discriminant.empty()) return Error(c.span(), join(kWho, kExpectedVariant));
    }
    variants.push_back(move(variant));
    if (Status bad_end = end_of_entry(c, kExpectedVariant)) return bad_end;
  }
  return {};
}

// `where ...` up to the record `end`, if the clause is there.
Status read_where(Cursor& c, uint32_t end, Generics& generics) {
  if (c.position() == end) return {};
  if (!c.eat_ident("where")) return Error(c.span(), join(kWho, kExpectedBody));
  generics.has_where = true;
  generics.where_predicates = TokenStream(c.input(), c.position(), end);
  return {};
}

// The position of the last tree left at `c`, and that tree.
Option<TokenTree> last_tree(Cursor c) {
  Option<TokenTree> last;
  while (Option<TokenTree> tree = c.next()) last = tree;
  return last;
}

// A struct's body and where clause, after its generics.
Status read_struct_body(Cursor& c, Item& item) {
  if (Option<TokenTree> tuple = c.peek(); is_group(tuple, Delimiter::Parenthesis)) {
    c.next();
    item.style = Style::Tuple;
    if (Status bad = read_tuple_fields(*tuple, item.fields)) return bad;
  }
  Option<TokenTree> last = last_tree(c);
  const bool braces = is_group(last, Delimiter::Brace) && item.style != Style::Tuple;
  if (!braces && !(last && last->is_punct() && last->as_char() == ';')) {
    return Error(last ? last->span() : c.span(), join(kWho, kExpectedBody));
  }
  if (Status bad = read_where(c, last->index(), item.generics)) return bad;
  if (braces) {
    item.style = Style::Named;
    return read_named_fields(*last, item.fields);
  }
  return {};
}

// An enum's variants and where clause, after its generics.
Status read_enum_body(Cursor& c, Item& item) {
  Option<TokenTree> last = last_tree(c);
  if (!is_group(last, Delimiter::Brace)) {
    return Error(
        last ? last->span() : c.span(),
        join(kWho, "expected the variants of the enum in braces, after its name and generics"));
  }
  if (Status bad = read_where(c, last->index(), item.generics)) return bad;
  return read_variants(*last, item.variants);
}

}  // namespace

Result<Item> read_item(const TokenStream& input) {
  Cursor c(input, Span::call_site());
  const uint32_t attrs_first = c.position();
  if (Status bad = skip_attributes(c)) return move(*bad);
  const TokenStream attrs = c.since(attrs_first);
  Visibility vis = read_visibility(c);
  Option<TokenTree> keyword = c.next();
  const Str word = keyword && keyword->is_ident() ? keyword->text() : Str();
  if (word == "union") return Error(keyword->span(), join("quib::Fields ", kUnion));
  Option<TokenTree> name = c.next();
  if ((word != "struct" && word != "enum") || !name || !name->is_ident()) {
    return Error(keyword ? keyword->span() : Span::call_site(), join("quib::Fields ", kNotAnItem));
  }
  const Item::Kind kind = word == "enum" ? Item::Kind::Enum : Item::Kind::Struct;
  Item item{kind, move(vis), *name, {}, {}, Style::Unit, {}, {}, keyword->span()};
  if (Status bad = read_item_options(attrs, kind, item.options)) return move(*bad);
  if (Status bad = read_generics(c, item.generics)) return move(*bad);
  if (Status bad = kind == Item::Kind::Enum ? read_enum_body(c, item) : read_struct_body(c, item)) {
    return move(*bad);
  }
  if (Status bad = apply_options(item)) return move(*bad);
  return item;
}

}  // namespace quib::derive
