#include "readers/number_conversion.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "vocabulary/failures.h"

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
  // Check the text against the grammar, noting where its pieces are.
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t wholeFrom = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::size_t wholeTo = i;
  std::size_t fractionFrom = i, fractionTo = i;
  bool separator = false;
  if (i < n && text[i] == gDecimalSeparator) {
    separator = true;
    fractionFrom = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fractionTo = i;
  }
  if (wholeTo == wholeFrom && fractionTo == fractionFrom && !separator) RaiseNotReal(text);
  std::size_t exponentFrom = i, exponentTo = i;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    exponentFrom = ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsFrom = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == digitsFrom) RaiseNotReal(text);
    exponentTo = i;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) RaiseNotReal(text);

  const std::size_t wholeDigits = wholeTo - wholeFrom, fractionDigits = fractionTo - fractionFrom;
  long double value;
  if (exponentTo == exponentFrom && wholeDigits + fractionDigits <= 18) {
    // Up to 18 digits and no exponent: the digits as an integer and the power of ten are both
    // exact reals, so their quotient is the correctly rounded value.
    static const long double kPowersOfTen[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                 1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
    std::uint64_t digits = 0;
    for (std::size_t k = wholeFrom; k < wholeTo; ++k) digits = digits * 10 + (text[k] - '0');
    for (std::size_t k = fractionFrom; k < fractionTo; ++k) digits = digits * 10 + (text[k] - '0');
    value = static_cast<long double>(digits);
    if (fractionDigits > 0) value /= kPowersOfTen[fractionDigits];
  } else {
    // Any other text goes through strtold (in the "C" locale) in the plain form
    // digits.digits[e[-]digits].
    std::string plain(text.substr(wholeFrom, wholeDigits));
    if (plain.empty()) plain = "0";
    plain += '.';
    plain.append(text.substr(fractionFrom, fractionDigits));
    if (fractionDigits == 0) plain += '0';
    if (exponentTo != exponentFrom) {
      plain += 'e';
      plain.append(text.substr(exponentFrom, exponentTo - exponentFrom));
    }
    value = std::strtold(plain.c_str(), nullptr);
    if (std::isinf(value)) RaiseNotReal(text);
  }
  return negative ? -value : value;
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
