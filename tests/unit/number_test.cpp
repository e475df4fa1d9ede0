// Reading digits into 128-bit values and printing them in decimal, which the
// core does in 16-bit digits so that every host computes the same: checked
// at the widths' edges, and against the compiler's own 128-bit integers
// where it has them.
#include "non_syn_parsing/number.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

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

#if defined(__SIZEOF_INT128__)
using Oracle = unsigned __int128;

std::string in_radix(Oracle value, unsigned radix) {
  std::string text;
  do {
    text.insert(text.begin(), "0123456789abcdef"[static_cast<unsigned>(value % radix)]);
    value /= radix;
  } while (value != 0);
  return text;
}
#endif

// Random values of every size, written in every radix, read back and printed
// in decimal; the oracle is the compiler's own 128-bit arithmetic.
TEST(ReadNumber, AgreesWithNative128BitArithmetic) {
#if defined(__SIZEOF_INT128__)
  std::mt19937_64 random(20261221);
  for (int round = 0; round < 4000; ++round) {
    const unsigned bits = 1 + static_cast<unsigned>(random() % 128);
    Oracle value = (Oracle{random()} << 64) | random();
    if (bits < 128) value &= (Oracle{1} << bits) - 1;
    for (const unsigned radix : {2u, 8u, 10u, 16u}) {
      const std::string digits = in_radix(value, radix);
      SCOPED_TRACE(digits + " in radix " + std::to_string(radix));
      const Option<U128> read = read_number(digits, radix, 128);
      ASSERT_TRUE(read);
      EXPECT_EQ(to_std(to_decimal(*read)), in_radix(value, 10));
      // The same digits are too wide for any width below their value's.
      if (value >> 32 != 0) {
        EXPECT_FALSE(read_number(digits, radix, 32));
      }
    }
  }
#else
  GTEST_SKIP() << "this compiler has no 128-bit integers to check against";
#endif
}

}  // namespace
}  // namespace quib
