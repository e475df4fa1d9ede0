// Choosing a decoder for a literal token, and decoding quoted string literals:
// escapes, line continuation and the escape-error message.
#include "../non_syn_parsing.hpp"
#include "number.hpp"
#include "unicode.hpp"

namespace quib {

namespace {

// How many characters before the failing spot an escape error shows.
constexpr size_t kContextChars = 10;

// What went wrong inside one escape; nothing when it decoded.
using EscapeFailure = Option<Text>;

// "Error: M    After: C", C the last ten characters of `text` before `rest`
// (a view into `text`), the opening quote included when it is that close.
Error escape_error(Str text, Str rest, Str message, Span span) {
  const Str before = text.substr(0, static_cast<size_t>(rest.data() - text.data()));
  const Str context = before.substr(start_of_last_chars(before, kContextChars));
  return Error(span, join("Error: ", message, "    After: ", context));
}

// Drops every White_Space character at the front of `rest`, across lines.
void skip_white_space(Str& rest) noexcept {
  while (!rest.empty()) {
    const Utf8Char ch = decode_utf8(rest, 0);
    if (!is_white_space(ch.value)) return;
    rest.remove_prefix(ch.length);
  }
}

// `\u{...}` with `rest` just after the `u`: appends the character and moves
// `rest` past the `}`. On failure `rest` stays where it was.
EscapeFailure unicode_escape(Str& rest, Text& out) {
  const size_t close = rest.find('}');
  // \u{41 with no `}` anywhere after it.
  if (close == Str::npos) return Text("Expected closing brace for unicode escape");
  // The `{` is taken on trust; everything between it and the `}` is digits.
  const Str digits = close == 0 ? Str() : rest.substr(1, close - 1);
  const Option<U128> value = read_number(digits, 16, 32);
  // \u{}, \u{1_F600}, \u{110000}, \u{D800}: no digits, no hex, too big, surrogate.
  if (!value || !is_scalar_value(value->low32())) {
    return join("Invalid unicode escape: ", rest.substr(0, close));
  }
  append_utf8(out, value->low32());
  rest.remove_prefix(close + 1);
  return {};
}

// `\x..` with `rest` just after the `x`: appends the ASCII character and moves
// `rest` past the two bytes. On failure `rest` stays where it was.
EscapeFailure byte_escape(Str& rest, Text& out) {
  // \x4 at the end: too short. \x4é: the second byte is the start of `é`.
  const bool cut_char = rest.size() > 2 && (get_byte(rest, 2) & 0xC0) == 0x80;
  if (rest.size() < 2 || cut_char) return Text("invalid ascii escape");
  const Str digits = rest.substr(0, 2);
  const Option<U128> value = read_number(digits, 16, 8);
  // \x80 is past ASCII; \xG1 is no number; \xé is one character, no number.
  if (!value || value->low32() >= 0x80) {
    return join("expected values from \\x00 to \\x7F, found: ", digits);
  }
  out.push_back(static_cast<char>(value->low32()));
  rest.remove_prefix(2);
  return {};
}

// The escape whose character `e` has just been read; `rest` lies after it.
EscapeFailure escape(char e, Str& rest, Text& out) {
  switch (e) {
    case '\n':
    case '\r':
      // A backslash at the end of a line joins it to the next one.
      skip_white_space(rest);
      return {};
    case '"': out.push_back('"'); return {};
    case '\'': out.push_back('\''); return {};
    case '0': out.push_back('\0'); return {};
    case '\\': out.push_back('\\'); return {};
    case 'n': out.push_back('\n'); return {};
    case 'r': out.push_back('\r'); return {};
    case 't': out.push_back('\t'); return {};
    case 'u': return unicode_escape(rest, out);
    case 'x': return byte_escape(rest, out);
    default:
      // \q, \a, \1, \é, or a backslash that ends the body (e is 0).
      return Text("invalid escape");
  }
}

}  // namespace

uint8_t get_byte(Str text, size_t index) noexcept {
  return index < text.size() ? static_cast<uint8_t>(text[index]) : 0;
}

Result<Text> parse_string(Str text, Span span) {
  // Bytes that are not UTF-8 would otherwise reach the decoded text and the
  // messages, which must both be UTF-8.
  if (!is_valid_utf8(text)) return Error(span, kNotUtf8Message);
  // "abc"suffix, or a lone `"`: no closing quote of its own.
  if (text.size() < 2 || text.back() != '"') {
    return Error(span, "Somehow there's no terminating quote character?");
  }

  // The body lies between the opening quote and the closing one. Skipping the
  // first character whole, rather than one byte, keeps the body on character
  // boundaries even for a text that does not begin with `"`.
  const size_t open = decode_utf8(text, 0).length;
  Text out;
  Str rest = text.substr(open, text.size() - 1 - open);
  while (true) {
    const size_t backslash = rest.find('\\');
    out += rest.substr(0, backslash);
    if (backslash == Str::npos) return out;
    rest.remove_prefix(backslash);

    // Past the backslash and the whole character after it, if any.
    const uint8_t e = get_byte(rest, 1);
    const size_t e_length = rest.size() > 1 ? decode_utf8(rest, 1).length : 0;
    rest.remove_prefix(1 + e_length);

    if (EscapeFailure failure = escape(static_cast<char>(e), rest, out)) {
      return escape_error(text, rest, *failure, span);
    }
  }
}

Result<Quib> parse_literal(const TokenTree& literal) {
  const Span span = literal.span();
  // The text as written, borrowed from the input: nothing is printed.
  const Str text = literal.text();
  // Only the first character chooses: `b"..."`, `c"..."`, `'a'` and `1.5`
  // all go to the integer decoder and fail there.
  const uint8_t first = get_byte(text, 0);
  Result<Text> decoded = first == '"'   ? parse_string(text, span)
                                : first == 'r' ? parse_raw_string(text, span)
                                               : parse_integer(text, span);
  if (!decoded) return move(decoded).error();
  return Quib{move(decoded).value(), span};
}

}  // namespace quib
