/*
 * Writes the token pieces that a derive's impls share: generic header, self type, where clause,
 * attributes and field names. Calls append to one output, so their order is the order of the
 * generated Rust. For an impl, `impl_trait` comes first, then any trait arguments from the caller,
 * then `for_item`, then the braced body.
 */
#include "emit.hpp"

#include "../lib.hpp"

namespace quib::derive {
namespace {

// Where `quib` is named when the item gives no `crate = path`.
PathPrefix prefix_of(const Item& item) {
  if (item.options.root) return PathPrefix(*item.options.root);
  return PathPrefix::crate("quib", Span::call_site());
}

}  // namespace

ImplWriter::ImplWriter(const Item& item, Output& out) noexcept
    : item_(item), out_(out), prefix_(prefix_of(item)) {}

void ImplWriter::root_path(Str name, Span span) {
  prefix_.write(out_);
  colon2_token(out_, span);
  ident_token(out_, name, span);
}

void ImplWriter::key(const Quib& key) { output_quib(prefix_, key, out_); }

// No parameters means no tokens, not even `<>`. Otherwise a comma follows each one, the last
// included, which Rust accepts: `<const N: usize, T: Copy,>`.
void ImplWriter::params(Span span) {
  const Vec<GenericParam>& params = item_.generics.params;
  if (params.empty()) return;
  punct_token(out_, '<', span);
  for (const GenericParam& param : params) {
    if (param.kind == GenericParam::Kind::Const) ident_token(out_, "const", span);
    out_.copy(param.name);
    if (param.has_colon) {
      punct_token(out_, ':', span);
      out_.copy(param.bounds);
    }
    punct_token(out_, ',', span);
  }
  punct_token(out_, '>', span);
}

// Names alone, as bounds and `const` belong to the declaration: the same item gives `S<N, T,>`.
void ImplWriter::self_type(Span span) {
  out_.copy(TokenStream(item_.name.input(), item_.name.index(), item_.name.index() + 1));
  const Vec<GenericParam>& params = item_.generics.params;
  if (params.empty()) return;
  punct_token(out_, '<', span);
  for (const GenericParam& param : params) {
    out_.copy(param.name);
    punct_token(out_, ',', span);
  }
  punct_token(out_, '>', span);
}

void ImplWriter::where_clause() {
  if (!item_.generics.has_where) return;
  ident_token(out_, "where", Span::call_site());
  out_.copy(item_.generics.where_predicates);
}

// Stops after the trait's path so the caller can add `<__QuibKey3>` before `for_item`.
void ImplWriter::impl_trait(Str trait, Span span, bool is_unsafe) {
  if (is_unsafe) ident_token(out_, "unsafe", span);
  ident_token(out_, "impl", span);
  params(span);
  root_path(trait, span);
}

void ImplWriter::for_item(Span span) {
  ident_token(out_, "for", span);
  self_type(span);
  where_clause();
}

void ImplWriter::doc_hidden(Span span) {
  attribute("doc", span, [&](Output& out) {
    paren(out, span, [&](Output& inner) { ident_token(inner, "hidden", span); });
  });
}

void ImplWriter::inline_attribute(Span span) {
  attribute("inline", span, [](Output&) {});
}

// An unnamed field becomes its index, valid both in `self.0` and in the pattern `S { 0: _ }`.
void ImplWriter::member(const Field& field) {
  if (field.name) {
    const TokenTree& name = *field.name;
    out_.copy(TokenStream(name.input(), name.index(), name.index() + 1));
  } else {
    out_.integer(field.index, field.span);
  }
}

}  // namespace quib::derive
