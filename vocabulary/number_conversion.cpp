#include "vocabulary/number_conversion.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "vocabulary/failures.h"

namespace jahrtab {

namespace {

// Where the pieces of a real's text stand: the digits in front of the decimal separator, those
// behind it, and the exponent's sign and digits, each as [from, to).
struct RealPieces {
  bool negative = false;
  bool separator = false;
  std::size_t wholeFrom = 0, wholeTo = 0;
  std::size_t fractionFrom = 0, fractionTo = 0;
  std::size_t exponentFrom = 0, exponentTo = 0;

  std::size_t Digits() const { return (wholeTo - wholeFrom) + (fractionTo - fractionFrom); }
  bool HasExponent() const { return exponentTo != exponentFrom; }
};

// The place behind the run of characters from `i` on that pass `test`.
template <typename Test>
std::size_t SkipWhile(std::string_view text, std::size_t i, Test test) {
  while (i < text.size() && test(text[i])) ++i;
  return i;
}

bool IsSpace(char c) {
  return c == kBlank;
}

bool IsSign(char c) {
  return c == '+' || c == '-';
}

// Scan: checks the text against the grammar and notes where its pieces are. A text outside the
// grammar raises the conversion failure.
RealPieces ScanReal(std::string_view text, char separator) {
  RealPieces p;
  std::size_t i = SkipWhile(text, 0, IsSpace);
  if (i < text.size() && IsSign(text[i])) p.negative = text[i++] == '-';
  p.wholeFrom = i;
  p.wholeTo = i = SkipWhile(text, i, IsDigit);
  p.fractionFrom = p.fractionTo = i;
  if (i < text.size() && text[i] == separator) {
    p.separator = true;
    p.fractionFrom = ++i;
    p.fractionTo = i = SkipWhile(text, i, IsDigit);
  }
  if (p.Digits() == 0 && !p.separator) RaiseNotReal(text);
  p.exponentFrom = p.exponentTo = i;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    p.exponentFrom = ++i;
    if (i < text.size() && IsSign(text[i])) ++i;
    const std::size_t digitsFrom = i;
    i = SkipWhile(text, i, IsDigit);
    if (i == digitsFrom) RaiseNotReal(text);
    p.exponentTo = i;
  }
  if (SkipWhile(text, i, IsSpace) != text.size()) RaiseNotReal(text);
  return p;
}

// Value: the magnitude of the scanned text, correctly rounded: up to kDecimalDigits digits and no
// exponent as a decimal (RealOf), any other text through strtold (in the "C" locale) in the plain
// form digits.digits[e[-]digits]. A magnitude too large for a real raises the conversion failure.
long double RealMagnitude(std::string_view text, const RealPieces& p) {
  const std::size_t fractionDigits = p.fractionTo - p.fractionFrom;
  if (!p.HasExponent() && p.Digits() <= kDecimalDigits) {
    Decimal decimal{0, static_cast<int>(fractionDigits), false};
    for (std::size_t k = p.wholeFrom; k < p.fractionTo; ++k) {
      const unsigned digit = DigitValue(text[k]);
      if (digit <= 9) decimal.digits = decimal.digits * 10 + digit;
    }
    return RealOf(decimal);
  }
  std::string plain(text.substr(p.wholeFrom, p.wholeTo - p.wholeFrom));
  if (plain.empty()) plain = "0";
  plain += '.';
  plain.append(text.substr(p.fractionFrom, fractionDigits));
  if (fractionDigits == 0) plain += kZeroDigit;
  if (p.HasExponent()) {
    plain += 'e';
    plain.append(text.substr(p.exponentFrom, p.exponentTo - p.exponentFrom));
  }
  const long double value = std::strtold(plain.c_str(), nullptr);
  if (std::isinf(value)) RaiseNotReal(text);
  return value;
}

}  // namespace

long double ConvertAnyReal(std::string_view text, char separator) {
  const RealPieces pieces = ScanReal(text, separator);
  const long double magnitude = RealMagnitude(text, pieces);
  return pieces.negative ? -magnitude : magnitude;
}

bool ReadsAsReal(std::string_view text, char separator) {
  try {
    ConvertReal(text, separator);
    return true;
  } catch (const ConversionFailure&) {
    return false;
  }
}

std::int32_t ConvertInteger(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == kBlank) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) RaiseNotInteger(text);
  std::int64_t value = 0;
  for (; i < n; ++i) {
    const unsigned digit = DigitValue(text[i]);
    if (digit > 9) RaiseNotInteger(text);
    value = value * 10 + digit;
    if (value > std::int64_t{INT32_MAX} + 1) RaiseNotInteger(text);
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) RaiseNotInteger(text);
  return static_cast<std::int32_t>(value);
}

}  // namespace jahrtab
