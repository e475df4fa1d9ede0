/*
 * Decodes the source text of string, raw string and integer literals into the text they stand for,
 * or into an error message, as the yardstick for the decoders under test. ref_parse_literal
 * chooses the decoder by the first byte. The string decoder copies plain runs between backslashes
 * and handles one escape at a time, while numbers, in escapes and integer literals alike, go
 * through read_number. Message wording and the position an error is reported from are part of the
 * result, since callers compare them too.
 */
#include "reference_decoders.hpp"

#include <cstdint>

#include "utf8.hpp"

namespace quib::fuzz {
namespace {

using u128 = unsigned __int128;

Decoded ok(std::string text) { return {true, std::move(text)}; }
Decoded fail(std::string message) { return {false, std::move(message)}; }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Larger than any radix in use, so the `d >= radix` test in read_number also refuses characters
  // that are no digits at all.
  return 99;
}

// One optional '+', then one or more digits of `radix`, value below 2^bits.
bool read_number(std::string_view digits, int radix, int bits, u128* value) {
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty()) return false;
  // Shifting a 128-bit value by 128 is undefined, so the full width gets its maximum as all ones.
  const u128 max = bits == 128 ? ~u128(0) : (u128(1) << bits) - 1;
  u128 v = 0;
  for (char c : digits) {
    int d = digit_value(c);
    if (d >= radix) return false;
    // Tests before multiplying, so `v` can't wrap. With 8 bits and radix 16, FF passes since 15 is
    // not above (255 - 15) / 16 = 15, but the last digit of 100 fails since 16 is above 255 / 16 =
    // 15.
    if (v > (max - d) / radix) return false;
    v = v * radix + d;
  }
  *value = v;
  return true;
}

std::string decimal(u128 v) {
  std::string out;
  // The body runs before the test so that zero gives "0" and not an empty string.
  do {
    out.insert(out.begin(), char('0' + int(v % 10)));
    v /= 10;
  } while (v != 0);
  return out;
}

size_t char_length(uint8_t lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// "Error: M    After: " and the last ten characters before byte `pos`.
Decoded escape_error(std::string_view text, size_t pos, std::string_view m) {
  // Steps back over whole characters by skipping continuation bytes, and stops at the start of the
  // text, so the opening quote can show up. For `"ab\q"` the message ends in `After: "ab\q`.
  size_t start = pos;
  for (int chars = 0; chars < 10 && start > 0; ++chars) {
    do {
      --start;
    } while (start > 0 && (uint8_t(text[start]) & 0xC0) == 0x80);
  }
  std::string msg = "Error: ";
  msg += m;
  msg += "    After: ";
  msg += text.substr(start, pos - start);
  return fail(msg);
}

}  // namespace

Decoded ref_parse_string(std::string_view text) {
  if (text.size() < 2 || text.back() != '"') {
    return fail("Somehow there's no terminating quote character?");
  }
  // `end` is the index of the closing quote; escapes are read only from the bytes before it.
  const size_t end = text.size() - 1;
  std::string out;
  size_t pos = 1;
  while (true) {
    size_t slash = text.find('\\', pos);
    if (slash == std::string_view::npos || slash > end) slash = end;
    out.append(text.substr(pos, slash - pos));
    pos = slash;
    if (pos == end) return ok(out);
    // The backslash stands right before the closing quote, so there is no character left to
    // escape.
    if (pos + 1 == end) return escape_error(text, end, "invalid escape");
    const char e = text[pos + 1];
    // Moves past the backslash and the whole character after it, so an error message shows that
    // character uncut. The clamp covers a lead byte that announces more bytes than remain before
    // the quote.
    pos += 1 + char_length(uint8_t(e));
    if (pos > end) pos = end;
    std::string_view rest = text.substr(pos, end - pos);
    switch (e) {
      case '\n':
      case '\r':
        while (pos < end) {
          size_t len = 0;
          char32_t c = decode_at(text, pos, &len);
          if (!is_white_space(c)) break;
          pos += len;
        }
        break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        size_t close = rest.find('}');
        if (close == std::string_view::npos) {
          return escape_error(text, pos, "Expected closing brace for unicode escape");
        }
        std::string_view digits = close == 0 ? std::string_view() : rest.substr(1, close - 1);
        u128 v = 0;
        // Surrogates and values above 0x10FFFF are no Unicode scalar values and have no UTF-8
        // form.
        if (!read_number(digits, 16, 32, &v) || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
          std::string m = "Invalid unicode escape: ";
          m += rest.substr(0, close);
          return escape_error(text, pos, m);
        }
        append_utf8(out, char32_t(v));
        pos += close + 1;
        break;
      }
      case 'x': {
        // Two bytes that end on a character boundary: two ASCII characters or
        // one two-byte character.
        if (rest.size() < 2 || (rest.size() > 2 && (uint8_t(rest[2]) & 0xC0) == 0x80)) {
          return escape_error(text, pos, "invalid ascii escape");
        }
        u128 v = 0;
        // read_number drops a leading plus, so `\x+7` decodes to byte 7.
        if (!read_number(rest.substr(0, 2), 16, 8, &v) || v >= 0x80) {
          std::string m = "expected values from \\x00 to \\x7F, found: ";
          m += rest.substr(0, 2);
          return escape_error(text, pos, m);
        }
        out += char(v);
        pos += 2;
        break;
      }
      default:
        return escape_error(text, pos, "invalid escape");
    }
  }
}

Decoded ref_parse_raw_string(std::string_view text) {
  // Drops the `r`; the text must not be empty, as substr would throw.
  std::string_view a = text.substr(1);
  size_t open = a.find_first_not_of('#');
  if (open == std::string_view::npos || a[open] != '"') {
    return fail("Couldn't find initial '\"' character in raw string literal.");
  }
  // Finds at least the character at `open`, so `close` is a valid index. If both are the same,
  // there is only one quote. For `r#"a"#` they are 1 and 3, which leaves `a`.
  size_t close = a.find_last_not_of('#');
  if (a[close] != '"' || close == open) {
    return fail("Couldn't find final '\"' character in raw string literal.");
  }
  return ok(std::string(a.substr(open + 1, close - open - 1)));
}

Decoded ref_parse_integer(std::string_view text) {
  std::string c;
  for (char ch : text) {
    if (ch != '_') c += ch;
  }
  const std::string make_err = "could not parse as integer literal: " + c;
  u128 v = 0;
  // A leading zero must stand alone or start a prefix: `0x1F` gives "31", while `007` fails with
  // the prefix `00`. Underscores are already gone, so `0_` reads as "0".
  if (!c.empty() && c[0] == '0') {
    if (c.size() == 1) return ok("0");
    const int radix = c[1] == 'b' ? 2 : c[1] == 'o' ? 8 : c[1] == 'x' ? 16 : 0;
    if (radix == 0) {
      return fail("Unknown integer prefix: " + c.substr(0, 1 + char_length(uint8_t(c[1]))));
    }
    if (!read_number(std::string_view(c).substr(2), radix, 128, &v)) return fail(make_err);
    return ok(decimal(v));
  }
  if (!read_number(c, 10, 128, &v)) return fail(make_err);
  return ok(decimal(v));
}

Decoded ref_parse_literal(std::string_view text) {
  if (!text.empty() && text[0] == '"') return ref_parse_string(text);
  if (!text.empty() && text[0] == 'r') return ref_parse_raw_string(text);
  // Takes everything else, the empty text included, which fails there for want of digits.
  return ref_parse_integer(text);
}

}  // namespace quib::fuzz
