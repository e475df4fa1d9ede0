// Reading the invocation: the path group, one string specification at a time,
// and the decoding of literal text, without a syntax-tree library.
#pragma once

#include "host_tokens.hpp"
#include "non_syn_parsing/error.hpp"
#include "option.hpp"
#include "quib.hpp"
#include "str.hpp"
#include "text.hpp"

namespace quib {

// ---- The invocation and its string specifications

struct ParsedInput {
  TokenStream path;           // the tokens inside the leading `( ... )`
  Vec<Quib> records;          // one per string specification, in order
};

// Splits `input` into the path prefix and the decoded strings that follow it.
[[nodiscard]] Result<ParsedInput> parse_inputs(const TokenStream& input);

// Reads one string specification from `iter`: a record, nothing at the end of
// the input, or the first `Error`.
[[nodiscard]] Result<Option<Quib>> parse_quib(TokenIter& iter);

// The `( ... )` after `concat!` or `stringify!`.
struct MacroBody {
  Span span;          // the group's
  TokenStream inner;  // the trees between its parentheses
};

// Reads the `!` and the `( ... )` after `concat` or `stringify`.
[[nodiscard]] Result<MacroBody> parse_post_macro_name(TokenIter& iter);

// Accepts `token` if it is the punctuation `expected`; gives its span. A
// missing token is reported at the call site.
[[nodiscard]] Result<Span> assert_punct(Option<TokenTree> token, char32_t expected);

// ---- Literal text

// Decodes a literal token by the first character of its text: `"` a string,
// `r` a raw string, anything else an integer.
[[nodiscard]] Result<Quib> parse_literal(const TokenTree& literal);

// `"a\x41\u{42}"` -> `aAB`.
[[nodiscard]] Result<Text> parse_string(Str text, Span span);

// The byte at `index`, or 0 past the end of `text`.
[[nodiscard]] uint8_t get_byte(Str text, size_t index) noexcept;

// `r#"a"b"#` -> `a"b`.
[[nodiscard]] Result<Text> parse_raw_string(Str text, Span span);

// `0x41` -> `65`; `1_000` -> `1000`.
[[nodiscard]] Result<Text> parse_integer(Str text, Span span);

}  // namespace quib
