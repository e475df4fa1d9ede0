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

}  // namespace

bool U128::multiply_add(uint32_t factor, uint32_t addend, unsigned bits) noexcept {
  U128 next;
  uint32_t carry = addend;
  for (unsigned i = 0; i < kDigits; ++i) {
    const uint32_t product = digits_[i] * factor + carry;
    next.digits_[i] = static_cast<uint16_t>(product & 0xFFFF);
    carry = product >> 16;
  }
  if (carry != 0) return false;  // past 128 bits
  // Every bit from `bits` up must be clear: whole digits, then part of one.
  for (unsigned i = (bits + 15) / 16; i < kDigits; ++i) {
    if (next.digits_[i] != 0) return false;
  }
  if (bits % 16 != 0 && (next.digits_[bits / 16] >> (bits % 16)) != 0) return false;
  *this = next;
  return true;
}

uint32_t U128::divide(uint32_t divisor) noexcept {
  uint32_t remainder = 0;
  for (unsigned i = kDigits; i > 0; --i) {
    const uint32_t part = remainder << 16 | digits_[i - 1];
    digits_[i - 1] = static_cast<uint16_t>(part / divisor);
    remainder = part % divisor;
  }
  return remainder;
}

bool U128::is_zero() const noexcept {
  for (const uint16_t digit : digits_) {
    if (digit != 0) return false;
  }
  return true;
}

Option<U128> read_number(Str digits, unsigned radix, unsigned bits) noexcept {
  // One `+` may stand in front; `+` alone, `++1` and `-1` are still no numbers.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return {};

  U128 value;
  for (const char c : digits) {
    const unsigned digit = digit_value(c);
    if (digit >= radix || !value.multiply_add(radix, digit, bits)) return {};
  }
  return value;
}

Text to_decimal(U128 value) {
  // 2^128 has 39 decimal digits; fill from the back.
  char buffer[40];
  char* end = buffer + sizeof buffer;
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + value.divide(10));
  } while (!value.is_zero());
  return Text(Str(begin, static_cast<size_t>(end - begin)));
}

}  // namespace quib
