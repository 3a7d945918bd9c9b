#include "output/number_form.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef __FAST_MATH__
#error "the number form needs exact IEEE arithmetic: do not build with -ffast-math"
#endif

namespace jahrtab {

// The exact path reads the 64-bit significand and the exponent of the 80-bit format directly.
static_assert(LDBL_MANT_DIG == 64 && sizeof(long double) >= 10, "reals need the 80-bit format");

namespace {

using u128 = unsigned __int128;

constexpr int kMaxDecimals = 9;

constexpr std::uint64_t kPowersOfTen[20] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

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

// ---- emit: the digits of a rounded magnitude, in place ----

// The number of decimal digits of `value` (1 for 0). With b the bits of the value, n below is
// (b * 1233) >> 12, about b * log10(2): the count is n or n + 1, and one comparison with 10^n
// decides. The lowest bit set changes no count of digits (10^k is even for k >= 1) and makes 0
// count as 1.
int DigitCount(std::uint64_t value) {
  const std::uint64_t odd = value | 1;
  const int bits = 64 - __builtin_clzll(odd);
  const int n = (bits * 1233) >> 12;  // at most 19
  return n + (odd >= kPowersOfTen[n] ? 1 : 0);
}

// "00" to "99": the digits are written two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` lowest decimal digits of `units` written in front of `end` (leading zeros where
// `units` has fewer); returns where they begin.
template <typename Unsigned>
inline __attribute__((always_inline)) char* DigitsInFront(char* end, Unsigned& units, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (units % 100), 2);
    units /= 100;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  return end;
}

// The sign, the integer digits (at least one), and with decimals > 0 the point and `decimals`
// digits; written from the back. `rounded.scale` is at most `decimals`.
char* Emit(char* out, bool negative, Units rounded, int decimals) {
  if (negative) *out++ = '-';
  std::uint64_t units = rounded.units;
  const int fractionDigits = rounded.scale > 0 ? rounded.scale : 0;
  const int zerosInFront = rounded.scale < 0 ? -rounded.scale : 0;  // between digits and point
  int digits = DigitCount(units);
  if (digits < fractionDigits + 1) digits = fractionDigits + 1;  // "0.05", not ".05"
  char* const end =
      out + (digits - fractionDigits) + zerosInFront + (decimals > 0 ? 1 + decimals : 0);
  char* p = end;
  for (int k = fractionDigits; k < decimals; ++k) *--p = '0';
  if (units <= UINT32_MAX) {  // the usual case: 32-bit divisions
    std::uint32_t small = static_cast<std::uint32_t>(units);
    p = DigitsInFront(p, small, fractionDigits);
    if (decimals > 0) *--p = '.';
    for (int k = 0; k < zerosInFront; ++k) *--p = '0';
    DigitsInFront(p, small, digits - fractionDigits);
    return end;
  }
  p = DigitsInFront(p, units, fractionDigits);
  if (decimals > 0) *--p = '.';
  for (int k = 0; k < zerosInFront; ++k) *--p = '0';
  DigitsInFront(p, units, digits - fractionDigits);
  return end;
}

// ---- the double path: most values, decided without the decimal expansion ----

// Below 10^9 units of the last decimal, the value and its product with 10^decimals as doubles are
// off by less than 3*10^-7 units, and the rounding to 18 digits moves the value by less than
// 10^-9 units. Unless the value lies within 10^-6 units of a half, the expansion rounds to the
// same units (whichever way the 18-digit rounding breaks a tie). Returns false for the others.
bool RoundInDouble(long double magnitude, int decimals, Units& rounded) {
  static const double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  if (decimals > 7) return false;
  const double scaled = static_cast<double>(magnitude) * kScales[decimals];
  if (!(scaled < 1e9)) return false;
  const std::int64_t whole = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= 1e-6) return false;
  rounded = {static_cast<std::uint64_t>(whole) + (fraction > 0.5), decimals};
  return true;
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

bool RoundExactly(long double magnitude, int decimals, Units& rounded) {
  if (!(magnitude >= kExactFrom && magnitude < kExactBelow)) return false;
  rounded = RoundToDecimals(RoundToEighteenDigits(magnitude), decimals);
  return true;
}

// ---- the general path: the expansion from printf, for the magnitudes the others leave ----

void AppendGeneral(std::string& out, bool negative, long double magnitude, int decimals) {
  // 18 significant digits: d.ddddddddddddddddde±x
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.17Le", magnitude);
  std::string digits;
  const char* c = scientific;
  for (; *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') digits += *c;  // whatever point the C library's locale puts
  }
  int point = std::atoi(c + 1) + 1;  // number of digits in front of the point

  // Leading zeros up to the point, trailing zeros up to the first dropped digit.
  if (point < 1) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  const std::size_t kept = static_cast<std::size_t>(point + decimals);
  if (digits.size() < kept + 1) digits.append(kept + 1 - digits.size(), '0');
  const bool roundUp = digits[kept] >= '5';
  digits.resize(kept);
  if (roundUp) {
    std::size_t i = kept;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[i - 1];
    }
  }

  if (negative) out += '-';
  const std::size_t intEnd = static_cast<std::size_t>(point);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos || first >= intEnd) first = intEnd - 1;
  out.append(digits, first, intEnd - first);
  if (decimals > 0) {
    out += '.';
    out.append(digits, intEnd, std::string::npos);
  }
}

const char* NonFiniteText(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  return nullptr;
}

int ClampDecimals(int decimals) {
  return decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
}

}  // namespace

char* WriteNumber(char* out, const long double& value, int decimals) {
  decimals = ClampDecimals(decimals);
  const bool negative = value < 0;
  const long double magnitude = std::fabs(value);
  Units rounded;
  // The fast paths (a NaN or an infinity fails both tests).
  if (RoundInDouble(magnitude, decimals, rounded) || RoundExactly(magnitude, decimals, rounded)) {
    return Emit(out, negative, rounded, decimals);
  }
  if (const char* text = NonFiniteText(value)) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
  }
  std::string text;
  AppendGeneral(text, negative, magnitude, decimals);
  if (text.size() > kNumberRoom) return nullptr;
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

void AppendNumber(std::string& out, long double value, int decimals) {
  char text[kNumberRoom];
  const char* end = WriteNumber(text, value, decimals);
  if (end != nullptr) {
    out.append(text, static_cast<std::size_t>(end - text));
  } else {
    AppendGeneral(out, value < 0, std::fabs(value), ClampDecimals(decimals));
  }
}

std::string FormatNumber(long double value, int decimals) {
  std::string text;
  AppendNumber(text, value, decimals);
  return text;
}

}  // namespace jahrtab
