#include "non_syn_parsing.hpp"

#include "non_syn_parsing/unicode.hpp"

// The string-specification parser. A specification is a literal, an
// identifier, `concat!(...)`, `stringify!(...)`, or an invisible group whose
// first specification stands for the group.
//
// `concat!(...)` and invisible groups hold specifications of their own and may
// nest to any depth the compiler accepts. Recursing once per level would
// overflow the compiler's stack at a few thousand levels in an unoptimised
// build, so the forms being read are kept in a vector on the heap instead: the
// machine stack stays flat whatever the depth.
namespace quib {
namespace {

constexpr Str kExpectedSpec =
    "Expected one of: string literal, integer literal, identifier\nFound: ";

// `r#type` -> `type`. The host prints one `r#` at most, but the removal
// repeats so that the result never starts with one.
Str strip_raw_prefix(Str name) {
  while (name.starts_with("r#")) name.remove_prefix(2);
  return name;
}

// A form whose own specifications are being read.
struct Frame {
  TokenIter inner;
  // `concat!(...)`: the texts joined so far, at the group's span. Nothing for
  // an invisible group, which passes on its first specification unchanged.
  Option<Quib> concat;
};

// What one specification gave: a record, nothing (end of input) or an error.
using SpecResult = Result<Option<Quib>>;

SpecResult found(Quib&& record) { return SpecResult(in_place, in_place, move(record)); }
SpecResult end_of_input() { return Option<Quib>(); }

// A token that cannot begin a specification: punctuation, or a group with
// visible delimiters (reported as a whole).
Error unexpected(const TokenTree& token) {
  return Error(token.span(), join(kExpectedSpec, token.to_string()));
}

// Reads the token where a specification begins. A form that holds
// specifications of its own is pushed onto `open` instead, `opened` is set
// and what is returned means nothing: the form's first specification is read
// next. `iter` may live in `open`, so it is not touched after a push.
SpecResult begin_spec(TokenIter& iter, Vec<Frame>& open, bool& opened) {
  Option<TokenTree> token = iter.next();
  if (!token) return end_of_input();
  switch (token->kind()) {
    case TreeKind::Group: {
      if (token->delimiter() != Delimiter::None) return unexpected(*token);
      // Only the first specification inside counts; the rest of the group is
      // never read.
      open.push_back(Frame{token->stream().into_iter(), Option<Quib>()});
      opened = true;
      return end_of_input();
    }
    case TreeKind::Ident: {
      const Str name = token->text();
      if (name == "concat" || name == "stringify") {
        Result<MacroBody> body = parse_post_macro_name(iter);
        if (!body) return move(body).error();
        const auto [span, inner] = body.value();
        if (name == "stringify") return found(Quib{inner.to_string(), span});
        open.push_back(Frame{inner.into_iter(), Quib{Text(), span}});
        opened = true;
        return end_of_input();
      }
      return found(Quib{Text(strip_raw_prefix(name)), token->span()});
    }
    case TreeKind::Literal: {
      Result<Quib> record = parse_literal(*token);
      if (!record) return move(record).error();
      return found(move(record).value());
    }
    case TreeKind::Punct:
      break;
  }
  return unexpected(*token);
}

// Passes `outcome` out through the innermost open forms until a
// concatenation is ready for its next specification (true) or no form is
// left (false).
bool close_forms(Vec<Frame>& open, SpecResult& outcome) {
  while (!open.empty()) {
    Frame& frame = open.back();
    if (!frame.concat || !outcome) {
      // An invisible group passes on whatever its one specification gave; an
      // error discards any text gathered around it.
      open.pop_back();
      continue;
    }
    Option<Quib>& record = outcome.value();
    if (!record) {
      // The body is used up: its text so far is the concatenation.
      record = move(frame.concat);
      open.pop_back();
      continue;
    }
    frame.concat->text += record->text;
    record.reset();
    // A comma, or nothing, separates this specification from the next; after
    // a trailing comma the next read meets the end of the body.
    if (Option<TokenTree> separator = frame.inner.next()) {
      Result<Span> comma = assert_punct(separator, ',');
      if (!comma) {
        outcome = SpecResult(move(comma).error());
        open.pop_back();
        continue;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

Result<Option<Quib>> parse_quib(TokenIter& iter) {
  Vec<Frame> open;  // innermost last
  for (;;) {
    TokenIter& current = open.empty() ? iter : open.back().inner;
    bool opened = false;
    SpecResult outcome = begin_spec(current, open, opened);
    if (opened || close_forms(open, outcome)) continue;
    return outcome;
  }
}

Result<MacroBody> parse_post_macro_name(TokenIter& iter) {
  Result<Span> bang = assert_punct(iter.next(), '!');
  if (!bang) return move(bang).error();
  Option<TokenTree> token = iter.next();
  if (token && token->is_group() && token->delimiter() == Delimiter::Parenthesis) {
    return MacroBody{token->span(), token->stream()};
  }
  return Error(bang.value(), "Expected `( ..... )` after `!`");
}

Result<Span> assert_punct(Option<TokenTree> token, char32_t expected) {
  if (!token) return Error(Span::call_site(), "Expected some token");
  // Joint or Alone: only the character matters.
  if (token->is_punct() && token->as_char() == expected) return token->span();
  Text wanted;
  append_utf8(wanted, expected);
  return Error(token->span(), join("Expected `", wanted, "`, found `", token->to_string(), "`"));
}

Result<ParsedInput> parse_inputs(const TokenStream& input) {
  TokenIter iter = input.into_iter();
  Option<TokenTree> first = iter.next();
  if (!first) return Error(Span::call_site(), "Expected parentheses, found nothing");
  if (!first->is_group() || first->delimiter() != Delimiter::Parenthesis) {
    return Error(first->span(), join("Expected parentheses: found ", first->to_string()));
  }
  ParsedInput parsed{first->stream(), {}};
  parsed.records.reserve(1);
  for (;;) {
    Result<Option<Quib>> next = parse_quib(iter);
    if (!next) return move(next).error();
    if (!next.value()) return parsed;
    parsed.records.push_back(move(*next.value()));
  }
}

}  // namespace quib
