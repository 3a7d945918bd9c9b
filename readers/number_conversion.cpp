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

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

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

// The conversions skip blanks of code 32 only.
bool IsSpace(char c) {
  return c == ' ';
}

bool IsSign(char c) {
  return c == '+' || c == '-';
}

// The powers of ten that the digits of a plain decimal are divided by: all exact reals.
constexpr long double kPowersOfTen[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                          1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                          1e14L, 1e15L, 1e16L, 1e17L, 1e18L};

// The longest run of digits that a 64-bit integer and an exact real hold.
constexpr std::size_t kExactDigits = 18;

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

// Value: the magnitude of the scanned text, correctly rounded. A magnitude too large for a real
// raises the conversion failure.
long double RealMagnitude(std::string_view text, const RealPieces& p) {
  const std::size_t fractionDigits = p.fractionTo - p.fractionFrom;
  if (!p.HasExponent() && p.Digits() <= kExactDigits) {
    // Up to 18 digits and no exponent: the digits as an integer and the power of ten are both
    // exact reals, so their quotient is the correctly rounded value.
    std::uint64_t digits = 0;
    for (std::size_t k = p.wholeFrom; k < p.wholeTo; ++k) digits = digits * 10 + (text[k] - '0');
    for (std::size_t k = p.fractionFrom; k < p.fractionTo; ++k) {
      digits = digits * 10 + (text[k] - '0');
    }
    long double value = static_cast<long double>(digits);
    if (fractionDigits > 0) value /= kPowersOfTen[fractionDigits];
    return value;
  }
  // Any other text goes through strtold (in the "C" locale) in the plain form
  // digits.digits[e[-]digits].
  std::string plain(text.substr(p.wholeFrom, p.wholeTo - p.wholeFrom));
  if (plain.empty()) plain = "0";
  plain += '.';
  plain.append(text.substr(p.fractionFrom, fractionDigits));
  if (fractionDigits == 0) plain += '0';
  if (p.HasExponent()) {
    plain += 'e';
    plain.append(text.substr(p.exponentFrom, p.exponentTo - p.exponentFrom));
  }
  const long double value = std::strtold(plain.c_str(), nullptr);
  if (std::isinf(value)) RaiseNotReal(text);
  return value;
}

// Plain decimals, the form of nearly every cell: [blanks][-]digits[separator digits][blanks]
// with at least one digit in front of the separator and at most 18 digits in all, read in one
// pass from `at` into `value`. Returns where the form ends (behind the blanks), or nullptr when
// the text from `at` does not begin with it. For a text that is wholly in this form, ScanReal
// and RealMagnitude give the same value the same way (the digits as one integer, one division
// by an exact power of ten), so the fast paths change no result and no refusal.
const char* PlainDecimalFrom(const char* at, const char* end, char separator, long double& value) {
  while (at != end && *at == ' ') ++at;
  const bool negative = at != end && *at == '-';
  if (negative) ++at;
  const char* const wholeFrom = at;
  std::uint64_t digits = 0;
  while (at != end && IsDigit(*at)) digits = digits * 10 + static_cast<unsigned>(*at++ - '0');
  std::size_t count = static_cast<std::size_t>(at - wholeFrom);
  if (count == 0) return nullptr;
  std::size_t fractionDigits = 0;
  if (at != end && *at == separator) {
    const char* const fractionFrom = ++at;
    while (at != end && IsDigit(*at)) digits = digits * 10 + static_cast<unsigned>(*at++ - '0');
    fractionDigits = static_cast<std::size_t>(at - fractionFrom);
    count += fractionDigits;
  }
  // More digits may have wrapped the integer round; such a text is left to the general path.
  if (count > kExactDigits) return nullptr;
  while (at != end && *at == ' ') ++at;
  // Below 10^18 the digits are a signed 64-bit integer too, which converts in one step.
  long double magnitude = static_cast<long double>(static_cast<std::int64_t>(digits));
  if (fractionDigits > 0) magnitude /= kPowersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return at;
}

// The whole text a plain decimal: its value in `value`; false for any other text, which goes
// through ScanReal and RealMagnitude.
bool PlainDecimal(std::string_view text, char separator, long double& value) {
  const char* const end = text.data() + text.size();
  return PlainDecimalFrom(text.data(), end, separator, value) == end;
}

}  // namespace

const char* PlainDecimalPrefix(const char* from, const char* end, char separator,
                               long double& value) {
  return PlainDecimalFrom(from, end, separator, value);
}

const char* PlainDecimalUpTo(const char* from, const char* end, char separator, char mark,
                             long double& value) {
  // The form holds no mark unless the mark is the separator, a blank, the sign or a digit: then
  // the first mark is where the form ends.
  if (mark == separator || mark == ' ' || mark == '-' || IsDigit(mark)) return nullptr;
  const char* const at = PlainDecimalFrom(from, end, separator, value);
  return at != nullptr && at != end && *at == mark ? at + 1 : nullptr;
}

long double ConvertReal(std::string_view text, char separator) {
  long double plain;
  if (PlainDecimal(text, separator, plain)) return plain;
  const RealPieces pieces = ScanReal(text, separator);
  const long double magnitude = RealMagnitude(text, pieces);
  return pieces.negative ? -magnitude : magnitude;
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
