// Reading unsigned numbers from digit text, and printing 128-bit values.
#pragma once

#include "../option.hpp"
#include "../str.hpp"
#include "../text.hpp"

namespace quib {

// An unsigned 128-bit number, kept as eight 16-bit digits, least significant
// first. A digit times a radix, plus a carry, fits in 32 bits, and so does a
// remainder shifted up by one digit: no step needs 128-bit integers or a
// 64-bit multiply or divide, which a 32-bit host makes into calls to its
// compiler's helper library. The same on ILP32, LP64 and LLP64.
class U128 {
 public:
  constexpr U128() noexcept = default;

  // value * factor + addend (factor at most 65536), if that fits in `bits`
  // bits (at most 128); otherwise false, and the value is unchanged.
  [[nodiscard]] bool multiply_add(uint32_t factor, uint32_t addend, unsigned bits) noexcept;
  // Divides by `divisor` (1 to 65536) and gives the remainder.
  uint32_t divide(uint32_t divisor) noexcept;

  bool is_zero() const noexcept;
  // The low 32 bits.
  constexpr uint32_t low32() const noexcept {
    return static_cast<uint32_t>(digits_[0]) | static_cast<uint32_t>(digits_[1]) << 16;
  }

 private:
  static constexpr unsigned kDigits = 8;
  uint16_t digits_[kDigits] = {};
};

// Reads `digits` in `radix` (2, 8, 10 or 16) as an unsigned number of `bits`
// bits (8, 32 or 128): an optional single leading `+`, then at least one digit,
// each valid in the radix (hex digits in either case). Leading zeros are fine;
// anything else, or a value too wide for `bits`, gives nothing.
// `"+1F"`, 16, 8 -> 31; `"100"`, 16, 8 -> nothing.
[[nodiscard]] Option<U128> read_number(Str digits, unsigned radix, unsigned bits) noexcept;

// `value` in decimal, without sign or leading zeros; 0 prints as `0`.
[[nodiscard]] Text to_decimal(U128 value);

}  // namespace quib
