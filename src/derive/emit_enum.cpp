#include "emit_enum.hpp"

#include "../text.hpp"
#include "../utils.hpp"
#include "emit.hpp"
#include "read_parts.hpp"

namespace quib::derive {
// The sources are compiled as one unit (build.rs), so this file's helpers get
// a namespace of their own beside the anonymous one.
namespace enums {
namespace {

constexpr Span kHere = Span::call_site();

// A name's text as its key spells it: `r#type` is `type`.
Str key_text(Str name) { return name.starts_with("r#") ? name.substr(2) : name; }

// A field's key text: its name's, or a tuple field's index in decimal, written
// into `digits` (room for ten).
Str field_key(const Field& field, char* digits) {
  if (field.name) return key_text(field.name->text());
  uint32_t n = field.index;
  size_t size = 0;
  char reversed[10];
  do {
    reversed[size++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (size_t i = 0; i < size; ++i) digits[i] = reversed[size - 1 - i];
  return Str(digits, size);
}

// The field of `variant` whose key is `key`, if it has one.
const Field* find_field(const Variant& variant, Str key) {
  char digits[10];
  for (const Field& field : variant.fields) {
    if (field_key(field, digits) == key) return &field;
  }
  return nullptr;
}

// Whether two runs of trees are the same tokens: same kinds, texts, puncts and
// spacing, delimiters and nesting. The records of a run lie in order, each
// group's trees after it, so one pass over both compares the whole trees.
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

Error error_at(Span span, Str a, Str b = {}, Str c = {}, Str d = {}, Str e = {}) {
  return Error(span, join(a, b, c, d, e));
}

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
  void method(Str name, Str receiver, Body&& body);
  void self_variant(const Variant& variant) {
    ident("Self");
    colon2_token(out_, kHere);
    copy_tree(out_, variant.name);
  }
  void any_pattern(const Variant& variant);
  void exact_pattern(const Variant& variant);
  void bind_pattern(const Variant& variant, const Field& field);
  void option_of(Str reference, const Tokens& type);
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

// `root :: Quib < T >`, T the nested tuple of the markers of `text`.
void EnumWriter::key(Str text) { w_.key(Quib{Text(text), kHere}); }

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
void EnumWriter::method(Str name, Str receiver, Body&& body) {
  punct('#');
  group(Delimiter::Bracket, [&] { ident("inline"); });
  ident("fn");
  ident(name);
  group(Delimiter::Parenthesis, [&] {
    for (char ch : receiver) {
      if (ch == '&') punct('&');
    }
    if (receiver.size() > 1 && receiver[receiver.size() - 1] == 't') ident("mut");
    ident("self");
  });
  op('-', '>');
  body();
}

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

// `root::__private::Option<& type>` (`reference` "&", "&mut" or "").
void EnumWriter::option_of(Str reference, const Tokens& type) {
  private_path("Option");
  punct('<');
  if (!reference.empty()) punct('&');
  if (reference.size() > 1) ident("mut");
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
    names_impls();
  });
  punct(';');
}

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
  method("matches_variant", "&", [&] {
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
    Str trait, method, receiver;
    bool wanted;
  };
  const Access kinds[] = {
      {"GetVariantField", "get_variant_field", "&", true},
      {"GetVariantFieldMut", "get_variant_field_mut", "&mut", item_.options.access_mut},
      {"IntoVariantField", "take_variant_field", "", item_.options.access_into},
  };
  for (const Access& kind : kinds) {
    if (!kind.wanted) continue;
    impl(trait(kind.trait));
    method(kind.method, kind.receiver, [&] {
      option_of(kind.receiver, field.type);
      group(Delimiter::Brace, [&] { select_field(variant, field); });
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
    Str trait, method, receiver, via;
    bool wanted;
  };
  const Access kinds[] = {
      {"GetField", "get_field", "&", "common_ref", true},
      {"GetFieldMut", "get_field_mut", "&mut", "common_mut",
       item_.options.access_mut},
      {"IntoField", "take_field", "", "common_move",
       item_.options.access_into},
  };
  for (const Access& kind : kinds) {
    if (!kind.wanted) continue;
    impl(trait(kind.trait));
    method(kind.method, kind.receiver, [&] {
      if (!kind.receiver.empty()) punct('&');
      if (kind.receiver.size() > 1) ident("mut");
      out_.copy(first.type);
      group(Delimiter::Brace, [&] { select_common(key_of, kind.via); });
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

// `#[inline(always)]`, as the conversion's other pieces are: once inlined,
// the slots' flags are constants and their checks go.
void EnumWriter::inline_always() {
  punct('#');
  group(Delimiter::Bracket, [&] {
    ident("inline");
    group(Delimiter::Parenthesis, [&] { ident("always"); });
  });
}

// `__quib_0`, `__quib_1`, ...: the common field at `index` bound by value.
void EnumWriter::part_binding(size_t index) {
  char name[17] = {'_', '_', 'q', 'u', 'i', 'b', '_'};
  char digits[10];
  Field numbered;
  numbered.index = static_cast<uint32_t>(index);
  const Str text = field_key(numbered, digits);
  for (size_t i = 0; i < text.size(); ++i) name[7 + i] = text[i];
  ident(Str(name, 7 + text.size()));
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
