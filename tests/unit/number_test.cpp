// Reading digits into 128-bit values and printing them in decimal, which the
// core does in 16-bit digits so that every host computes the same: checked
// at the widths' edges, and against plain decimal arithmetic.
#include "non_syn_parsing/number.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../support/core_text.hpp"

namespace quib {
namespace {

struct Row {
  std::string_view digits;
  unsigned radix;
  unsigned bits;
  std::string_view decimal;  // empty: no number
};

constexpr Row kRows[] = {
    // Each width's largest value, and one more.
    {"ff", 16, 8, "255"},
    {"100", 16, 8, ""},
    {"11111111", 2, 8, "255"},
    {"377", 8, 8, "255"},
    {"400", 8, 8, ""},
    {"ffffffff", 16, 32, "4294967295"},
    {"100000000", 16, 32, ""},
    {"4294967296", 10, 32, ""},
    {"10FFFF", 16, 32, "1114111"},
    {"ffffffffffffffffffffffffffffffff", 16, 128, "340282366920938463463374607431768211455"},
    {"100000000000000000000000000000000", 16, 128, ""},
    {"340282366920938463463374607431768211456", 10, 128, ""},
    // Carries across each 16-bit and the 64-bit boundary.
    {"ffff", 16, 128, "65535"},
    {"10000", 16, 128, "65536"},
    {"ffffffffffffffff", 16, 128, "18446744073709551615"},
    {"10000000000000000", 16, 128, "18446744073709551616"},
    {"80000000000000000000000000000000", 16, 128, "170141183460469231731687303715884105728"},
    {"2000000000000000000000000000000000000000000", 8, 128,
     "170141183460469231731687303715884105728"},  // 2^127 both ways
    // Leading zeros never count against the width.
    {"0000000000000000000000000000000000000000000000000000001", 10, 8, "1"},
    // What is no number.
    {"", 10, 128, ""},
    {"+", 10, 128, ""},
    {"++1", 10, 128, ""},
    {"-1", 10, 128, ""},
    {"+1f", 16, 8, "31"},
    {"1g", 16, 128, ""},
    {"2", 2, 128, ""},
    {"8", 8, 128, ""},
    {"a", 10, 128, ""},
};

TEST(ReadNumber, WidthsRadixesAndCarries) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.digits) + " radix " + std::to_string(row.radix) + " bits " +
                 std::to_string(row.bits));
    const Option<U128> value = read_number(row.digits, row.radix, row.bits);
    ASSERT_EQ(value.has_value(), !row.decimal.empty());
    if (value) {
      EXPECT_EQ(to_std(to_decimal(*value)), row.decimal);
    }
  }
}

TEST(ReadNumber, Low32IsTheValueBelow2To32) {
  const Option<U128> value = read_number("10FFFF", 16, 32);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->low32(), 0x10FFFFu);
  EXPECT_EQ(read_number("0", 10, 8)->low32(), 0u);
}

// `digits` in `radix` as decimal, by schoolbook arithmetic on decimal
// digits: slow, obviously right, and the same on every target.
std::string decimal_of(std::string_view digits, unsigned radix) {
  std::vector<unsigned> value{0};  // decimal digits, least significant first
  for (const char c : digits) {
    unsigned carry = static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
    for (unsigned& d : value) {
      const unsigned t = d * radix + carry;
      d = t % 10;
      carry = t / 10;
    }
    for (; carry != 0; carry /= 10) value.push_back(carry % 10);
  }
  while (value.size() > 1 && value.back() == 0) value.pop_back();
  std::string text;
  for (auto d = value.rbegin(); d != value.rend(); ++d) text += static_cast<char>('0' + *d);
  return text;
}

// Random digit strings of every length that stays below 2^128, in every
// radix, read and printed back in decimal.
TEST(ReadNumber, AgreesWithDecimalArithmetic) {
  struct Radix {
    unsigned radix;
    size_t max_digits;  // the most digits that always stay below 2^128
  };
  constexpr Radix kRadixes[] = {{2, 128}, {8, 42}, {10, 38}, {16, 32}};
  std::mt19937 random(20261221);
  for (int round = 0; round < 3000; ++round) {
    for (const Radix& r : kRadixes) {
      std::string digits(1 + random() % r.max_digits, '0');
      for (char& c : digits) c = "0123456789abcdef"[random() % r.radix];
      SCOPED_TRACE(digits + " in radix " + std::to_string(r.radix));
      const Option<U128> read = read_number(digits, r.radix, 128);
      ASSERT_TRUE(read);
      EXPECT_EQ(to_std(to_decimal(*read)), decimal_of(digits, r.radix));
    }
  }
}

}  // namespace
}  // namespace quib
