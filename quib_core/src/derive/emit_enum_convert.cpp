// With `convert`, an enum is a source of `from_fields` through its common
// fields.
#include "emit_enum_writer.hpp"

namespace quib::derive::enums {

// `#[inline(always)]`, as the conversion's other pieces are: once inlined,
// the slots' flags are constants and their checks go.
void EnumWriter::inline_always() {
  punct('#');
  group(Delimiter::Bracket, [&] {
    ident("inline");
    group(Delimiter::Parenthesis, [&] { ident("always"); });
  });
}

// `<Self as R::__private::ConvertCannotTakeApartATypeWithDrop>::taken_apart();`:
// for an enum with `Drop`, whose impl of that trait conflicts with quib's,
// it stops the checking of the moves after it, so that the conflict is the
// one error.
void EnumWriter::no_drop_call() {
  punct('<');
  ident("Self");
  ident("as");
  private_path("ConvertCannotTakeApartATypeWithDrop");
  punct('>');
  colon2_token(out_, kHere);
  ident("taken_apart");
  group(Delimiter::Parenthesis, [] {});
  punct(';');
}

// `__quib_0`, `__quib_1`, ...: the common field at `index` bound by value.
void EnumWriter::part_binding(size_t index) {
  char name[17] = {'_', '_', 'q', 'u', 'i', 'b', '_'};
  const Str digits = decimal(static_cast<uint32_t>(index), name + 7);
  ident(Str(name, 7 + digits.size()));
}

// `Self::V { id: __quib_0, name: __quib_1, .. }`: the common fields of
// `variant`, bound by value in the order of `common(...)`.
void EnumWriter::parts_pattern(const Variant& variant) {
  const Vec<TokenTree>& commons = item_.options.common;
  self_variant(variant);
  group(Delimiter::Brace, [&] {
    for (size_t i = 0; i < commons.size(); ++i) {
      const Field& field = *find_field(variant, key_text(commons[i].text()));
      if (field.name) {
        copy_tree(out_, *field.name);
      } else {
        out_.integer(field.index, kHere);
      }
      punct(':');
      part_binding(i);
      punct(',');
    }
    if (variant.fields.size() > commons.size()) op('.', '.');
  });
}

// Whether every common field of `variant` is written as the first variant's.
bool EnumWriter::like_first(const Variant& variant) const {
  for (const TokenTree& common : item_.options.common) {
    const Str key = key_text(common.text());
    if (!same_tokens(find_field(variant, key)->type, find_field(item_.variants[0], key)->type)) {
      return false;
    }
  }
  return true;
}

// `(FieldSlot::new(__quib_0), ...)`, each value through `CommonType` where
// `variant` writes its type otherwise than the first variant.
void EnumWriter::parts_value(const Variant& variant) {
  const Vec<TokenTree>& commons = item_.options.common;
  group(Delimiter::Parenthesis, [&] {
    for (size_t i = 0; i < commons.size(); ++i) {
      const Str key = key_text(commons[i].text());
      const Field& first = *find_field(item_.variants[0], key);
      const Field& field = *find_field(variant, key);
      private_path("FieldSlot");
      colon2_token(out_, kHere);
      ident("new");
      group(Delimiter::Parenthesis, [&] {
        if (same_tokens(field.type, first.type)) {
          part_binding(i);
        } else {
          common_type(first, variant, field, "common_move", [&] { part_binding(i); });
        }
      });
      punct(',');
    }
  });
}

// With `convert`, the enum as a source of `from_fields` through its common
// fields: `IntoParts` moves them into a tuple of slots by one `match` on the
// value (the compiler drops the rest of the variant, and refuses a type with
// `Drop`), and `TakeField` takes each out of its slot.
void EnumWriter::convert_impls() {
  const Vec<TokenTree>& commons = item_.options.common;
  auto common_type_of = [&](size_t i) -> const Tokens& {
    return find_field(item_.variants[0], key_text(commons[i].text()))->type;
  };
  // At the `convert` option: for an enum with `Drop`, which cannot be taken
  // apart, this impl conflicts with quib's for every type with `Drop`, and
  // the call in `into_parts` stops the checking of the moves there.
  const Span at = *item_.options.convert;
  w_.words("impl", at);
  w_.params(at);
  w_.root_path("__private", at);
  w_.words(":: ConvertCannotTakeApartATypeWithDrop", at);
  w_.for_item(at);
  w_.words("{ }", at);
  impl([&] { private_path("IntoParts"); });
  ident("type");
  ident("Parts");
  punct('=');
  group(Delimiter::Parenthesis, [&] {
    for (size_t i = 0; i < commons.size(); ++i) {
      private_path("FieldSlot");
      punct('<');
      out_.copy(common_type_of(i));
      punct('>');
      punct(',');
    }
  });
  punct(';');
  inline_always();
  ident("fn");
  ident("into_parts");
  group(Delimiter::Parenthesis, [&] { ident("self"); });
  op('-', '>');
  ident("Self");
  colon2_token(out_, kHere);
  ident("Parts");
  group(Delimiter::Brace, [&] {
    no_drop_call();
    // No common field: the parts are `()`, and `self` is dropped whole.
    if (commons.empty()) return;
    if (item_.variants.size() == 1) {
      ident("let");
      parts_pattern(item_.variants[0]);
      punct('=');
      ident("self");
      punct(';');
      parts_value(item_.variants[0]);
      return;
    }
    ident("match");
    ident("self");
    group(Delimiter::Brace, [&] {
      bool alternative = false;
      for (const Variant& variant : item_.variants) {
        if (!like_first(variant)) continue;
        if (alternative) punct('|');
        parts_pattern(variant);
        alternative = true;
      }
      op('=', '>');
      parts_value(item_.variants[0]);
      punct(',');
      for (const Variant& variant : item_.variants) {
        if (like_first(variant)) continue;
        parts_pattern(variant);
        op('=', '>');
        parts_value(variant);
        punct(',');
      }
    });
  });
  out_.close();
  for (size_t i = 0; i < commons.size(); ++i) {
    impl([&] {
      private_path("TakeField");
      punct('<');
      key(key_text(commons[i].text()));
      punct(',');
      out_.copy(common_type_of(i));
      punct('>');
    });
    inline_always();
    ident("fn");
    ident("take_field");
    group(Delimiter::Parenthesis, [&] {
      ident("parts");
      punct(':');
      punct('&');
      ident("mut");
      ident("Self");
      colon2_token(out_, kHere);
      ident("Parts");
    });
    op('-', '>');
    out_.copy(common_type_of(i));
    group(Delimiter::Brace, [&] {
      ident("parts");
      punct('.');
      out_.integer(static_cast<uint32_t>(i), kHere);
      punct('.');
      ident("take");
      group(Delimiter::Parenthesis, [] {});
    });
    out_.close();
  }
}

}  // namespace quib::derive::enums
