// The few pieces of Unicode that the literal decoders need: UTF-8 checking,
// decoding and encoding, the White_Space property, and counting back by
// scalar values.
#pragma once

#include "../str.hpp"
#include "../text.hpp"

namespace quib {

// What the literal decoders report for text that is not UTF-8. A host prints
// literals as UTF-8, so this only meets text that no source file could hold;
// refusing it keeps every decoded string and every message valid UTF-8.
inline constexpr Str kNotUtf8Message = "Literal text is not valid UTF-8";

// Whether `text` is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
[[nodiscard]] bool is_valid_utf8(Str text) noexcept;

// One character read from UTF-8 text. `length` is at least 1 and never runs
// past the text; a malformed sequence reads as `kNotAChar` of length 1.
struct Utf8Char {
  char32_t value;
  size_t length;
};
inline constexpr char32_t kNotAChar = 0xFFFFFFFF;

// The character at byte `pos` of `text`; `pos` must be inside the text.
// `"é!"`, 0 -> {U+00E9, 2}.
[[nodiscard]] Utf8Char decode_utf8(Str text, size_t pos) noexcept;

// The byte length of the character whose first byte is `lead`, judged by that
// byte alone: 1 for ASCII and for bytes that cannot start a sequence.
[[nodiscard]] size_t utf8_length_from_lead(unsigned char lead) noexcept;

// Appends `ch`, a Unicode scalar value, UTF-8 encoded (one to four bytes).
void append_utf8(Text& out, char32_t ch);

// Whether `ch` has the Unicode White_Space property.
[[nodiscard]] bool is_white_space(char32_t ch) noexcept;

// Whether `ch` is a Unicode scalar value: at most U+10FFFF, not a surrogate.
[[nodiscard]] bool is_scalar_value(char32_t ch) noexcept;

// The byte position where the last `count` characters of `text` begin (0 if
// the text holds fewer). `"aé b"`, 2 -> 4.
[[nodiscard]] size_t start_of_last_chars(Str text, size_t count) noexcept;

}  // namespace quib
