#include "readers/number_conversion.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/failures.h"

#ifdef __FAST_MATH__
#error "the converter's reals need exact IEEE arithmetic: do not build with -ffast-math"
#endif

namespace jahrtab {

namespace {

char gDecimalSeparator = '.';

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void SetDecimalSeparator(char separator) {
  gDecimalSeparator = separator;
}
char DecimalSeparator() {
  return gDecimalSeparator;
}

long double ConvertReal(std::string_view text) {
  // The text is checked against the grammar here and rewritten into the plain form
  // [-]digits.digits[e[-]digits], which strtold (in the "C" locale) rounds correctly.
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  std::string plain;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  std::string whole, fraction;
  bool separator = false;
  for (; i < n; ++i) {
    if (IsDigit(text[i])) {
      (separator ? fraction : whole) += text[i];
    } else if (text[i] == gDecimalSeparator && !separator) {
      separator = true;
    } else {
      break;
    }
  }
  if (whole.empty() && fraction.empty() && !separator) RaiseNotReal(text);
  plain += whole.empty() ? "0" : whole;
  plain += '.';
  plain += fraction.empty() ? "0" : fraction;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    plain += 'e';
    if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    const std::size_t digitsFrom = i;
    while (i < n && IsDigit(text[i])) plain += text[i++];
    if (i == digitsFrom) RaiseNotReal(text);
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) RaiseNotReal(text);

  errno = 0;
  const long double value = std::strtold(plain.c_str(), nullptr);
  if (std::isinf(value)) RaiseNotReal(text);
  return value;
}

std::int32_t ConvertInteger(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) RaiseNotInteger(text);
  std::int64_t value = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) RaiseNotInteger(text);
    value = value * 10 + (text[i] - '0');
    if (value > std::int64_t{INT32_MAX} + 1) RaiseNotInteger(text);
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) RaiseNotInteger(text);
  return static_cast<std::int32_t>(value);
}

}  // namespace jahrtab
