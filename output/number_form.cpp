#include "output/number_form.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vocabulary/digits.h"

namespace jahrtab {

// The exact path reads the 64-bit significand and the exponent of the 80-bit format directly
// (vocabulary/requirements.h, through vocabulary/number.h).

namespace {

using u128 = unsigned __int128;

constexpr int kMaxDecimals = 9;

// 10^0 to 10^19.
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t k = 1; k < powers.size(); ++k) powers[k] = powers[k - 1] * 10;
  return powers;
}();

constexpr std::uint64_t PowerOfFive(int n) {
  std::uint64_t p = 1;
  for (int k = 0; k < n; ++k) p *= 5;
  return p;
}

// A count of units of 10^-scale: the rounded magnitude is units * 10^-scale. The scale is negative
// for magnitudes whose 18 digits end in front of the point.
struct Units {
  std::uint64_t units;
  int scale;
};

// A number rounded for writing: its sign and its magnitude, units * 10^-scale with the scale at
// most the decimals to write.
struct Rounded {
  bool negative;
  Units units;
};

// ---- the text of a rounded magnitude ----

// The decimal digits of each number below 100, the first in the lower byte.
constexpr auto kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (int k = 0; k < 100; ++k) pairs[k] = static_cast<std::uint16_t>(k / 10 | (k % 10) << 8);
  return pairs;
}();

// The eight decimal digits of n < 10^8, one a byte, the first in the lowest: the quotients by
// 10^2, 10^4 and 10^6 each a multiplication of n itself, so that they do not wait for one another,
// and each pair of digits a difference of two of them and one table lookup.
std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint32_t q2 = n / 100, q4 = n / 10000, q6 = n / 1000000;
  return kDigitPairs[q6] | std::uint64_t{kDigitPairs[q4 - 100 * q6]} << 16 |
         std::uint64_t{kDigitPairs[q2 - 100 * q4]} << 32 |
         std::uint64_t{kDigitPairs[n - 100 * q2]} << 48;
}

// The text of a rounded number of at most eight digits and seven decimals, the form of nearly
// every number of the year file: the units' EightDigits moved by the decimals they lack (a shift),
// the integer ones written as one word without the zeros in front (the lowest bytes that are zero
// up to the bit set in the one in front of the point), the decimals as another behind the point
// (each word's bytes beyond the text land in the room behind it). nullptr for any other number.
inline char* EmitShort(char* out, Rounded rounded, int decimals) {
  const std::uint64_t units = rounded.units.units;
  const int pad = decimals - rounded.units.scale;  // 0 to decimals unless the scale is negative
  if (pad > decimals || decimals > 7 || units >= kPowersOfTen[8 - pad]) return nullptr;
  *out = '-';
  char* const p = out + rounded.negative;
  const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(units)) >> 8 * pad;
  const int zeros = __builtin_ctzll(digits | std::uint64_t{1} << 8 * (7 - decimals)) / 8;
  const std::uint64_t text = digits + kZeroDigits;
  const std::uint64_t shown = text >> (8 * zeros);
  std::memcpy(p, &shown, sizeof shown);
  if (decimals == 0) return p + (8 - zeros);
  char* const point = p + (8 - zeros - decimals);
  *point = '.';
  const std::uint64_t fraction = text >> (8 * (8 - decimals));
  std::memcpy(point + 1, &fraction, sizeof fraction);
  return point + 1 + decimals;
}

// The text of any rounded number, digit by digit: the integer digits (at least one: "0.05", not
// ".05", and for a negative scale zeros up to the point), and with decimals > 0 the point and
// `decimals` digits. EmitShort writes nearly every number faster.
std::string LongText(const Rounded& rounded, int decimals) {
  std::string digits = std::to_string(rounded.units.units);
  const int scale = rounded.units.scale;
  if (scale < 0) digits.append(static_cast<std::size_t>(-scale), kZeroDigit);
  const std::size_t fraction = scale > 0 ? static_cast<std::size_t>(scale) : 0;
  if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), kZeroDigit);
  std::string text = rounded.negative ? "-" : "";
  text.append(digits, 0, digits.size() - fraction);
  if (decimals > 0) {
    text += '.';
    text.append(digits, digits.size() - fraction, fraction);
    text.append(static_cast<std::size_t>(decimals) - fraction, kZeroDigit);
  }
  return text;
}

