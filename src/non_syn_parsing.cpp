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

constexpr std::string_view kExpectedSpec =
    "Expected one of: string literal, integer literal, identifier\nFound: ";

// `r#type` -> `type`. The host prints one `r#` at most, but the removal
// repeats so that the result never starts with one.
std::string_view strip_raw_prefix(std::string_view name) {
  while (name.substr(0, 2) == "r#") name.remove_prefix(2);
  return name;
}

// A form whose own specifications are being read.
struct Frame {
  TokenIter inner;
  // `concat!(...)`: the texts joined so far, at the group's span. Nothing for
  // an invisible group, which passes on its first specification unchanged.
  std::optional<Quib> concat;
};

// What one specification gave: a record, nothing (end of input) or an error.
using SpecResult = Result<std::optional<Quib>>;

SpecResult found(Quib&& record) { return SpecResult(std::in_place, std::move(record)); }
SpecResult end_of_input() { return std::optional<Quib>(); }

// A token that cannot begin a specification: punctuation, or a group with
// visible delimiters (reported as a whole).
Error unexpected(const TokenTree& token) {
  return Error(token.span(), std::string(kExpectedSpec) + token.to_string());
}

// Reads the token where a specification begins. A form that holds
// specifications of its own is pushed onto `open` instead, `opened` is set
// and what is returned means nothing: the form's first specification is read
// next. `iter` may live in `open`, so it is not touched after a push.
SpecResult begin_spec(TokenIter& iter, Vec<Frame>& open, bool& opened) {
  std::optional<TokenTree> token = iter.next();
  if (!token) return end_of_input();
  switch (token->kind()) {
    case TreeKind::Group: {
      if (token->delimiter() != Delimiter::None) return unexpected(*token);
      // Only the first specification inside counts; the rest of the group is
      // never read.
      open.push_back(Frame{token->stream().into_iter(), std::nullopt});
      opened = true;
      return end_of_input();
    }
    case TreeKind::Ident: {
      const std::string_view name = token->text();
      if (name == "concat" || name == "stringify") {
        Result<std::pair<Span, TokenStream>> body = parse_post_macro_name(iter);
        if (!body) return std::move(body).error();
        auto [span, inner] = body.value();
        if (name == "stringify") return found(Quib{inner.to_string(), span});
        open.push_back(Frame{inner.into_iter(), Quib{std::string(), span}});
        opened = true;
        return end_of_input();
      }
      return found(Quib{std::string(strip_raw_prefix(name)), token->span()});
    }
    case TreeKind::Literal: {
      Result<Quib> record = parse_literal(*token);
      if (!record) return std::move(record).error();
      return found(std::move(record).value());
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
    std::optional<Quib>& record = outcome.value();
    if (!record) {
      // The body is used up: its text so far is the concatenation.
      record = std::move(frame.concat);
      open.pop_back();
      continue;
    }
    frame.concat->text += record->text;
    record.reset();
    // A comma, or nothing, separates this specification from the next; after
    // a trailing comma the next read meets the end of the body.
    if (std::optional<TokenTree> separator = frame.inner.next()) {
      Result<Span> comma = assert_punct(separator, ',');
      if (!comma) {
        outcome = SpecResult(std::move(comma).error());
        open.pop_back();
        continue;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

Result<std::optional<Quib>> parse_quib(TokenIter& iter) {
  Vec<Frame> open;  // innermost last
  for (;;) {
    TokenIter& current = open.empty() ? iter : open.back().inner;
    bool opened = false;
    SpecResult outcome = begin_spec(current, open, opened);
    if (opened || close_forms(open, outcome)) continue;
    return outcome;
  }
}

Result<std::pair<Span, TokenStream>> parse_post_macro_name(TokenIter& iter) {
  Result<Span> bang = assert_punct(iter.next(), '!');
  if (!bang) return std::move(bang).error();
  std::optional<TokenTree> token = iter.next();
  if (token && token->is_group() && token->delimiter() == Delimiter::Parenthesis) {
    return std::pair<Span, TokenStream>(token->span(), token->stream());
  }
  return Error(bang.value(), "Expected `( ..... )` after `!`");
}

Result<Span> assert_punct(std::optional<TokenTree> token, char32_t expected) {
  if (!token) return Error(Span::call_site(), "Expected some token");
  // Joint or Alone: only the character matters.
  if (token->is_punct() && token->as_char() == expected) return token->span();
  std::string message = "Expected `";
  append_utf8(message, expected);
  message += "`, found `" + token->to_string() + "`";
  return Error(token->span(), message);
}

Result<ParsedInput> parse_inputs(const TokenStream& input) {
  TokenIter iter = input.into_iter();
  std::optional<TokenTree> first = iter.next();
  if (!first) return Error(Span::call_site(), "Expected parentheses, found nothing");
  if (!first->is_group() || first->delimiter() != Delimiter::Parenthesis) {
    return Error(first->span(), "Expected parentheses: found " + first->to_string());
  }
  ParsedInput parsed{first->stream(), {}};
  parsed.records.reserve(1);
  for (;;) {
    Result<std::optional<Quib>> next = parse_quib(iter);
    if (!next) return std::move(next).error();
    if (!next.value()) return parsed;
    parsed.records.push_back(std::move(*next.value()));
  }
}

}  // namespace quib
