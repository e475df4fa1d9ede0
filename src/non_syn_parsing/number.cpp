#include "number.hpp"

namespace quib {

namespace {

// The value of `c` as a digit, or 16 for anything that is no digit at all.
unsigned digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a') + 10;
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A') + 10;
  return 16;
}

u128 max_of_width(unsigned bits) noexcept {
  return bits >= 128 ? ~u128{0} : (u128{1} << bits) - 1;
}

}  // namespace

std::optional<u128> read_number(std::string_view digits, unsigned radix,
                                unsigned bits) noexcept {
  // One `+` may stand in front; `+` alone, `++1` and `-1` are still no numbers.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;

  const u128 max = max_of_width(bits);
  u128 value = 0;
  for (const char c : digits) {
    const unsigned digit = digit_value(c);
    if (digit >= radix) return std::nullopt;
    // value * radix + digit > max, asked without overflowing.
    if (value > (max - digit) / radix) return std::nullopt;
    value = value * radix + digit;
  }
  return value;
}

std::string to_decimal(u128 value) {
  // 2^128 has 39 decimal digits; fill from the back.
  char buffer[40];
  char* end = buffer + sizeof buffer;
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + static_cast<unsigned>(value % 10));
    value /= 10;
  } while (value != 0);
  return std::string(begin, end);
}

}  // namespace quib
