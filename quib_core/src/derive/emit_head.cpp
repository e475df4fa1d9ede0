/*
 * Writes the pieces that the derive's impls are built from, as tokens appended to one output.
 * Callers put an impl together in source order: the head up to the trait's name, any arguments of
 * the trait, the `for` part with its where clause, then the body. Fixed text goes through a small
 * splitter of spaced words, while types, bounds and names are copied from the item's own tokens.
 */
#include "../lib.hpp"
#include "emit.hpp"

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

void ImplWriter::words(Str spec, Span span) {
  while (!spec.empty()) {
    size_t end = spec.find(' ');
    if (end == Str::npos) end = spec.size();
    const Str word = spec.substr(0, end);
    spec.remove_prefix(end < spec.size() ? end + 1 : end);
    // Exactly one space separates words, since `front` needs a word that is not empty.
    const char first = word.front();
    const bool open = first == '(' || first == '{' || first == '[';
    if (word.size() == 1 && open) {
      // A group may stay open when the call returns: `{ type Type =` opens one that a later `; }`
      // closes, with the field's type copied in between.
      out_.open(first == '('   ? Delimiter::Parenthesis
                : first == '{' ? Delimiter::Brace
                               : Delimiter::Bracket,
                span);
    } else if (word.size() == 1 && (first == ')' || first == '}' || first == ']')) {
      out_.close();
    } else if (word == "::") {
      colon2_token(out_, span);
    } else if (word == "->") {
      out_.punct('-', Spacing::Joint, span);
      punct_token(out_, '>', span);
    } else if (first == '\'' && word.size() > 1) {
      out_.punct('\'', Spacing::Joint, span);
      ident_token(out_, word.substr(1), span);
    } else if (word.size() == 1 && !(first == '_' || (first >= 'a' && first <= 'z') ||
                                     (first >= 'A' && first <= 'Z'))) {
      punct_token(out_, static_cast<unsigned char>(first), span);
    } else {
      // A longer word that no case above takes becomes an identifier, so `::` and `->` are the
      // only operators of several characters a spec can hold.
      ident_token(out_, word, span);
    }
  }
}

void ImplWriter::root_path(Str name, Span span) {
  prefix_.write(out_);
  colon2_token(out_, span);
  ident_token(out_, name, span);
}

void ImplWriter::key(const Quib& key) { output_quib(prefix_, key, out_); }

void ImplWriter::params(Span span) {
  // Declares the parameters, as in `<'a, T: Clone, const N: usize,>`; `self_type` then uses them
  // by name alone, `S<'a, T, N,>`. For a const parameter, `bounds` holds its type.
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

void ImplWriter::impl_trait(Str trait, Span span, bool is_unsafe) {
  // At the call site, as the rest of an unsafe impl's unsafe code is
  // (emit_struct.cpp's `place`).
  if (is_unsafe) ident_token(out_, "unsafe", Span::call_site());
  ident_token(out_, "impl", span);
  params(span);
  // Stops after the trait's name, so that the caller can add `< key >` before `for_item`.
  root_path(trait, span);
}

void ImplWriter::for_item(Span span) {
  ident_token(out_, "for", span);
  self_type(span);
  where_clause();
}

void ImplWriter::doc_hidden(Span span) { words("# [ doc ( hidden ) ]", span); }

void ImplWriter::inline_attribute(Span span) { words("# [ inline ]", span); }

void ImplWriter::member(const Field& field) {
  if (field.name) {
    const TokenTree& name = *field.name;
    out_.copy(TokenStream(name.input(), name.index(), name.index() + 1));
  } else {
    // A tuple field goes by its index, giving `self . 0` or the pattern `0 : _`.
    out_.integer(field.index, field.span);
  }
}

}  // namespace quib::derive
