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

// What one specification gave. Unlike `Result`, it can be reassigned while it
// is passed outwards through the open forms.
struct Outcome {
  std::optional<Quib> record;  // neither record nor error: end of input
  std::optional<Error> error;
};

Outcome failed(Error error) { return Outcome{std::nullopt, std::move(error)}; }
Outcome found(Quib record) { return Outcome{std::move(record), std::nullopt}; }

// A token that cannot begin a specification: punctuation, or a group with
// visible delimiters (reported as a whole).
Error unexpected(const TokenTree& token) {
  return Error(token.span(), std::string(kExpectedSpec) + token.to_string());
}

// Reads the token where a specification begins. A form that holds
// specifications of its own is pushed onto `open` instead, and nothing is
// returned: its first specification is read next. `iter` may live in `open`,
// so it is not touched after a push.
std::optional<Outcome> begin_spec(TokenIter& iter, std::vector<Frame>& open) {
  std::optional<TokenTree> token = iter.next();
  if (!token) return Outcome{};
  switch (token->kind()) {
    case TreeKind::Group: {
      Group group = std::move(*token).into_group();
      if (group.delimiter() != Delimiter::None) return failed(unexpected(group));
      // Only the first specification inside counts; the rest of the group is
      // dropped with it.
      open.push_back(Frame{group.stream().into_iter(), std::nullopt});
      return std::nullopt;
    }
    case TreeKind::Ident: {
      std::string name = token->to_string();
      if (name == "concat" || name == "stringify") {
        Result<std::pair<Span, TokenStream>> body = parse_post_macro_name(iter);
        if (!body) return failed(std::move(body).error());
        auto [span, inner] = std::move(body).value();
        if (name == "stringify") return found(Quib{inner.to_string(), std::move(span)});
        open.push_back(Frame{std::move(inner).into_iter(), Quib{std::string(), std::move(span)}});
        return std::nullopt;
      }
      return found(Quib{std::string(strip_raw_prefix(name)), token->span()});
    }
    case TreeKind::Literal: {
      Result<Quib> record = parse_literal(std::move(*token).into_literal());
      if (!record) return failed(std::move(record).error());
      return found(std::move(record).value());
    }
    case TreeKind::Punct:
      break;
  }
  return failed(unexpected(*token));
}

// Passes `outcome` out through the innermost open forms until a
// concatenation is ready for its next specification (true) or no form is
// left (false).
bool close_forms(std::vector<Frame>& open, Outcome& outcome) {
  while (!open.empty()) {
    Frame& frame = open.back();
    if (!frame.concat || outcome.error) {
      // An invisible group passes on whatever its one specification gave; an
      // error discards any text gathered around it.
      open.pop_back();
      continue;
    }
    if (!outcome.record) {
      // The body is used up: its text so far is the concatenation.
      outcome.record = std::move(frame.concat);
      open.pop_back();
      continue;
    }
    frame.concat->text += outcome.record->text;
    outcome.record.reset();
    // A comma, or nothing, separates this specification from the next; after
    // a trailing comma the next read meets the end of the body.
    if (std::optional<TokenTree> separator = frame.inner.next()) {
      Result<Span> comma = assert_punct(frame.inner.host(), std::move(separator), ',');
      if (!comma) {
        outcome.error = std::move(comma).error();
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
  std::vector<Frame> open;  // innermost last
  for (;;) {
    TokenIter& current = open.empty() ? iter : open.back().inner;
    std::optional<Outcome> outcome = begin_spec(current, open);
    if (!outcome || close_forms(open, *outcome)) continue;
    if (outcome->error) return std::move(*outcome->error);
    return std::move(outcome->record);
  }
}

Result<std::pair<Span, TokenStream>> parse_post_macro_name(TokenIter& iter) {
  Result<Span> bang = assert_punct(iter.host(), iter.next(), '!');
  if (!bang) return std::move(bang).error();
  std::optional<TokenTree> token = iter.next();
  if (token && token->is_group()) {
    Group group = std::move(*token).into_group();
    if (group.delimiter() == Delimiter::Parenthesis) {
      return std::pair<Span, TokenStream>(group.span(), group.stream());
    }
  }
  return Error(std::move(bang).value(), "Expected `( ..... )` after `!`");
}

Result<Span> assert_punct(const Host* host, std::optional<TokenTree> token, char32_t expected) {
  if (!token) return Error(Span::call_site(host), "Expected some token");
  if (token->is_punct()) {
    Punct punct = std::move(*token).into_punct();
    // Joint or Alone: only the character matters.
    if (punct.as_char() == expected) return punct.span();
    token = std::move(punct);
  }
  std::string message = "Expected `";
  append_utf8(message, expected);
  message += "`, found `" + token->to_string() + "`";
  return Error(token->span(), message);
}

Result<ParsedInput> parse_inputs(TokenStream input) {
  const Host* host = input.host();
  TokenIter iter = std::move(input).into_iter();
  std::optional<TokenTree> first = iter.next();
  if (!first) return Error(Span::call_site(host), "Expected parentheses, found nothing");
  if (first->is_group()) {
    Group group = std::move(*first).into_group();
    if (group.delimiter() == Delimiter::Parenthesis) {
      ParsedInput parsed{group.stream(), {}};
      parsed.records.reserve(1);
      for (;;) {
        Result<std::optional<Quib>> next = parse_quib(iter);
        if (!next) return std::move(next).error();
        if (!next.value()) return parsed;
        parsed.records.push_back(std::move(*next.value()));
      }
    }
    first = std::move(group);
  }
  return Error(first->span(), "Expected parentheses: found " + first->to_string());
}

}  // namespace quib
