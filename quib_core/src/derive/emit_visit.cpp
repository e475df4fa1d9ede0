// A type's visits, as emit_visit.hpp says. For
//
//   struct S<T> { pub a: u8, pub b: T }
//
// the struct's `const _` gets
//
//   impl<T, __QuibV: ?Sized> R::VisitFields<__QuibV> for S<T>
//   where __QuibV: R::FieldVisitor<__QuibKey0, u8> + R::FieldVisitor<__QuibKey1, T>, {
//       #[inline]
//       fn visit_fields(&self, __quib_visitor: &mut __QuibV) {
//           <__QuibV as R::FieldVisitor<__QuibKey0, u8>>::visit(__quib_visitor, &self.a);
//           <__QuibV as R::FieldVisitor<__QuibKey1, T>>::visit(__quib_visitor, &self.b);
//       }
//   }
//
// and the same with `FieldVisitorMut`, `visit_mut` and `&mut self.a`. Every
// call names its trait in full, as a visitor implements it for many keys and
// types, and the body is exactly the calls a user would write, so that the
// optimised code is theirs. The visitor's bound comes before the type's own
// predicates, which may or may not end in `,`.
#include "emit_visit.hpp"

#include "emit.hpp"
#include "emit_enum_writer.hpp"

// The sources are compiled as one unit (build.rs): a namespace of its own.
namespace quib::derive::visit {
namespace {

constexpr Span kSite = Span::call_site();

// The two kinds of visit: which traits and methods, and how a field is lent.
struct Kind {
  Str trait;          // VisitFields
  Str method;         // visit_fields
  Str receiver;       // ( & self ,
  Str visitor_trait;  // FieldVisitor
  Str visit;          // visit
  Str lend;           // &
};

constexpr Kind kShared{"VisitFields", "visit_fields", "( & self ,", "FieldVisitor", "visit", "&"};
constexpr Kind kMut{"VisitFieldsMut", "visit_fields_mut", "( & mut self ,", "FieldVisitorMut",
                    "visit_mut", "& mut"};

// `name` followed by `index` in decimal: `__QuibKey3`, `__quib_3`.
Text numbered(Str name, uint32_t index) {
  char digits[10];
  Text text(name);
  text += enums::decimal(index, digits);
  return text;
}

// One keyed field as the visit names it: its type, and how its key is
// written. A struct's names the alias, at the key's span, as the struct's
// other impls do; an enum's spells the key at the call site, as the enum's
// other impls do.
struct Visited {
  const Field* field;
  Option<Text> alias;
  Option<Quib> key;  // without an alias
  Span at;
};

class VisitWriter {
 public:
  VisitWriter(const Item& item, Output& out) noexcept : w_(item, out), out_(out), item_(item) {}

  // `impl<params, __QuibV: ?Sized> R::Trait<__QuibV> for Name<args>
  //  where __QuibV: bounds, predicates {` up to the method's body. The
  // type's parameters as ImplWriter::params writes them, with the visitor's
  // after them (a lifetime must come first, and this is a type).
  template <class Bounds>
  void head(const Kind& kind, Bounds&& bounds) {
    w_.words("impl <", kSite);
    for (const GenericParam& param : item_.generics.params) {
      if (param.kind == GenericParam::Kind::Const) w_.words("const", kSite);
      out_.copy(param.name);
      if (param.has_colon) {
        w_.words(":", kSite);
        out_.copy(param.bounds);
      }
      w_.words(",", kSite);
    }
    w_.words("__QuibV : ?", kSite);
    w_.root_path("__private", kSite);
    w_.words(":: Sized , >", kSite);
    w_.root_path(kind.trait, kSite);
    w_.words("< __QuibV > for", kSite);
    w_.self_type(kSite);
    w_.words("where __QuibV :", kSite);
    bounds();
    w_.words(",", kSite);
    out_.copy(item_.generics.where_predicates);
    w_.words("{ # [ inline ] fn", kSite);
    w_.words(kind.method, kSite);
    w_.words(kind.receiver, kSite);
    w_.words("__quib_visitor : & mut __QuibV ) {", kSite);
  }

  // `R::FieldVisitor<K, T>`, at `visited.at`.
  void visitor_trait(const Kind& kind, const Visited& visited) {
    const Span at = visited.at;
    w_.root_path(kind.visitor_trait, at);
    w_.words("<", at);
    if (visited.alias) {
      ident_token(out_, *visited.alias, at);
    } else {
      w_.key(*visited.key);
    }
    w_.words(",", at);
    out_.copy(visited.field->type);
    w_.words(">", at);
  }

  // `R::FieldVisitor<K0, T0> + R::FieldVisitor<K1, T1>`.
  void bounds(const Kind& kind, const Vec<Visited>& fields) {
    bool first = true;
    for (const Visited& visited : fields) {
      if (!first) w_.words("+", kSite);
      first = false;
      visitor_trait(kind, visited);
    }
  }

  // `<__QuibV as R::FieldVisitor<K, T>>::visit(__quib_visitor, ` then the
  // value that `value()` writes, then `);`.
  template <class Value>
  void call(const Kind& kind, const Visited& visited, Value&& value) {
    const Span at = visited.at;
    w_.words("< __QuibV as", at);
    visitor_trait(kind, visited);
    w_.words("> ::", at);
    w_.words(kind.visit, at);
    w_.words("(", at);
    // A local: at the call site, as where it is declared, or hygiene parts
    // the two when the derive is written by a `macro_rules!` (`fields!`).
    w_.words("__quib_visitor", kSite);
    w_.words(",", at);
    value();
    w_.words(") ;", at);
  }

