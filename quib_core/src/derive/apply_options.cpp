#include "read_parts.hpp"
#include "../utils.hpp"

// The type's `skip(...)`, `expose(...)`, `rename(...)` and `nested(...)` name
// fields; here each name is matched to its field once, as the compiler
// matches names (`a` and `r#a` are one field), and the field carries the
// option from then on.
// Then every field gets its key, or none.
namespace quib::derive {
namespace {

// `12` as text.
Text decimal(uint32_t value) {
  Text text;
  append_decimal(text, value);
  return text;
}

// Whether `name`, from an option, names `field`: an ident a named field
// (either spelling, raw or not), an integer a tuple field's index.
bool names_field(const TokenTree& name, Str name_text, const Field& field) {
  if (field.name) {
    if (!name.is_ident()) return false;
    Str own = field.name->text();
    if (own.starts_with("r#")) own.remove_prefix(2);
    return own == name_text;
  }
  return name.is_literal() && decimal(field.index).view() == name_text;
}

// The field that `name` in the option `option` names.
Result<Field*> find_field(Item& item, const TokenTree& name, Str option) {
  Result<Text> text = name_text(name);
  if (!text) return move(text).error();
  for (Field& field : item.fields) {
    if (names_field(name, *text, field)) return &field;
  }
  return Error(
      name.span(),
      join(
          kWho, "`", name.to_string(),
          join("` in `", option, "(...)` is not a field of `", item.name.to_string(), "`").view()));
}

// The key of `field`, for a field that gets impls.
Result<Quib> key_of(const Field& field) {
  if (field.options.rename) {
    Result<Text> text = name_text(*field.options.rename);
    if (!text) return move(text).error();
    return Quib{move(*text), field.options.rename->span()};
  }
  if (field.name) {
    Result<Text> text = name_text(*field.name);
    if (!text) return move(text).error();
    return Quib{move(*text), field.span};
  }
  return Quib{decimal(field.index), field.span};
}

// Gives each field of `fields` its key: every field when `all_public` (a
// variant's), else those declared exactly `pub` or exposed; never a skipped one.
Status give_keys(Vec<Field>& fields, bool all_public) {
  for (Field& field : fields) {
    const bool shown =
        all_public || field.vis.kind == Visibility::Kind::Pub || field.options.expose;
    if (!shown || field.options.skip) continue;
    Result<Quib> key = key_of(field);
    if (!key) return move(key).error();
    field.key = move(key).value();
  }
  return {};
}

// Two fields with one key would be two impls of each trait for it: refused
// here in words (the compiler would refuse them too, as conflicting impls).
Status check_distinct(const Vec<Field>& fields) {
  for (size_t i = 1; i < fields.size(); ++i) {
    if (!fields[i].key) continue;
    const Str key = fields[i].key->text.view();
    for (size_t j = 0; j < i; ++j) {
      if (fields[j].key && fields[j].key->text.view() == key) {
        return Error(fields[i].key->span,
                     join(kWho, "two fields are keyed `", key,
                          "`; a key names one field: rename or skip one of them"));
      }
    }
  }
  return {};
}

// `nested` says how a conversion builds the field: without `convert` there
// is none.
Status check_nested(const Item& item) {
  if (item.options.convert) return {};
  for (const Field& field : item.fields) {
    if (field.options.nested) {
      return Error(*field.options.nested,
                   join(kWho,
                        "`nested` builds the field in a conversion, which the type "
                        "asks for with `convert`: `#[fields(convert)]` on the struct"));
    }
  }
  return {};
}

}  // namespace

Status apply_options(Item& item) {
  ItemOptions& options = item.options;
  for (const TokenTree& name : options.skip) {
    Result<Field*> field = find_field(item, name, "skip");
    if (!field) return move(field).error();
    if (!(*field)->options.skip) (*field)->options.skip = name.span();
  }
  for (const TokenTree& name : options.expose) {
    Result<Field*> field = find_field(item, name, "expose");
    if (!field) return move(field).error();
    if (!(*field)->options.expose) (*field)->options.expose = name.span();
  }
  for (const TokenTree& name : options.nested) {
    Result<Field*> field = find_field(item, name, "nested");
    if (!field) return move(field).error();
    if (!(*field)->options.nested) (*field)->options.nested = name.span();
  }
  for (const ItemOptions::Rename& rename : options.rename) {
    Result<Field*> field = find_field(item, rename.from, "rename");
    if (!field) return move(field).error();
    if ((*field)->options.rename) {
      return Error(rename.from.span(),
                   join(kWho, "`", rename.from.to_string(), "` is renamed twice"));
    }
    (*field)->options.rename = rename.to;
  }
  if (item.kind == Item::Kind::Enum) {
    for (Variant& variant : item.variants) {
      if (Status bad = give_keys(variant.fields, true)) return bad;
    }
    return {};
  }
  if (Status bad = give_keys(item.fields, false)) return bad;
  if (Status bad = check_nested(item)) return bad;
  return check_distinct(item.fields);
}

}  // namespace quib::derive
