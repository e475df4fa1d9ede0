// An enum's access impls: `Variant` for each variant, the variant-field
// traits for each field of a variant, and the plain field traits for each
// common field.
#include "emit_enum_writer.hpp"

namespace quib::derive::enums {

void EnumWriter::variant_impls(const Variant& variant, bool first) {
  const Str name = key_text(variant.name.text());
  impl([&] {
    path("Variant");
    punct('<');
    key(name);
    punct('>');
  });
  matches_variant(variant, first);
  out_.close();
  char digits[10];
  for (const Field& field : variant.fields) field_impls(variant, field, field_key(field, digits));
}

// The first variant's test is the enum's one exhaustive pattern; the others'
// are `matches!`.
void EnumWriter::matches_variant(const Variant& variant, bool first) {
  method("matches_variant", Receiver::Ref, [&] {
    private_path("bool");
    group(Delimiter::Brace, [&] {
      if (!first) {
        private_path("matches");
        punct('!');
        group(Delimiter::Parenthesis, [&] {
          ident("self");
          punct(',');
          any_pattern(variant);
        });
        return;
      }
      ident("match");
      ident("self");
      group(Delimiter::Brace, [&] {
        exact_pattern(variant);
        op('=', '>');
        ident("true");
        punct(',');
        if (item_.variants.size() == 1) return;
        bool rest_first = true;
        for (const Variant& other : item_.variants) {
          if (&other == &variant) continue;
          if (!rest_first) punct('|');
          exact_pattern(other);
          rest_first = false;
        }
        op('=', '>');
        ident("false");
        punct(',');
      });
    });
  });
}

void EnumWriter::field_impls(const Variant& variant, const Field& field, Str field_key) {
  const Str variant_key = key_text(variant.name.text());
  auto trait = [&](Str name) {
    return [&, name] {
      path(name);
      punct('<');
      key(variant_key);
      punct(',');
      key(field_key);
      punct('>');
    };
  };
  impl(trait("VariantField"));
  ident("type");
  ident("Type");
  punct('=');
  out_.copy(field.type);
  punct(';');
  out_.close();
  struct Access {
    Str trait, method;
    Receiver receiver;
    bool wanted;
  };
  const Access kinds[] = {
      {"GetVariantField", "get_variant_field", Receiver::Ref, true},
      {"GetVariantFieldMut", "get_variant_field_mut", Receiver::Mut, item_.options.access_mut},
      {"IntoVariantField", "take_variant_field", Receiver::Value, item_.options.access_into},
  };
  for (const Access& kind : kinds) {
    if (!kind.wanted) continue;
    impl(trait(kind.trait));
    method(kind.method, kind.receiver, [&] {
      option_of(kind.receiver, field.type);
      group(Delimiter::Brace, [&] {
        // As for a common field below.
        if (kind.receiver == Receiver::Value && item_.options.convert) no_drop_call();
        select_field(variant, field);
      });
    });
    out_.close();
  }
}

// `Some(the field)` if `self` is the variant, else `None`: a `let` when the
// enum has no other variant, the other variant by name when there is one, a
// `_` when there are more.
void EnumWriter::select_field(const Variant& variant, const Field& field) {
  const size_t count = item_.variants.size();
  if (count == 1) {
    ident("let");
    bind_pattern(variant, field);
    punct('=');
    ident("self");
    punct(';');
    option_value("Some");
    return;
  }
  ident("match");
  ident("self");
  group(Delimiter::Brace, [&] {
    bind_pattern(variant, field);
    op('=', '>');
    option_value("Some");
    punct(',');
    if (count == 2) {
      any_pattern(&item_.variants[0] == &variant ? item_.variants[1] : item_.variants[0]);
    } else {
      ident("_");
    }
    op('=', '>');
    option_value("None");
    punct(',');
  });
}

void EnumWriter::common_impls(const TokenTree& common) {
  const Str key_of = key_text(common.text());
  const Field& first = *find_field(item_.variants[0], key_of);
  auto trait = [&](Str name) {
    return [&, name] {
      path(name);
      punct('<');
      key(key_of);
      punct('>');
    };
  };
  impl(trait("Field"));
  ident("type");
  ident("Type");
  punct('=');
  out_.copy(first.type);
  punct(';');
  out_.close();
  struct Access {
    Str trait, method;
    Receiver receiver;
    Str via;
    bool wanted;
  };
  const Access kinds[] = {
      {"GetField", "get_field", Receiver::Ref, "common_ref", true},
      {"GetFieldMut", "get_field_mut", Receiver::Mut, "common_mut",
       item_.options.access_mut},
      {"IntoField", "take_field", Receiver::Value, "common_move",
       item_.options.access_into},
  };
  for (const Access& kind : kinds) {
    if (!kind.wanted) continue;
    impl(trait(kind.trait));
    method(kind.method, kind.receiver, [&] {
      reference(kind.receiver);
      out_.copy(first.type);
      group(Delimiter::Brace, [&] {
        // With `convert`, a type with `Drop` is refused once, at that
        // option (emit_enum_convert); this call stops the checking of the
        // move here too.
        if (kind.receiver == Receiver::Value && item_.options.convert) no_drop_call();
        select_common(key_of, kind.via);
      });
    });
    out_.close();
  }
}

// The field, from whichever variant `self` is: one alternative for every
// variant whose type is written as the first variant's, and an arm through
// `CommonType` for each other one, so that two different types are reported
// at the variant's type, in words.
void EnumWriter::select_common(Str key, Str via) {
  const Variant& first_variant = item_.variants[0];
  const Field& first = *find_field(first_variant, key);
  if (item_.variants.size() == 1) {
    ident("let");
    bind_pattern(first_variant, first);
    punct('=');
    ident("self");
    punct(';');
    ident("__quib_value");
    return;
  }
  ident("match");
  ident("self");
  group(Delimiter::Brace, [&] {
    bool alternative = false;
    for (const Variant& variant : item_.variants) {
      const Field& field = *find_field(variant, key);
      if (!same_tokens(field.type, first.type)) continue;
      if (alternative) punct('|');
      bind_pattern(variant, field);
      alternative = true;
    }
    op('=', '>');
    ident("__quib_value");
    punct(',');
    for (const Variant& variant : item_.variants) {
      const Field& field = *find_field(variant, key);
      if (same_tokens(field.type, first.type)) continue;
      bind_pattern(variant, field);
      op('=', '>');
      common_type(first, variant, field, via, [&] { ident("__quib_value"); });
      punct(',');
    }
  });
}

}  // namespace quib::derive::enums
