#include "output/number_form.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace jahrtab {

namespace {

// The digits of `units` (a count of 10^-decimals) with the point put in.
void AppendUnits(std::string& out, bool negative, std::uint64_t units, int decimals) {
  char digits[32];
  char* end = digits + sizeof digits;
  char* p = end;
  for (int k = 0; k < decimals || units > 0 || k == decimals; ++k) {
    if (k == decimals && decimals > 0) *--p = '.';
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
    if (k >= decimals && units == 0) break;
  }
  if (negative) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

}  // namespace

std::string FormatNumber(long double value, int decimals) {
  std::string text;
  AppendNumber(text, value, decimals);
  return text;
}

void AppendNumber(std::string& out, long double value, int decimals) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  const bool negative = value < 0;
  if (std::isinf(value)) {
    out += negative ? "-INF" : "INF";
    return;
  }

  // Most values are decided without the decimal expansion: below 10^9 units of the last decimal,
  // the product with 10^decimals is off by far less than 10^-10 units, and the rounding to 18
  // digits moves the value by less than 10^-9 units. Unless the value lies within 10^-7 units of
  // a half, the expansion rounds to the same units.
  static const long double kPowersOfTen[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
  if (decimals >= 0 && decimals <= 7) {
    const long double scaled = std::fabs(value) * kPowersOfTen[decimals];
    if (scaled < 1e9L) {
      // The whole part without changing the x87 rounding mode (which floor and an integer
      // conversion would do): adding 2^63 leaves the nearest integer in the significand.
      const long double shifted = scaled + 9223372036854775808.0L;
      std::uint64_t significand;
      std::memcpy(&significand, &shifted, sizeof significand);
      std::int64_t whole = static_cast<std::int64_t>(significand - (std::uint64_t{1} << 63));
      if (static_cast<long double>(whole) > scaled) --whole;
      const long double fraction = scaled - static_cast<long double>(whole);
      if (std::fabs(fraction - 0.5L) > 1e-7L) {
        AppendUnits(out, negative, static_cast<std::uint64_t>(whole) + (fraction > 0.5L), decimals);
        return;
      }
    }
  }

  // 18 significant digits: d.ddddddddddddddddde±x
  char scientific[64];
  std::snprintf(scientific, sizeof scientific, "%.17Le", std::fabs(value));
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

  std::string& text = out;
  if (negative) text += '-';
  const std::size_t intEnd = static_cast<std::size_t>(point);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos || first >= intEnd) first = intEnd - 1;
  text.append(digits, first, intEnd - first);
  if (decimals > 0) {
    text += '.';
    text.append(digits, intEnd, std::string::npos);
  }
}

}  // namespace jahrtab
