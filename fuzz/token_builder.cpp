#include "token_builder.hpp"

#include <utility>

#include "utf8.hpp"

namespace quib::fuzz {
namespace {

constexpr std::string_view kIdents[] = {
    "concat", "stringify", "r#concat", "r#stringify", "r#type", "Concat", "x",
    "_", "r#r", "__a", "Quib", "compile_error", "$crate", "self", "abc_123",
};

// Literal texts as rustc spells them, and a few it would reject.
constexpr std::string_view kLiterals[] = {
    "\"\"", "\"ab\"", "\"\\x41\\u{42}\"", "\"\\\n  c\"", "\"\\q\"", "\"\\u{110000}\"",
    "\"\\x80\"", "\"\\u{1F600}\"", "\"é\"", "\"a\"suffix", "r\"raw\"", "r#\"a\"b\"#",
    "r##\"x\"##", "r\"\"", "0", "0x41", "0b1010", "0o17", "1_000", "00", "0u8",
    "5u8", "340282366920938463463374607431768211455", "340282366920938463463374607431768211456",
    "b\"x\"", "c\"x\"", "'a'", "'_'", "1.5", "1e3", "-5", "\"\\\\\"", "\"\\\"\"",
};

constexpr char32_t kPuncts[] = {'!', ',', ';', ':', '-', '+', '#', '\'', '$', '<', '>',
                                '=', '&', '|', '^', '~', '?', '@', '/', '.', '*', '%'};

constexpr Delimiter kDelimiters[] = {Delimiter::Parenthesis, Delimiter::Brace,
                                     Delimiter::Bracket, Delimiter::None};

TokenTree first_tree(TokenStream stream) {
  TokenIter iter = std::move(stream).into_iter();
  return std::move(*iter.next());
}

}  // namespace

TokenTree TokenBuilder::ident(std::string_view name) { return first_tree(host_.lex(name)); }

TokenTree TokenBuilder::literal(std::string_view text) {
  return first_tree(host_.literal_with_text(text));
}

TokenTree TokenBuilder::any_literal() {
  switch (in_.below(4)) {
    case 0: {  // fuzzed text inside quotes, so the string decoder sees it
      std::string text = "\"" + sanitize_utf8(in_.bytes(in_.below(24))) + "\"";
      return literal(text);
    }
    case 1:  // fuzzed text as it is: any first character
      return literal(sanitize_utf8(in_.bytes(1 + in_.below(24))));
    default:
      return literal(kLiterals[in_.below(std::size(kLiterals))]);
  }
}

TokenTree TokenBuilder::any_punct() {
  char32_t ch = kPuncts[in_.below(std::size(kPuncts))];
  Spacing spacing = in_.coin() ? Spacing::Joint : Spacing::Alone;
  return Punct::make(host_.host(), ch, spacing);
}

TokenTree TokenBuilder::deep(uint32_t levels) {
  const uint32_t form = in_.below(4);
  const TokenTree concat = ident(form == 0 ? "concat" : "stringify");
  const TokenTree bang = Punct::make(host_.host(), '!', Spacing::Alone);
  TokenTree inner = literal("\"a\"");
  for (uint32_t i = 0; i < levels; ++i) {
    TokenStream body(host_.host());
    body.push(std::move(inner));
    if (form <= 1) {
      TokenStream call(host_.host());
      call.push(TokenTree(concat));
      call.push(TokenTree(bang));
      call.push(Group::make(Delimiter::Parenthesis, std::move(body)));
      inner = Group::make(Delimiter::None, std::move(call));
    } else {
      inner = Group::make(form == 2 ? Delimiter::None : Delimiter::Parenthesis, std::move(body));
    }
  }
  return inner;
}

TokenTree TokenBuilder::leaf() {
  switch (in_.below(3)) {
    case 0: return ident(kIdents[in_.below(std::size(kIdents))]);
    case 1: return any_literal();
    default: return any_punct();
  }
}

TokenStream TokenBuilder::build(size_t ops, uint32_t max_wrap) {
  // Open groups, innermost last; the first entry is the stream being built.
  std::vector<std::pair<Delimiter, TokenStream>> open;
  open.emplace_back(Delimiter::None, TokenStream(host_.host()));
  auto close = [&] {
    auto [delimiter, stream] = std::move(open.back());
    open.pop_back();
    open.back().second.push(Group::make(delimiter, std::move(stream)));
  };
  for (size_t op = 0; op < ops && !in_.empty(); ++op) {
    TokenStream& here = open.back().second;
    switch (in_.below(12)) {
      case 0:
      case 1:
        here.push(ident(kIdents[in_.below(std::size(kIdents))]));
        break;
      case 2:
      case 3:
        here.push(any_literal());
        break;
      case 4:
        here.push(any_punct());
        break;
      case 5:  // `,` most of all, since concatenation bodies need it
        here.push(Punct::make(host_.host(), ',', in_.coin() ? Spacing::Joint : Spacing::Alone));
        break;
      case 6:
      case 7:
        open.emplace_back(kDelimiters[in_.below(4)], TokenStream(host_.host()));
        break;
      case 8:
        if (open.size() > 1) close();
        break;
      case 9: {  // `concat!(` or `stringify!(`, body to follow
        here.push(ident(in_.coin() ? "concat" : "stringify"));
        here.push(Punct::make(host_.host(), '!', in_.coin() ? Spacing::Joint : Spacing::Alone));
        open.emplace_back(Delimiter::Parenthesis, TokenStream(host_.host()));
        break;
      }
      case 10:
        if (max_wrap > 0) {
          here.push(deep(in_.u16() % (max_wrap + 1)));
        }
        break;
      default:
        here.push(literal("\"" + sanitize_utf8(in_.bytes(in_.below(8))) + "\""));
        break;
    }
  }
  while (open.size() > 1) close();
  return std::move(open.back().second);
}

}  // namespace quib::fuzz
