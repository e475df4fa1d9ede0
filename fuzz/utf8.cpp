/*
 * Checks, repairs, encodes and decodes UTF-8. One helper holds the rules for a single sequence;
 * the validity check and the sanitizer both step through text by the length it returns, and differ
 * in what they do when it returns 0. Encoding and decoding apply no such check and rely on the
 * caller for valid input.
 */
#include "utf8.hpp"

namespace quib::fuzz {
namespace {

// Length of the valid sequence at `pos`, or 0 if none starts there.
size_t valid_sequence(std::string_view t, size_t pos) {
  // Past the end this reads as 0, which is no continuation byte, so a sequence cut short by the
  // end is refused.
  auto at = [&](size_t i) -> uint8_t { return i < t.size() ? uint8_t(t[i]) : 0; };
  auto cont = [&](size_t i) { return (at(i) & 0xC0) == 0x80; };
  uint8_t b = at(pos);
  if (b < 0x80) return 1;
  if (b < 0xC2) return 0;  // continuation byte or overlong two-byte lead
  if (b < 0xE0) return cont(pos + 1) ? 2 : 0;
  if (b < 0xF0) {
    uint8_t b1 = at(pos + 1);
    if (b == 0xE0 && b1 < 0xA0) return 0;   // overlong
    if (b == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return cont(pos + 1) && cont(pos + 2) ? 3 : 0;
  }
  if (b < 0xF5) {
    uint8_t b1 = at(pos + 1);
    if (b == 0xF0 && b1 < 0x90) return 0;   // overlong
    if (b == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return cont(pos + 1) && cont(pos + 2) && cont(pos + 3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

bool valid_utf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t n = valid_sequence(text, pos);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// `pos` must lie inside the text, since the lead byte is read without a bounds check.
char32_t decode_at(std::string_view t, size_t pos, size_t* len) {
  uint8_t b = uint8_t(t[pos]);
  size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
  // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
  for (size_t i = 1; i < n && pos + i < t.size(); ++i) c = c << 6 | (uint8_t(t[pos + i]) & 0x3F);
  *len = n;
  return c;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string sanitize_utf8(std::string_view bytes) {
  std::string out;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t n = valid_sequence(bytes, pos);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Skips one byte only, so the bytes after a bad lead are tried afresh: E2 82 41 becomes two
      // replacement characters and `A`.
      pos += 1;
    } else {
      out.append(bytes.substr(pos, n));
      pos += n;
    }
  }
  return out;
}

}  // namespace quib::fuzz