  void struct_visit(const Kind& kind) {
    Vec<Visited> fields;
    for (const Field& field : item_.fields) {
      if (field.key) {
        fields.push_back(Visited{&field, numbered("__QuibKey", field.index), {}, field.key->span});
      }
    }
    head(kind, [&] { bounds(kind, fields); });
    for (const Visited& visited : fields) {
      call(kind, visited, [&] {
        w_.words(kind.lend, kSite);
        w_.words("self .", kSite);
        w_.member(*visited.field);
      });
    }
    w_.words("} }", kSite);
  }

  static Visited spelt(const Field& field) {
    return Visited{&field, {}, Quib{Text(field.key->text.view()), kSite}, kSite};
  }

  // Each keyed field of every variant, once per key and type: two variants
  // with one field alike need one bound.
  Vec<Visited> enum_fields() const {
    Vec<Visited> fields;
    for (const Variant& variant : item_.variants) {
      for (const Field& field : variant.fields) {
        if (!field.key) continue;
        bool seen = false;
        for (const Visited& other : fields) {
          seen = seen || (other.field->key->text.view() == field.key->text.view() &&
                          enums::same_tokens(other.field->type, field.type));
        }
        if (!seen) fields.push_back(spelt(field));
      }
    }
    return fields;
  }

  // `..`, its first `.` joined to the second.
  void rest_pattern() {
    out_.punct('.', Spacing::Joint, kSite);
    w_.words(".", kSite);
  }

  // `Self::V { a: __quib_0, 1: __quib_1, .. }`, the keyed fields bound and
  // `..` for the others; `Self::V` for a unit variant.
  void variant_pattern(const Variant& variant) {
    w_.words("Self ::", kSite);
    enums::copy_tree(out_, variant.name);
    if (variant.style == Style::Unit) return;
    w_.words("{", kSite);
    bool rest = false;
    for (const Field& field : variant.fields) {
      if (!field.key) {
        rest = true;
        continue;
      }
      w_.member(field);
      w_.words(":", kSite);
      ident_token(out_, numbered("__quib_", field.index), kSite);
      w_.words(",", kSite);
    }
    if (rest) rest_pattern();
    w_.words("}", kSite);
  }

  // `match self { pattern => { calls } ... }`, or `match *self {}` for an
  // enum without variants (a reference to one is not matched empty).
  template <class Arm>
  void each_variant(Arm&& arm) {
    if (item_.variants.empty()) {
      w_.words("match * self { }", kSite);
      return;
    }
    w_.words("match self {", kSite);
    for (const Variant& variant : item_.variants) {
      variant_pattern(variant);
      out_.punct('=', Spacing::Joint, kSite);
      w_.words(">", kSite);
      arm(variant);
      w_.words(",", kSite);
    }
    w_.words("}", kSite);
  }

  void enum_visit(const Kind& kind) {
    const Vec<Visited> fields = enum_fields();
    head(kind, [&] { bounds(kind, fields); });
    each_variant([&](const Variant& variant) {
      w_.words("{", kSite);
      for (const Field& field : variant.fields) {
        if (!field.key) continue;
        call(kind, spelt(field),
             [&] { ident_token(out_, numbered("__quib_", field.index), kSite); });
      }
      w_.words("}", kSite);
    });
    w_.words("} }", kSite);
  }

  // impl<...> R::VariantName for E<...> where ... {
  //     #[inline] fn variant_name(&self) -> &'static str { match self { Self::A { .. } => "A", ... } }
  // }
  void variant_name() {
    w_.impl_trait("VariantName", kSite);
    w_.for_item(kSite);
    w_.words("{ # [ inline ] fn variant_name ( & self ) -> & 'static", kSite);
    w_.root_path("__private", kSite);
    w_.words(":: str {", kSite);
    if (item_.variants.empty()) {
      w_.words("match * self { }", kSite);
    } else {
      w_.words("match self {", kSite);
      for (const Variant& variant : item_.variants) {
        w_.words("Self ::", kSite);
        enums::copy_tree(out_, variant.name);
        if (variant.style != Style::Unit) {
          w_.words("{", kSite);
          rest_pattern();
          w_.words("}", kSite);
        }
        out_.punct('=', Spacing::Joint, kSite);
        w_.words(">", kSite);
        out_.string(enums::key_text(variant.name.text()), kSite);
        w_.words(",", kSite);
      }
      w_.words("}", kSite);
    }
    w_.words("} }", kSite);
  }

 private:
  ImplWriter w_;
  Output& out_;
  const Item& item_;
};

}  // namespace
}  // namespace quib::derive::visit

namespace quib::derive {

void emit_struct_visits(const Item& item, Output& out) {
  visit::VisitWriter writer(item, out);
  writer.struct_visit(visit::kShared);
  if (item.options.access_mut) writer.struct_visit(visit::kMut);
}

void emit_enum_visits(const Item& item, Output& out) {
  visit::VisitWriter writer(item, out);
  writer.enum_visit(visit::kShared);
  if (item.options.access_mut) writer.enum_visit(visit::kMut);
  writer.variant_name();
}

}  // namespace quib::derive
