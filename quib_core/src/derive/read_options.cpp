#include "../non_syn_parsing.hpp"
#include "read_parts.hpp"

// The helper attribute `#[fields(...)]`: on the type, a comma-separated list
// of options (`access(ref, mut)`, `skip(a, b)`, `rename(a = b)`, `convert`,
// `nested(a)`, ...); on a field, `skip`, `expose`, `rename = new_name` and
// `nested`. Other
// attributes are stepped over: the derive repeats none of them.
namespace quib::derive {
namespace {

constexpr Str kStructOptions =
    "`#[fields(...)]` on a struct takes `access(ref, mut, into)`, `skip(field, ...)`, "
    "`expose(field, ...)`, `rename(field = new_name, ...)`, `convert` and `nested(field, ...)`, "
    "separated by commas";
constexpr Str kEnumOptions =
    "`#[fields(...)]` on an enum takes `access(ref, mut, into)`, `common(field, ...)` and "
    "`convert`, separated by commas";
constexpr Str kFieldOptions =
    "`#[fields(...)]` on a field takes `skip`, `expose`, `rename = new_name` and `nested`, "
    "separated by commas";
constexpr Str kAccessKinds = "`access(...)` lists `ref`, `mut` and `into`, separated by commas";
constexpr Str kNewName = "the new name is an identifier, a string literal or an integer";

// The body of the next attribute's `fields(...)` if the attribute is ours,
// nothing if it is another, or what is malformed. `c` is at `#`.
Result<Option<TokenTree>> next_attribute(Cursor& c) {
  const Span hash = c.span();
  c.next();
  c.eat_punct('!');  // an inner attribute cannot reach a derive, but reads alike
  Option<TokenTree> body = c.next();
  if (!body || !body->is_group() || body->delimiter() != Delimiter::Bracket) {
    return Error(hash, join(kWho, "expected an attribute, `#[...]`"));
  }
  Cursor inside(body->stream(), body->span());
  Option<TokenTree> path = inside.next();
  // `#[fields::x]` would be another tool's path; only `fields` alone is ours.
  if (!path || !path->is_ident() || path->text() != "fields" || inside.at_punct(':')) {
    return Option<TokenTree>();
  }
  Option<TokenTree> args = inside.next();
  if (!args || !args->is_group() || args->delimiter() != Delimiter::Parenthesis || !inside.done()) {
    return Error(path->span(),
                 join(kWho, "write the options in parentheses: `#[fields(option, ...)]`"));
  }
  return Option<TokenTree>(move(*args));
}

// Calls `on_fields(args)` for each `#[fields(...)]` among the attributes at
// `c`, with the tree of its parentheses.
template <class OnFields>
Status for_each_helper(Cursor& c, OnFields&& on_fields) {
  while (c.at_punct('#')) {
    Result<Option<TokenTree>> args = next_attribute(c);
    if (!args) return move(args).error();
    if (*args) {
      if (Status bad = on_fields(**args)) return bad;
    }
  }
  return {};
}

// After an option: a `,` before the next one, or the end.
Status expect_separator(Cursor& c, Str help) {
  if (c.done() || c.eat_punct(',')) return {};
  return Error(c.span(), join(kWho, "expected `,` after the option, found `", c.peek()->to_string(),
                              join("`; ", help)));
}

// The parentheses after a list option such as `skip`, as a cursor.
Result<Cursor> list_after(Cursor& c, const TokenTree& option, Str form) {
  Option<TokenTree> list = c.peek();
  if (!list || !list->is_group() || list->delimiter() != Delimiter::Parenthesis) {
    return Error(option.span(), join(kWho, "`", option.text(), "` takes a list: ", form));
  }
  c.next();
  return Cursor(list->stream(), list->span());
}

// A field's name in an option: an identifier, or a tuple field's index.
bool is_field_name(const TokenTree& tree) {
  return tree.is_ident() || (tree.is_literal() && !tree.text().empty() && tree.text()[0] >= '0' &&
                             tree.text()[0] <= '9');
}

// The names of `skip(...)`, `expose(...)` or `common(...)`, appended to `names`.
Status read_names(Cursor list, const TokenTree& option, Vec<TokenTree>& names) {
  while (!list.done()) {
    Option<TokenTree> name = list.next();
    if (!is_field_name(*name) || !(list.done() || list.eat_punct(','))) {
      return Error(name->span(), join(kWho, "`", option.text(),
                                      "(...)` lists fields by name, or tuple fields by index, "
                                      "separated by commas"));
    }
    names.push_back(*name);
  }
  return {};
}

// The new name after `=` in a rename: checked to give a key text.
Result<TokenTree> read_new_name(Cursor& c, Span at) {
  Option<TokenTree> to = c.next();
  if (!to || !(to->is_ident() || to->is_literal())) {
    return Error(to ? to->span() : at, join(kWho, "expected the new name after `=`; ", kNewName));
  }
  Result<Text> text = name_text(*to);
  if (!text) return move(text).error();
  return move(*to);
}

// `rename(a = b, c = "d", ...)`.
Status read_renames(Cursor list, Vec<ItemOptions::Rename>& renames) {
  while (!list.done()) {
    Option<TokenTree> from = list.next();
    const Span at = from->span();
    if (!is_field_name(*from) || !list.eat_punct('=')) {
      return Error(at, join(kWho, "`rename(...)` takes `field = new_name`, separated by commas; ",
                            kNewName));
    }
    Result<TokenTree> to = read_new_name(list, at);
    if (!to) return move(to).error();
    renames.push_back(ItemOptions::Rename{*from, *to});
    if (!list.done() && !list.eat_punct(',')) {
      return Error(list.span(), join(kWho, "expected `,` between the renames of `rename(...)`"));
    }
  }
  return {};
}

// `access(ref, mut, into)`: the kinds listed add to those of earlier ones.
Status read_access(Cursor list, const TokenTree& option, ItemOptions& options) {
  if (!options.access) {
    options.access = option.span();
    options.access_mut = false;
    options.access_into = false;
  }
  while (!list.done()) {
    Option<TokenTree> kind = list.next();
    const Str word = kind->is_ident() ? kind->text() : Str();
    if (word == "mut") {
      options.access_mut = true;
    } else if (word == "into") {
      options.access_into = true;
    } else if (word != "ref") {
      return Error(kind->span(),
                   join(kWho, "unknown access `", kind->to_string(), "`; ", kAccessKinds));
    }
    if (!list.done() && !list.eat_punct(',')) {
      return Error(list.span(), join(kWho, kAccessKinds));
    }
  }
  return {};
}

// `crate = path`: the trees up to the next `,`.
Status read_root(Cursor& c, const TokenTree& option, ItemOptions& options) {
  if (!c.eat_punct('='))
    return Error(option.span(), join(kWho, "write the path as `crate = path`"));
  TokenStream path = read_until_comma(c, true);
  if (path.empty()) return Error(c.span(), join(kWho, "expected a path after `crate =`"));
  options.root = path;
  return {};
}

// The options that one kind of item does not take: `skip`, `expose`,
// `rename` and `nested` on an enum, `common` on a struct.
Status refuse_for_kind(const TokenTree& option, Str word, Item::Kind kind) {
  const bool struct_only =
      word == "skip" || word == "expose" || word == "rename" || word == "nested";
  if (struct_only && kind == Item::Kind::Enum) {
    return Error(option.span(), join(kWho,
                                     "`skip`, `expose`, `rename` and `nested` are options of a "
                                     "struct; an enum's variants and their fields are all public "
                                     "and keyed by their names as declared, and an enum is no "
                                     "target of a conversion"));
  }
  if (word == "common" && kind == Item::Kind::Struct) {
    return Error(option.span(), join(kWho,
                                     "`common(...)` is an option of an enum: it names the fields "
                                     "that every variant has; ",
                                     kStructOptions));
  }
  return {};
}

// `rename(...)`, `skip(...)`, `expose(...)`, `nested(...)` or `common(...)`,
// or an unknown option.
Status read_list_option(Cursor& c, const TokenTree& option, Str word, Item::Kind kind,
                        ItemOptions& options) {
  if (Status bad = refuse_for_kind(option, word, kind)) return bad;
  if (word == "rename") {
    Result<Cursor> list = list_after(c, option, "`rename(field = new_name, ...)`");
    if (!list) return move(list).error();
    return read_renames(*list, options.rename);
  }
  Vec<TokenTree>* names = word == "skip"     ? &options.skip
                          : word == "expose" ? &options.expose
                          : word == "nested" ? &options.nested
                          : word == "common" ? &options.common
                                             : nullptr;
  if (names == nullptr) {
    const Str help = kind == Item::Kind::Enum ? kEnumOptions : kStructOptions;
    return Error(option.span(), join(kWho, "unknown option `", option.to_string(), "`; ", help));
  }
  Result<Cursor> list = list_after(c, option, join("`", word, "(field, ...)`").view());
  if (!list) return move(list).error();
  return read_names(*list, option, *names);
}

// One option of the type's `#[fields(...)]` at `c`.
Status read_item_option(Cursor& c, Item::Kind kind, ItemOptions& options) {
  Option<TokenTree> option = c.next();
  const Str word = option->is_ident() ? option->text() : Str();
  if (word == "crate") return read_root(c, *option, options);
  if (word == "convert") {
    if (!options.convert) options.convert = option->span();
    return {};
  }
  if (word == "access") {
    Result<Cursor> list = list_after(c, *option, "`access(ref, mut, into)`");
    if (!list) return move(list).error();
    return read_access(*list, *option, options);
  }
  return read_list_option(c, *option, word, kind, options);
}

// One option of a field's `#[fields(...)]` at `c`.
Status read_field_option(Cursor& c, FieldOptions& options) {
  Option<TokenTree> option = c.next();
  const Str word = option->is_ident() ? option->text() : Str();
  if (word == "skip") {
    options.skip = option->span();
  } else if (word == "expose") {
    options.expose = option->span();
  } else if (word == "nested") {
    options.nested = option->span();
  } else if (word == "rename") {
    if (!c.eat_punct('=')) {
      return Error(option->span(),
                   join(kWho, "write the new name as `rename = new_name`; ", kNewName));
    }
    Result<TokenTree> to = read_new_name(c, option->span());
    if (!to) return move(to).error();
    options.rename = move(to).value();
  } else {
    return Error(option->span(),
                 join(kWho, "unknown field option `", option->to_string(), "`; ", kFieldOptions));
  }
  return {};
}

}  // namespace

Status skip_attributes(Cursor& c) {
  return for_each_helper(c, [](const TokenTree&) { return Status(); });
}

Status read_item_options(const TokenStream& attrs, Item::Kind kind, ItemOptions& options) {
  Cursor c(attrs, Span::call_site());
  return for_each_helper(c, [&](const TokenTree& args) -> Status {
    Cursor list(args.stream(), args.span());
    const Str help = kind == Item::Kind::Enum ? kEnumOptions : kStructOptions;
    while (!list.done()) {
      if (Status bad = read_item_option(list, kind, options)) return bad;
      if (Status bad = expect_separator(list, help)) return bad;
    }
    return {};
  });
}

Status read_field_attributes(Cursor& c, FieldOptions& options) {
  return for_each_helper(c, [&](const TokenTree& args) -> Status {
    Cursor list(args.stream(), args.span());
    while (!list.done()) {
      if (Status bad = read_field_option(list, options)) return bad;
      if (Status bad = expect_separator(list, kFieldOptions)) return bad;
    }
    return {};
  });
}

Status read_variant_attributes(Cursor& c) {
  return for_each_helper(c, [](const TokenTree& args) -> Status {
    return Error(args.span(), join(kWho,
                                   "`#[fields(...)]` goes on the enum or on a variant's field, "
                                   "not on a variant"));
  });
}

Result<Text> name_text(const TokenTree& name) {
  if (name.is_ident()) {
    Str text = name.text();
    if (text.starts_with("r#")) text.remove_prefix(2);
    return Text(text);
  }
  Result<Quib> literal = parse_literal(name);
  if (!literal) return move(literal).error();
  return move(literal->text);
}

}  // namespace quib::derive
