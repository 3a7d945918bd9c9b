// The numbers of the rows. A number read from a plain decimal cell ("4.242754", "-12.67") is held
// as that exact decimal and reaches the year file unchanged; a value worked out by arithmetic (an
// angle in degrees, a diameter in arc seconds, a moon distance) and a cell in any other form are
// held as 80-bit reals.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace jahrtab {

static_assert(LDBL_MANT_DIG == 64, "reals need the 80-bit extended format");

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
// real; and the form, a decimal's scale with its sign or kRealForm.
struct Number {
  union {
    unsigned char digits[8];
    PackedReal real;
  };
  std::uint8_t form;
};

inline constexpr std::uint8_t kScaleBits = 0x1F, kRealForm = 0x40, kNegativeForm = 0x80;

inline Number NumberOf(const Decimal& decimal) {
  Number number;
  std::memcpy(number.digits, &decimal.digits, sizeof decimal.digits);
  number.form = static_cast<std::uint8_t>(decimal.scale | (decimal.negative ? kNegativeForm : 0));
  return number;
}

inline Number NumberOf(const long double& real) {
  Number number;
  number.real = real;
  number.form = kRealForm;
  return number;
}

inline bool IsDecimal(const Number& number) {
  return (number.form & kRealForm) == 0;
}

// Only for a decimal (IsDecimal).
inline Decimal DecimalOf(const Number& number) {
  Decimal decimal;
  std::memcpy(&decimal.digits, number.digits, sizeof decimal.digits);
  decimal.scale = number.form & kScaleBits;
  decimal.negative = (number.form & kNegativeForm) != 0;
  return decimal;
}

// The number as a real: a real as held, a decimal converted (RealOf).
inline long double RealOf(const Number& number) {
  return IsDecimal(number) ? RealOf(DecimalOf(number)) : number.real;
}

// The number with the other sign: the decimal's sign, or the sign bit of the real (which is what
// negating a real does).
inline Number Negated(Number number) {
  if (IsDecimal(number)) {
    number.form ^= kNegativeForm;
  } else {
    number.real.bytes[9] ^= 0x80;
  }
  return number;
}

}  // namespace jahrtab
