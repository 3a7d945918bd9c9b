// The two conversions of cell texts to numbers. Both accept a narrow grammar and nothing else;
// a refused text ends the run with the conversion failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jahrtab {

// Real conversion: optional blanks, an optional sign, digits with at most one decimal separator
// in front of, among or behind them (at least one digit or the separator), an optional exponent
// (E or e, an optional sign, digits), optional blanks. Blanks are code 32 only. `separator` is the
// decimal separator of the user's regional settings (ReadContext). A value too large for a real
// is refused too. Raises "'<text>' ist kein gültiger Fließkommawert".
long double ConvertReal(std::string_view text, char separator);

// True when ConvertReal takes `text` with `separator` (asked only after a failure: whether the
// other decimal separator would have made a cell a number).
bool ReadsAsReal(std::string_view text, char separator);

namespace plain_decimal {

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The powers of ten that the digits of a plain decimal are divided by: all exact reals.
inline constexpr long double kPowersOfTen[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                                 1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                                 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};

// The longest run of digits that a 64-bit integer and an exact real hold.
inline constexpr std::size_t kExactDigits = 18;

}  // namespace plain_decimal

// Plain decimals, the form of nearly every cell: [blanks][-]digits[separator digits][blanks]
// with at least one digit in front of the separator and at most 18 digits in all, read in one
// pass from `at`: where the form ends (behind its blanks), with `value` what ConvertReal gives for
// the text up to there, or for that text without some of its blanks at the end; nullptr when the
// text from `at` does not begin with the form. For a text that is wholly in this form, the
// general conversion gives the same value the same way (the digits as one integer, one division
// by an exact power of ten), so the fast paths change no result and no refusal. Here, so that the
// cell parsers take it without a call.
inline const char* PlainDecimalPrefix(const char* at, const char* end, char separator,
                                      long double& value) {
  while (at != end && *at == ' ') ++at;
  const bool negative = at != end && *at == '-';
  if (negative) ++at;
  const char* const wholeFrom = at;
  std::uint64_t digits = 0;
  while (at != end && plain_decimal::IsDigit(*at))
    digits = digits * 10 + static_cast<unsigned>(*at++ - '0');
  std::size_t count = static_cast<std::size_t>(at - wholeFrom);
  if (count == 0) return nullptr;
  std::size_t fractionDigits = 0;
  if (at != end && *at == separator) {
    const char* const fractionFrom = ++at;
    while (at != end && plain_decimal::IsDigit(*at))
      digits = digits * 10 + static_cast<unsigned>(*at++ - '0');
    fractionDigits = static_cast<std::size_t>(at - fractionFrom);
    count += fractionDigits;
  }
  // More digits may have wrapped the integer round; such a text is left to the general path.
  if (count > plain_decimal::kExactDigits) return nullptr;
  while (at != end && *at == ' ') ++at;
  // Below 10^18 the digits are a signed 64-bit integer too, which converts in one step.
  long double magnitude = static_cast<long double>(static_cast<std::int64_t>(digits));
  if (fractionDigits > 0) magnitude /= plain_decimal::kPowersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return at;
}

// The fast path for a part of a cell that ends at a mark ("12h" of "12h 30m 36s"): when the text
// from `from` up to the first `mark` in front of `end` is a plain decimal
// ([blanks][-]digits[separator digits][blanks], at most 18 digits), `value` is what ConvertReal
// gives for that text and the result is the place behind the mark. Otherwise nullptr: nothing is
// refused, the caller takes the general way.
inline const char* PlainDecimalUpTo(const char* from, const char* end, char separator, char mark,
                                    long double& value) {
  // The form holds no mark unless the mark is the separator, a blank, the sign or a digit: then
  // the first mark is where the form ends.
  if (mark == separator || mark == ' ' || mark == '-' || plain_decimal::IsDigit(mark)) {
    return nullptr;
  }
  const char* const at = PlainDecimalPrefix(from, end, separator, value);
  return at != nullptr && at != end && *at == mark ? at + 1 : nullptr;
}

// Whole-number conversion: optional blanks, an optional sign, one or more decimal digits, and
// nothing after them; the value must fit 32 bits. Raises "'<text>' ist kein gültiger Integerwert".
std::int32_t ConvertInteger(std::string_view text);

}  // namespace jahrtab
