// UTF-8 helpers for the fuzz oracles, written independently of the product's
// decoders so the two can be compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quib::fuzz {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text);

// Appends the UTF-8 encoding of a Unicode scalar value.
void append_utf8(std::string& out, char32_t c);

// The scalar value starting at `pos` of valid UTF-8 text, and its length.
char32_t decode_at(std::string_view text, size_t pos, size_t* len);

// The Unicode White_Space property (25 code points).
bool is_white_space(char32_t c);

// Turns arbitrary bytes into valid UTF-8: every byte that does not start a
// valid sequence becomes U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

}  // namespace quib::fuzz
