#include "output/number_form.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// NOLINTNEXTLINE(readability-function-cognitive-complexity): rounds and emits in one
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

  // Most values are decided without the decimal expansion, in double precision: below 10^9 units
  // of the last decimal, the value and its product with 10^decimals as doubles are off by less
  // than 3*10^-7 units, and the rounding to 18 digits moves the value by less than 10^-9 units.
  // Unless the value lies within 10^-6 units of a half, the expansion rounds to the same units.
  static const double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  if (decimals >= 0 && decimals <= 7) {
    const double scaled = static_cast<double>(std::fabs(value)) * kPowersOfTen[decimals];
    if (scaled < 1e9) {
      const std::int64_t whole = static_cast<std::int64_t>(scaled);
      const double fraction = scaled - static_cast<double>(whole);
      if (std::fabs(fraction - 0.5) > 1e-6) {
        AppendUnits(out, negative, static_cast<std::uint64_t>(whole) + (fraction > 0.5), decimals);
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
