// An enum's output: its frame, the patterns every impl matches with, and its
// lists of names; then `check_enum` and `emit_enum`.
#include "emit_enum.hpp"

#include "emit_enum_writer.hpp"
#include "emit_visit.hpp"
#include "read_parts.hpp"

namespace quib::derive {
namespace enums {

Str key_text(Str name) { return name.starts_with("r#") ? name.substr(2) : name; }

Str decimal(uint32_t n, char* digits) {
  size_t size = 0;
  char reversed[10];
  do {
    reversed[size++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (size_t i = 0; i < size; ++i) digits[i] = reversed[size - 1 - i];
  return Str(digits, size);
}

Str field_key(const Field& field, char* digits) {
  return field.name ? key_text(field.name->text()) : decimal(field.index, digits);
}

const Field* find_field(const Variant& variant, Str key) {
  char digits[10];
  for (const Field& field : variant.fields) {
    if (field_key(field, digits) == key) return &field;
  }
  return nullptr;
}

// The records of a run lie in order, each group's trees after it, so one pass
// over both runs compares the whole trees.
bool same_tokens(const Tokens& a, const Tokens& b) {
  if (a.end() - a.first() != b.end() - b.first()) return false;
  for (uint32_t i = 0; i < a.end() - a.first(); ++i) {
    const TokenTree x(a.input(), a.first() + i);
    const TokenTree y(b.input(), b.first() + i);
    if (x.kind() != y.kind()) return false;
    switch (x.kind()) {
      case TreeKind::Group:
        if (x.delimiter() != y.delimiter() ||
            x.stream().end() - x.index() != y.stream().end() - y.index()) {
          return false;
        }
        break;
      case TreeKind::Punct:
        if (x.as_char() != y.as_char() || x.spacing() != y.spacing()) return false;
        break;
      default:
        if (x.text() != y.text()) return false;
    }
  }
  return true;
}

void copy_tree(Output& out, const TokenTree& tree) {
  out.copy(TokenStream(tree.input(), tree.index(), tree.index() + 1));
}

// `root :: Quib < T >`, T the nested tuple of the markers of `text`.
void EnumWriter::key(Str text) { w_.key(Quib{Text(text), kHere}); }


// `Self::V { .. }`, `Self::V(..)`, `Self::V`: the variant, whatever it holds.
void EnumWriter::any_pattern(const Variant& variant) {
  self_variant(variant);
  if (variant.style == Style::Named) {
    group(Delimiter::Brace, [&] {
      op('.', '.');
    });
  } else if (variant.style == Style::Tuple) {
    group(Delimiter::Parenthesis, [&] {
      op('.', '.');
    });
  }
}

// `Self::V { a: _, b: _ }`, `Self::V(_, _)`, `Self::V`: every field named,
// no `..`.
void EnumWriter::exact_pattern(const Variant& variant) {
  self_variant(variant);
  if (variant.style == Style::Unit) return;
  const bool named = variant.style == Style::Named;
  group(named ? Delimiter::Brace : Delimiter::Parenthesis, [&] {
    for (const Field& field : variant.fields) {
      if (named) {
        copy_tree(out_, *field.name);
        punct(':');
      }
      ident("_");
      punct(',');
    }
  });
}

// `Self::V { a: __quib_value, .. }`, `Self::V { 1: __quib_value, .. }`: the
// field bound, by the mode of the scrutinee; `..` when the variant has others.
void EnumWriter::bind_pattern(const Variant& variant, const Field& field) {
  self_variant(variant);
  group(Delimiter::Brace, [&] {
    if (field.name) {
      copy_tree(out_, *field.name);
    } else {
      out_.integer(field.index, kHere);
    }
    punct(':');
    ident("__quib_value");
    if (variant.fields.size() > 1) {
      punct(',');
      op('.', '.');
    }
  });
}

// `&`, `&mut` or nothing, as `receiver` borrows.
void EnumWriter::reference(Receiver receiver) {
  if (receiver == Receiver::Value) return;
  punct('&');
  if (receiver == Receiver::Mut) ident("mut");
}

// `root::__private::Option<& type>`, the reference as `receiver` borrows.
void EnumWriter::option_of(Receiver receiver, const Tokens& type) {
  private_path("Option");
  punct('<');
  reference(receiver);
  out_.copy(type);
  punct('>');
}

// `root::__private::Option::Some(__quib_value)` or `...::None`.
void EnumWriter::option_value(Str which) {
  private_path("Option");
  colon2_token(out_, kHere);
  ident(which);
  if (which == "Some") group(Delimiter::Parenthesis, [&] { ident("__quib_value"); });
}

void EnumWriter::write() {
  ident("const");
  ident("_");
  punct(':');
  group(Delimiter::Parenthesis, [] {});
  punct('=');
  group(Delimiter::Brace, [&] {
    names_module();
    impl([&] { path("Fields"); });
    out_.close();
    bool first = true;
    for (const Variant& variant : item_.variants) {
      variant_impls(variant, first);
      first = false;
    }
    for (const TokenTree& common : item_.options.common) common_impls(common);
    if (item_.options.convert) convert_impls();
    emit_enum_visits(item_, out_);
    names_impls();
  });
  punct(';');
}

// `mod __quib_names { pub struct id; pub struct Click; ... }`: unit structs
// named after each common field and the variants whose type for it is
// written otherwise than the first variant's, for `CommonType`'s message (a
// tuple variant's field goes by its index). Nothing when there is no such
// variant.
void EnumWriter::names_module() {
  Vec<Str> written;  // the input's own texts, so that no name is declared twice
  auto declare = [&](const TokenTree& tree) {
    const Str name = key_text(tree.text());
    for (const Str seen : written) {
      if (seen == name) return;
    }
    written.push_back(name);
    ident("pub");
    ident("struct");
    copy_tree(out_, tree);
    punct(';');
  };
  bool open = false;
  for (const TokenTree& common : item_.options.common) {
    const Str key = key_text(common.text());
    const Variant& first_variant = item_.variants[0];
    const Field& first = *find_field(first_variant, key);
    bool field_declared = false;
    for (const Variant& variant : item_.variants) {
      if (same_tokens(find_field(variant, key)->type, first.type)) continue;
      if (!open) {
        ident("mod");
        ident("__quib_names");
        out_.open(Delimiter::Brace, kHere);
        punct('#');
        punct('!');
        group(Delimiter::Bracket, [&] {
          ident("allow");
          group(Delimiter::Parenthesis, [&] {
            ident("dead_code");
            punct(',');
            ident("non_camel_case_types");
          });
        });
        open = true;
      }
      if (!field_declared && first.name) declare(*first.name);
      field_declared = true;
      declare(first_variant.name);
      declare(variant.name);
    }
  }
  if (open) out_.close();
}

// `FieldNames`, the common fields' keys, and `VariantNames`.
void EnumWriter::names_impls() {
  auto list = [&](Str trait, Str constant, auto&& each) {
    impl([&] { path(trait); });
    ident("const");
    ident(constant);
    punct(':');
    punct('&');
    out_.punct('\'', Spacing::Joint, kHere);
    ident("static");
    group(Delimiter::Bracket, [&] {
      punct('&');
      out_.punct('\'', Spacing::Joint, kHere);
      ident("static");
      private_path("str");
    });
    punct('=');
    punct('&');
    group(Delimiter::Bracket, [&] { each(); });
    punct(';');
    out_.close();
  };
  list("FieldNames", "NAMES", [&] {
    for (const TokenTree& common : item_.options.common) {
      out_.string(key_text(common.text()), kHere);
      punct(',');
    }
  });
  list("VariantNames", "VARIANTS", [&] {
    for (const Variant& variant : item_.variants) {
      out_.string(key_text(variant.name.text()), kHere);
      punct(',');
    }
  });
}

namespace {

Error error_at(Span span, Str a, Str b = {}, Str c = {}, Str d = {}, Str e = {}) {
  return Error(span, join(a, b, c, d, e));
}

}  // namespace
}  // namespace enums

Option<Error> check_enum(const Item& item) {
  using enums::error_at;
  using enums::find_field;
  using enums::key_text;
  const ItemOptions& options = item.options;
  for (size_t i = 0; i < options.common.size(); ++i) {
    const TokenTree& common = options.common[i];
    const Str key = key_text(common.text());
    for (size_t j = 0; j < i; ++j) {
      if (key_text(options.common[j].text()) == key) {
        return error_at(common.span(), kWho, "`", key, "` is named twice in `common(...)`");
      }
    }
    if (item.variants.empty()) {
      return error_at(common.span(), kWho,
                      "an enum without variants has no common fields: leave out `common(...)`");
    }
    for (const Variant& variant : item.variants) {
      if (find_field(variant, key) != nullptr) continue;
      const Str name = key_text(variant.name.text());
      Text message = join(kWho, "the variant `", name, "` has no field `", key);
      message.append(join("`, which `common(...)` names: a common field is a field of every ",
                          "variant (by index in a tuple variant); add `", key, "` to `", name)
                         .view());
      message.append("`, or leave it out of `common(...)`");
      return Error(variant.name.span(), move(message));
    }
  }
  return {};
}

void emit_enum(const Item& item, Output& out) {
  enums::EnumWriter(item, out).write();
}

}  // namespace quib::derive
