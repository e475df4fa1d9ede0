/*
 * Checks that the input opens with a parenthesised group, then reads string specifications from
 * the trees after it until the input ends or one fails. Each read returns an Outcome, and the
 * shared iterator moves on, so a macro name can also take the tokens that follow it. Invisible
 * groups and `concat` bodies are read by recursion on an iterator of their own. The first failure
 * travels up unchanged and becomes the result.
 */
#include "reference_parser.hpp"

#include <optional>
#include <utility>

#include "reference_decoders.hpp"

namespace quib::fuzz {
namespace {

constexpr const char* kExpected = "Expected one of: string literal, integer literal, identifier\nFound: ";

struct Failure {
  std::string message;
  Span span;
};

// One string specification: a record, the end of the input, or a failure.
struct Outcome {
  // Tells which fields below are set: Record fills `text` and `span`, Failed fills `failure`, End
  // fills none. Callers dereference the optionals on the strength of it.
  enum { Record, End, Failed } kind = End;
  std::string text;
  std::optional<Span> span;
  std::optional<Failure> failure;
};

Outcome failed(std::string message, Span span) {
  Outcome o;
  o.kind = Outcome::Failed;
  o.failure = Failure{std::move(message), span};
  return o;
}

Outcome record(std::string text, Span span) {
  Outcome o;
  o.kind = Outcome::Record;
  o.text = std::move(text);
  o.span = span;
  return o;
}

bool is_paren(const TokenTree& t) { return t.is_group() && t.delimiter() == Delimiter::Parenthesis; }

class Reader {
 public:
  // The `!` or `,` expected next: its span, or the failure.
  std::optional<Failure> expect_punct(Option<TokenTree> token, char32_t c, std::optional<Span>* span) {
    // With no token to point at, the call site stands in as the span.
    if (!token) return Failure{"Expected some token", Span::call_site()};
    if (token->is_punct() && token->as_char() == c) {
      *span = token->span();
      return std::nullopt;
    }
    std::string message = "Expected `";
    message += char(c);
    message += "`, found `" + to_std(token->to_string()) + "`";
    return Failure{message, token->span()};
  }

  // `! ( ... )` after `concat` or `stringify`.
  std::optional<Failure> macro_body(TokenIter& iter, std::optional<Span>* group_span, std::optional<TokenStream>* body) {
    std::optional<Span> bang;
    if (auto f = expect_punct(iter.next(), '!', &bang)) return f;
    Option<TokenTree> group = iter.next();
    // Reported at the `!`, which exists even when nothing follows it.
    if (!group || !is_paren(*group)) return Failure{"Expected `( ..... )` after `!`", *bang};
    *group_span = group->span();
    *body = group->stream();
    return std::nullopt;
  }

  Outcome read_one(TokenIter& iter) {
    Option<TokenTree> token = iter.next();
    // A default Outcome has kind End, so running out of tokens is not a failure here; the caller
    // decides what it means.
    if (!token) return Outcome{};
    switch (token->kind()) {
      case TreeKind::Group: {
        // Only the invisible delimiter is looked through; a visible group is never a string.
        if (token->delimiter() != Delimiter::None) return failed(kExpected + to_std(token->to_string()), token->span());
        TokenIter inner = token->stream().into_iter();
        return read_one(inner);
      }
      case TreeKind::Ident: {
        std::string name = to_std(token->to_string());
        // Compared with any `r#` still in place, so `r#concat` is an ordinary identifier and no
        // `!` is looked for after it.
        if (name == "concat" || name == "stringify") {
          std::optional<Span> span;
          std::optional<TokenStream> body;
          if (auto f = macro_body(iter, &span, &body)) return failed(f->message, f->span);
          // The body is printed, not read, so its tokens need not be valid specifications.
          if (name == "stringify") return record(to_std(body->to_string()), *span);
          return concat(*body, *span);
        }
        while (name.compare(0, 2, "r#") == 0) name.erase(0, 2);
        return record(name, token->span());
      }
      case TreeKind::Literal: {
        Decoded d = ref_parse_literal(to_std(token->to_string()));
        return d.ok ? record(d.text, token->span()) : failed(d.text, token->span());
      }
      default:
        return failed(kExpected + to_std(token->to_string()), token->span());
    }
  }

  // Joins the parts of `body`. For `"a", b` it reads `a`, the comma, `b`, then End, and records
  // `ab`. An empty body records an empty text, and a trailing comma is accepted, because the read
  // after it also gives End.
  Outcome concat(const TokenStream& body, Span span) {
    TokenIter iter = body.into_iter();
    std::string text;
    while (true) {
      Outcome part = read_one(iter);
      if (part.kind == Outcome::Failed) return part;
      if (part.kind == Outcome::End) return record(text, span);
      text += part.text;
      if (Option<TokenTree> next = iter.next()) {
        std::optional<Span> comma;
        if (auto f = expect_punct(next, ',', &comma)) return failed(f->message, f->span);
      }
    }
  }
};

}  // namespace

ReferenceResult reference_expand(const testing::TestHost& host, const TokenStream& input) {
  ReferenceResult result;
  // Clears `ok` but leaves the texts and spans gathered before the failure in the result.
  auto fail = [&](const std::string& message, Span span) {
    result.ok = false;
    result.message = message;
    result.span = host.where(span);
    return result;
  };
  TokenIter iter = input.into_iter();
  Option<TokenTree> first = iter.next();
  if (!first) return fail("Expected parentheses, found nothing", Span::call_site());
  if (!is_paren(*first)) return fail("Expected parentheses: found " + to_std(first->to_string()), first->span());
  Reader reader;
  // Set before the loop, so a lone parenthesised group succeeds with no texts.
  result.ok = true;
  while (true) {
    Outcome o = reader.read_one(iter);
    if (o.kind == Outcome::End) return result;
    if (o.kind == Outcome::Failed) return fail(o.failure->message, o.failure->span);
    result.texts.push_back(o.text);
    result.spans.push_back(host.where(*o.span));
  }
}

}  // namespace quib::fuzz