// ---- the exact path: the 18-digit rounding in integers ----

// Magnitudes from kExactFrom up to kExactBelow take the exact path. No magnitude outside that range
// lies exactly on a half of its 18th significant digit, so the general path's printf, which breaks
// such ties to even, rounds them as the rule does. With q the decimal place of that digit, a tie
// makes n = 2 * magnitude * 10^q an odd integer from 2*10^17 to 2*10^18; for the magnitude
// m * 2^e (m the 64-bit significand) that needs 5^q to divide n when q >= 0 (so q <= 26, and at
// q = 26 only for the magnitude 2^-27), and n * 5^-q to divide m when q < 0 (so q >= -2). Below
// 2^-29 the 18th digit lies at q >= 26, from 10^36 on at q <= -19.
constexpr long double kExactFrom = 0x1p-29L;
constexpr long double kExactBelow = 1e36L;

// The magnitude as significand * 2^exponent, read from its 80-bit form (a normal number there).
void Decompose(long double magnitude, std::uint64_t& significand, int& exponent) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &magnitude, sizeof bytes);
  std::memcpy(&significand, bytes, 8);
  const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  exponent = biased - 16383 - 63;
}

// floor(m * 2^e * 10^q), and whether the rest is one half or more. Exact in integers wherever the
// exact path calls it (q from -19 to 27, the result below 10^19): for q >= 0, m * 5^q stays below
// 2^127; for q < 0 the numerator m * 2^(e+q) stays below 2^103 and the denominator 5^-q * 2^-(e+q)
// below 2^68.
std::uint64_t ScaleByPowerOfTen(std::uint64_t m, int e, int q, bool& halfOrMore) {
  const int shift = e + q;  // 10^q = 5^q * 2^q
  if (q >= 0) {
    u128 product = static_cast<u128>(m) * PowerOfFive(q);
    if (shift >= 0) {
      halfOrMore = false;
      return static_cast<std::uint64_t>(product << shift);
    }
    const int right = -shift;
    const u128 rest = product & ((static_cast<u128>(1) << right) - 1);
    halfOrMore = rest >= (static_cast<u128>(1) << (right - 1));
    return static_cast<std::uint64_t>(product >> right);
  }
  u128 numerator = m;
  u128 denominator = PowerOfFive(-q);
  if (shift >= 0) {
    numerator <<= shift;
  } else {
    denominator <<= -shift;
  }
  const u128 rest = numerator % denominator;
  halfOrMore = rest >= denominator - rest;
  return static_cast<std::uint64_t>(numerator / denominator);
}

// The magnitude rounded to 18 significant digits, a half or more away from zero: digits (10^17
// to 10^18, the latter after a carry) times 10^-scale.
Units RoundToEighteenDigits(long double magnitude) {
  std::uint64_t m;
  int e;
  Decompose(magnitude, m, e);
  // The magnitude lies in [2^b, 2^(b+1)) with b = e + 63, so its number of integer digits is
  // floor(b*log10(2)) + 1 or one more; (b * 78913) >> 18 is floor(b*log10(2)) for |b| < 1651.
  const int b = e + 63;
  const int digitsInFront = ((b * 78913) >> 18) + 1;
  int scale = 18 - digitsInFront;
  bool halfOrMore;
  std::uint64_t digits = ScaleByPowerOfTen(m, e, scale, halfOrMore);
  if (digits >= kPowersOfTen[18]) {  // one integer digit more than estimated
    --scale;
    digits = ScaleByPowerOfTen(m, e, scale, halfOrMore);
  }
  return {digits + halfOrMore, scale};
}

