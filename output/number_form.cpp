#include "output/number_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace jahrtab {

std::string FormatNumber(long double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  const bool negative = value < 0;
  if (std::isinf(value)) return negative ? "-INF" : "INF";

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

  std::string text = negative ? "-" : "";
  const std::size_t intEnd = static_cast<std::size_t>(point);
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos || first >= intEnd) first = intEnd - 1;
  text.append(digits, first, intEnd - first);
  if (decimals > 0) {
    text += '.';
    text.append(digits, intEnd, std::string::npos);
  }
  return text;
}

}  // namespace jahrtab
