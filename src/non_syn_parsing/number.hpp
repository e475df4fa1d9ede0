// Reading unsigned numbers from digit text, and printing 128-bit values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quib {

__extension__ typedef unsigned __int128 u128;

// Reads `digits` in `radix` (2, 8, 10 or 16) as an unsigned number of `bits`
// bits (8, 32 or 128): an optional single leading `+`, then at least one digit,
// each valid in the radix (hex digits in either case). Leading zeros are fine;
// anything else, or a value too wide for `bits`, gives nothing.
// `"+1F"`, 16, 8 -> 31; `"100"`, 16, 8 -> nothing.
[[nodiscard]] std::optional<u128> read_number(std::string_view digits, unsigned radix,
                                              unsigned bits) noexcept;

// `value` in decimal, without sign or leading zeros; 0 prints as `0`.
[[nodiscard]] std::string to_decimal(u128 value);

}  // namespace quib