// The 18-digit expansion rounded to `decimals` places, a dropped half or more away from zero.
Units RoundToDecimals(Units eighteen, int decimals) {
  if (eighteen.scale <= decimals) return eighteen;
  const int dropped = eighteen.scale - decimals;
  if (dropped > 19) return {0, decimals};  // at most 19 digits: less than a tenth of a unit
  const std::uint64_t unit = kPowersOfTen[dropped];
  const std::uint64_t units = eighteen.units / unit;
  return {units + (eighteen.units % unit >= unit / 2), decimals};
}

// The 18-digit rounding of the magnitudes the exact path leaves, from printf's expansion: there
// no magnitude lies on a half of its 18th digit, so printf's ties to even never decide.
Units EighteenDigitsFromPrintf(long double magnitude) {
  char scientific[64];  // d.ddddddddddddddddde±x
  std::snprintf(scientific, sizeof scientific, "%.17Le", magnitude);
  std::uint64_t digits = 0;
  const char* c = scientific;
  for (; *c != 'e'; ++c) {
    const unsigned digit = DigitValue(*c);
    if (digit <= 9) digits = digits * 10 + digit;
  }
  return {digits, 17 - std::atoi(c + 1)};
}

int ClampDecimals(int decimals) {
  return decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
}

// "NAN", "INF" or "-INF" for a real that is not finite; nullptr for any other number.
const char* NonFiniteText(const Number& number) {
  if (IsDecimal(number)) return nullptr;
  const long double real = RealOf(number);
  if (std::isnan(real)) return "NAN";
  if (std::isinf(real)) return real < 0 ? "-INF" : "INF";
  return nullptr;
}

// A decimal rounded to `decimals` places at once, which gives the text the real nearest to it
// would give (ReadNumber says why); the sign is that of a value below zero.
inline Rounded RoundDecimal(const Decimal& decimal, int decimals) {
  return {decimal.negative && decimal.digits != 0,
          RoundToDecimals({decimal.digits, decimal.scale}, decimals)};
}

// The rule of the number form, once: a real's magnitude rounded to 18 significant digits, then to
// `decimals` places; a decimal as RoundDecimal. The sign is that of a value below zero. Only for
// finite numbers.
Rounded Round(const Number& number, int decimals) {
  if (IsDecimal(number)) return RoundDecimal(DecimalOf(number), decimals);
  const long double real = RealOf(number);
  const long double magnitude = std::fabs(real);
  const Units eighteen = magnitude >= kExactFrom && magnitude < kExactBelow
                             ? RoundToEighteenDigits(magnitude)
                             : EighteenDigitsFromPrintf(magnitude);
  return {real < 0, RoundToDecimals(eighteen, decimals)};
}

// WriteNumber for any number, EmitShort or LongText.
__attribute__((noinline)) char* WriteAnyNumber(char* out, const Number& number, int decimals) {
  decimals = ClampDecimals(decimals);
  if (const char* text = NonFiniteText(number)) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
  }
  const Rounded rounded = Round(number, decimals);
  if (char* const end = EmitShort(out, rounded, decimals)) return end;
  const std::string text = LongText(rounded, decimals);
  if (text.size() > kNumberRoom) return nullptr;
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

// Nearly every number of the year file is a decimal written by EmitShort: that case first, inline,
// with nothing to save for the general case, which is the call behind it.
char* WriteNumber(char* out, const Number& number, int decimals) {
  if (IsDecimal(number) && decimals >= 0 && decimals <= 7) {
    const Rounded rounded = RoundDecimal(DecimalOf(number), decimals);
    if (char* const end = EmitShort(out, rounded, decimals)) return end;
  }
  return WriteAnyNumber(out, number, decimals);
}

std::string FormatNumber(const Number& number, int decimals) {
  char text[kNumberRoom];
  if (const char* end = WriteNumber(text, number, decimals)) {
    return std::string(text, static_cast<std::size_t>(end - text));
  }
  decimals = ClampDecimals(decimals);
  return LongText(Round(number, decimals), decimals);
}

}  // namespace jahrtab
