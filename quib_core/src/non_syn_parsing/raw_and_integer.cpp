// Decoding raw string literals (the body as written) and integer literals
// (the value, printed in decimal).
#include "../non_syn_parsing.hpp"
#include "number.hpp"
#include "unicode.hpp"

namespace quib {

Result<Text> parse_raw_string(Str text, Span span) {
  // The body is copied as it stands, so it must be UTF-8 already.
  if (!is_valid_utf8(text)) return Error(span, kNotUtf8Message);
  // r##"body"##: the hashes on either side are counted apart, never compared.
  const Str after_r = text.empty() ? text : text.substr(1);
  const size_t open = after_r.find_first_not_of('#');
  // r###, r#x"...": no opening quote after the hashes.
  if (open == Str::npos || after_r[open] != '"') {
    return Error(span, "Couldn't find initial '\"' character in raw string literal.");
  }
  const size_t close = after_r.find_last_not_of('#');
  // r"abc"suffix, r#"#: nothing but the opening quote, or no quote at the end.
  if (after_r[close] != '"' || close == open) {
    return Error(span, "Couldn't find final '\"' character in raw string literal.");
  }
  return Text(after_r.substr(open + 1, close - open - 1));
}

namespace {

Error make_err(Str text, Span span) {
  return Error(span, join("could not parse as integer literal: ", text));
}

}  // namespace

Result<Text> parse_integer(Str text, Span span) {
  // The cleaned text goes into the messages, so it must be UTF-8.
  if (!is_valid_utf8(text)) return Error(span, kNotUtf8Message);
  // Underscores go first, wherever they stand: 1_000, 0x_ff, even '_'.
  Text cleaned;
  cleaned.reserve(text.size());
  for (const char c : text) {
    if (c != '_') cleaned.push_back(c);
  }

  Option<U128> value;
  if (get_byte(cleaned, 0) == '0') {
    if (cleaned.size() == 1) return Text("0");
    const char prefix = cleaned.view()[1];
    const unsigned radix = prefix == 'b' ? 2 : prefix == 'o' ? 8 : prefix == 'x' ? 16 : 0;
    // 00, 0u8, 0.5, 0X1F: a zero followed by no known radix letter. The
    // message shows two characters, so a multi-byte one is shown whole.
    if (radix == 0) {
      const size_t second = utf8_length_from_lead(static_cast<unsigned char>(prefix));
      return Error(span, join("Unknown integer prefix: ", cleaned.view().substr(0, 1 + second)));
    }
    // 0x alone, 0b102, 0o8: no digits, or a digit too big for the radix.
    value = read_number(cleaned.view().substr(2), radix, 128);
  } else {
    // 5u8, 1.5, -5, 'a', b"x": suffixes and other kinds of literal are no
    // numbers.
    value = read_number(cleaned, 10, 128);
  }
  if (!value) return make_err(cleaned, span);
  return to_decimal(*value);
}

}  // namespace quib
