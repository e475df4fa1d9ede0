#include "unicode.hpp"

namespace quib {

namespace {

bool is_continuation(unsigned char byte) noexcept { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t utf8_length_from_lead(unsigned char lead) noexcept {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

Utf8Char decode_utf8(Str text, size_t pos) noexcept {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  const size_t length = utf8_length_from_lead(lead);
  // A lone continuation byte, or C0, C1, F5..FF, which never start a sequence.
  if (length == 1 || length > text.size() - pos) return {kNotAChar, 1};

  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!is_continuation(byte)) return {kNotAChar, 1};
    value = (value << 6) | (byte & 0x3F);
  }
  // Overlong forms (E0 80..9F, F0 80..8F), surrogates (ED A0..BF) and values
  // past U+10FFFF (F4 90..BF) all decode to something outside their range.
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || !is_scalar_value(value)) return {kNotAChar, 1};
  return {value, length};
}

bool is_valid_utf8(Str text) noexcept {
  size_t pos = 0;
  while (pos < text.size()) {
    const Utf8Char ch = decode_utf8(text, pos);
    if (ch.value == kNotAChar) return false;
    pos += ch.length;
  }
  return true;
}

void append_utf8(Text& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

bool is_white_space(char32_t ch) noexcept {
  // The complete White_Space list of the Unicode Character Database.
  if (ch < 0x80) return (ch >= 0x09 && ch <= 0x0D) || ch == 0x20;
  if (ch >= 0x2000 && ch <= 0x200A) return true;
  switch (ch) {
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return false;
  }
}

bool is_scalar_value(char32_t ch) noexcept {
  return ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
}

size_t start_of_last_chars(Str text, size_t count) noexcept {
  // Every byte that is not a continuation byte starts a character, so walking
  // back over them counts scalar values in valid text. In malformed text a
  // stray continuation byte joins the character before it, and the walk still
  // stops at the front.
  size_t pos = text.size();
  while (count > 0 && pos > 0) {
    --pos;
    if (!is_continuation(static_cast<unsigned char>(text[pos])) || pos == 0) --count;
  }
  return pos;
}

}  // namespace quib
