#include "read_parts.hpp"

namespace quib::derive {
namespace {

// Counts `<` and `>` outside groups while a run is read: the `>` of `->`
// (a `-` Joint before it) closes nothing, and neither does a `>` with no
// `<` open.
class AngleDepth {
 public:
  enum class Stop : uint8_t { No, At, Close };

  // Whether `tree` is a punct `stop` outside every `<...>` (At), or a `>`
  // that closes a `<` opened before the run (Close); counts it otherwise.
  Stop step(const TokenTree& tree, char32_t stop) noexcept {
    if (!tree.is_punct()) {
      after_joint_minus_ = false;
      return Stop::No;
    }
    const char32_t ch = tree.as_char();
    const bool arrow = after_joint_minus_;
    after_joint_minus_ = ch == '-' && tree.spacing() == Spacing::Joint;
    if (ch == stop && depth_ == 0) return Stop::At;
    if (ch == '<') {
      ++depth_;
    } else if (ch == '>' && !arrow) {
      if (depth_ == 0) return Stop::Close;
      --depth_;
    }
    return Stop::No;
  }

 private:
  uint32_t depth_ = 0;
  bool after_joint_minus_ = false;
};

// The trees up to a top-level `stop` (left unread) or the end.
TokenStream read_until(Cursor& c, char32_t stop) {
  const uint32_t first = c.position();
  AngleDepth angles;
  // A `>` with no `<` open is part of the run: the run ends only at `stop`.
  while (Option<TokenTree> tree = c.peek()) {
    if (angles.step(*tree, stop) == AngleDepth::Stop::At) break;
    c.next();
  }
  return c.since(first);
}

constexpr Str kExpectedParam = "expected a generic parameter: a lifetime, a type or `const N: Type`";

Error bad_param(Span span) { return Error(span, join(kWho, kExpectedParam)); }

// One parameter from the trees `run` between two commas.
Result<GenericParam> read_param(const TokenStream& run, Span span) {
  Cursor c(run, span);
  // `#[...]` on a parameter is not repeated on impls.
  if (Status bad = skip_attributes(c)) return move(*bad);
  GenericParam param;
  param.span = c.span();
  const uint32_t first = c.position();
  if (c.at_punct('\'')) {
    c.next();
    Option<TokenTree> name = c.next();
    if (!name || !name->is_ident()) return bad_param(param.span);
    param.kind = GenericParam::Kind::Lifetime;
    param.name = c.since(first);
    if (c.eat_punct(':')) {
      param.has_colon = true;
      param.bounds = c.rest();
      return param;
    }
  } else {
    const bool is_const = c.eat_ident("const");
    Option<TokenTree> name = c.next();
    if (!name || !name->is_ident()) return bad_param(name ? name->span() : c.span());
    param.kind = is_const ? GenericParam::Kind::Const : GenericParam::Kind::Type;
    param.name = TokenStream(c.input(), name->index(), name->index() + 1);
    param.has_colon = c.eat_punct(':');
    // `const N = 3`: a const parameter needs its type.
    if (is_const && !param.has_colon) return Error(c.span(), join(kWho, "expected `:` and the type of the const parameter"));
    if (param.has_colon) param.bounds = read_until(c, '=');
    if (is_const && param.bounds.empty()) return Error(c.span(), join(kWho, "expected the type of the const parameter"));
    if (c.eat_punct('=')) {
      param.default_value = c.rest();
      if (param.default_value.empty()) return Error(c.span(), join(kWho, "expected a default after `=`"));
      return param;
    }
  }
  if (!c.done()) return bad_param(c.span());
  return param;
}

}  // namespace

TokenStream read_until_comma(Cursor& c, bool count_angles) {
  if (count_angles) return read_until(c, ',');
  const uint32_t first = c.position();
  while (!c.done() && !c.at_punct(',')) c.next();
  return c.since(first);
}

Visibility read_visibility(Cursor& c) {
  Visibility vis;
  const uint32_t first = c.position();
  if (!c.eat_ident("pub")) return vis;
  vis.kind = Visibility::Kind::Pub;
  if (Option<TokenTree> group = c.peek();
      group && group->is_group() && group->delimiter() == Delimiter::Parenthesis) {
    // `pub(crate)`, `pub(self)`, `pub(super)` and `pub(in path)` restrict;
    // anything else in parentheses is a tuple field's type.
    Cursor inside(group->stream(), group->span());
    const bool one_word =
        (inside.eat_ident("crate") || inside.eat_ident("self") || inside.eat_ident("super")) &&
        inside.done();
    if (one_word || Cursor(group->stream(), group->span()).at_ident("in")) {
      c.next();
      vis.kind = Visibility::Kind::Restricted;
    }
  }
  vis.tokens = c.since(first);
  return vis;
}

Status read_generics(Cursor& c, Generics& generics) {
  if (!c.at_punct('<')) return {};
  const Span open = c.span();
  c.next();
  for (;;) {
    // One parameter: up to a `,` or the closing `>` outside nested `<...>`.
    const uint32_t first = c.position();
    AngleDepth angles;
    bool closed = false;
    while (Option<TokenTree> tree = c.peek()) {
      const AngleDepth::Stop stop = angles.step(*tree, ',');
      if (stop == AngleDepth::Stop::At) break;
      if (stop == AngleDepth::Stop::Close) {
        closed = true;
        break;
      }
      c.next();
    }
    const TokenStream run = c.since(first);
    if (!closed && c.done()) return Error(open, join(kWho, "the generic parameters do not end with `>`"));
    // `<>`, and `<T,>` with nothing between its trailing comma and `>`;
    // `<,>` and `<T,,>` have a comma with no parameter before it.
    if (run.empty() && !closed) return bad_param(c.span());
    if (!run.empty()) {
      Result<GenericParam> param = read_param(run, c.span());
      if (!param) return move(param).error();
      generics.params.push_back(move(param).value());
    }
    c.next();  // the `,` or the `>`
    if (closed) return {};
  }
}

}  // namespace quib::derive
