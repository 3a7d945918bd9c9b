// The number form of the year file by its definition, from a real's exact decimal expansion and
// from a decimal's digits rounded as text: the reference of WriteNumber and FormatNumber for the
// unit tests and the fuzz targets.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace jahrtab {

// A decimal digit string: the value is 0.digits * 10^point.
struct Digits {
  std::string digits;
  int point;
};

// The magnitudes whose exact decimal expansion ExactExpansion gives.
inline constexpr long double kSmallestExpanded = 1e-16L, kLargestExpanded = 1e50L;

// The exact decimal expansion of a magnitude from kSmallestExpanded to kLargestExpanded (a binary
// fraction, so the expansion ends; the C library prints it exactly when asked for enough digits);
// no digits at all for a magnitude whose expansion does not end within them.
inline Digits ExactExpansion(long double magnitude) {
  char text[400];
  std::snprintf(text, sizeof text, "%.300Le", magnitude);
  Digits d;
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') d.digits += *c;
  }
  d.point = std::atoi(c + 1) + 1;
  if (d.digits.find_first_not_of('0', 200) != std::string::npos) return {};
  return d;
}

// Keeps the first `keep` digits (zeros appended where there are fewer), the dropped part of one
// half or more (its first digit 5 or more) rounding up.
inline Digits RoundAt(Digits d, int keep) {
  while (static_cast<int>(d.digits.size()) <= keep) d.digits += '0';
  if (keep < 0) return {std::string(), d.point};
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  for (int i = keep - 1; up; --i) {
    if (i < 0) {
      d.digits.insert(0, "1");
      ++d.point;
      break;
    }
    if (d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
      break;
    }
  }
  return d;
}

// The text of `d` rounded to `decimals` places, a half or more away from zero, with a minus sign
// when `negative`.
inline std::string TextOfDigits(Digits d, bool negative, int decimals) {
  while (d.point < 1) d.digits.insert(0, "0"), ++d.point;
  d = RoundAt(d, d.point + decimals);
  while (static_cast<int>(d.digits.size()) < d.point + decimals) d.digits += '0';
  std::string whole = d.digits.substr(0, static_cast<std::size_t>(d.point));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  const std::string fraction = d.digits.substr(static_cast<std::size_t>(d.point));
  return (negative ? "-" : "") + whole + (decimals > 0 ? "." + fraction : "");
}

// The number form by its definition: the exact magnitude to 18 significant digits, then that
// expansion to `decimals` places, a half or more rounding away from zero both times. Empty for a
// magnitude whose expansion ExactExpansion does not give.
inline std::string FromExactExpansion(long double value, int decimals) {
  Digits d{"0", 1};
  if (value != 0) {
    const Digits exact = ExactExpansion(std::fabs(value));
    if (exact.digits.empty()) return "";
    d = RoundAt(exact, 18);
  }
  return TextOfDigits(d, value < 0, decimals);
}

}  // namespace jahrtab
