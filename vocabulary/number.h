// The numbers of the rows.
//
// Given: a decimal (digits, scale, sign) or an 80-bit real.
// Returns: the Number of a row (11 bytes) and back, the exact decimal or the real; the real of a
// decimal correctly rounded (RealOf).
// Fails: never.
//
// A number read from a plain decimal cell ("4.242754", "-12.67") is held as that exact decimal and
// reaches the year file unchanged; a value worked out by arithmetic (an angle in degrees, a
// diameter in arc seconds, a moon distance) and a cell in any other form are held as 80-bit
// reals.
#pragma once

#include <cstdint>
#include <cstring>

#include "vocabulary/requirements.h"

namespace jahrtab {

// The most digits a decimal holds: a 64-bit integer and an 80-bit real hold every integer below
// 10^18 exactly.
inline constexpr int kDecimalDigits = 18;

// digits * 10^-scale, negative when `negative` is set, also with the digits 0 (the cell "-0.00",
// whose value is a negative zero: it is written without a minus sign).
struct Decimal {
  std::uint64_t digits;
  int scale;  // 0 to kDecimalDigits
  bool negative;
};

// 10^0 to 10^18, all exact reals.
inline constexpr long double kRealPowersOfTen[kDecimalDigits + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};

// The reals nearest to 1/60, 1/3600 and 1/24: the minutes and seconds of angles and times, and the
// time of a Julian date, are multiplied by them, never divided.
inline constexpr long double r60 = 1.0L / 60;
inline constexpr long double r3600 = 1.0L / 3600;
inline constexpr long double r24 = 1.0L / 24;

// The real nearest to the decimal: the digits and the power of ten are exact reals, so their
// quotient is correctly rounded (a negative zero for a negative decimal of the digits 0). Without
// a branch (a division by 1 and a product with 1 or -1 change nothing), so that the x87 unit keeps
// the values of a few decimals converted one after the other.
inline long double RealOf(const Decimal& decimal) {
  static constexpr long double kSigns[2] = {1, -1};
  // Below 10^18 the digits are a signed 64-bit integer too, which converts in one step.
  const long double magnitude =
      static_cast<long double>(static_cast<std::int64_t>(decimal.digits)) /
      kRealPowersOfTen[decimal.scale];
  return magnitude * kSigns[decimal.negative];
}

// An 80-bit real in its 10 bytes, without the 6 bytes of padding that a long double has: the
// x87 unit loads and stores exactly those 10 (fldt, fstpt), at any address, so a row holds its
// reals without padding around them and reads them back without a copy.
struct PackedReal {
  unsigned char bytes[10];

  PackedReal& operator=(const long double& value) {
    __asm__("fstpt %0" : "=m"(bytes) : "t"(value) : "st");
    return *this;
  }
  operator long double() const {  // NOLINT: a packed real is read as the real it holds
    long double value;
    __asm__("fldt %1" : "=t"(value) : "m"(bytes));
    return value;
  }
};

// A number in 11 bytes (the tables hold thousands): a decimal's digits as a 64-bit integer, or a
// real's 10 bytes (its significand, then its sign and exponent); and the form, a decimal's scale
// with its sign or kRealForm. Fields of their own (not bytes copied as a block), so that a number
// made and stored into a row is written field by field where it goes: a copy that reads a block
// across stores of other sizes would wait until those are done.
struct __attribute__((packed)) Number {
  std::uint64_t low;   // a decimal's digits; a real's significand
  std::uint16_t high;  // 0 for a decimal; a real's sign and exponent
  std::uint8_t form;
};
static_assert(sizeof(Number) == 11, "a number takes 11 bytes");

inline constexpr std::uint8_t kScaleBits = 0x1F, kRealForm = 0x40, kNegativeForm = 0x80;

inline Number NumberOf(const Decimal& decimal) {
  return {decimal.digits, 0,
          static_cast<std::uint8_t>(decimal.scale | (decimal.negative ? kNegativeForm : 0))};
}

inline Number NumberOf(const long double& real) {
  PackedReal packed;
  packed = real;
  Number number;
  std::memcpy(&number, packed.bytes, sizeof packed.bytes);
  number.form = kRealForm;
  return number;
}

inline bool IsDecimal(const Number& number) {
  return (number.form & kRealForm) == 0;
}

// Only for a decimal (IsDecimal).
inline Decimal DecimalOf(const Number& number) {
  return {number.low, number.form & kScaleBits, (number.form & kNegativeForm) != 0};
}

// The number as a real: a real as held, a decimal converted (RealOf).
inline long double RealOf(const Number& number) {
  if (IsDecimal(number)) return RealOf(DecimalOf(number));
  PackedReal packed;
  std::memcpy(packed.bytes, &number, sizeof packed.bytes);
  return packed;
}

// The number with the other sign: the decimal's sign, or the sign bit of the real (which is what
// negating a real does).
inline Number Negated(Number number) {
  if (IsDecimal(number)) {
    number.form ^= kNegativeForm;
  } else {
    number.high ^= 0x8000;
  }
  return number;
}

}  // namespace jahrtab
