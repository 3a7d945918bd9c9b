// The conversions of cell texts to numbers: the number grammar.
//
// Given: a cell's text and the run's decimal separator.
// Returns: its Number (a plain decimal as that exact decimal, any other text its correctly rounded
// real), a real, or a whole number of 32 bits.
// Fails: a text outside the grammar raises the ConversionFailure ("... ist kein gültiger
// Fließkommawert" or "... Integerwert"), without a place: the stage that knows it gives it.
//
// Each conversion accepts a narrow grammar and nothing else. Why a decimal kept exact prints as its
// real would stands with ReadNumber.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vocabulary/digits.h"
#include "vocabulary/number.h"

namespace jahrtab {

// Plain decimals, the form of nearly every numeric cell: [blanks][-]digits[separator digits]
// [blanks] with at least one digit in front of the separator and at most kDecimalDigits digits
// in all (blanks: kBlank; `separator` is the decimal separator of the user's regional
// settings), read in one pass from `at`: where the form ends (behind its blanks), with `decimal`
// its digits, scale and sign; nullptr when the text from `at` does not begin with the form. Here,
// so that the cell parsers take it without a call.
inline const char* ScanPlainDecimal(const char* at, const char* end, char separator,
                                    Decimal& decimal) {
  std::uint64_t digits = 0;
  decimal.scale = 0;
  at = SkipBlanks(at, end);
  decimal.negative = at != end && *at == '-';
  if (decimal.negative) ++at;
  const char* const wholeFrom = at;
  for (unsigned d; at != end && (d = DigitValue(*at)) <= 9; ++at) digits = digits * 10 + d;
  decimal.digits = digits;
  std::ptrdiff_t count = at - wholeFrom;
  if (count == 0) return nullptr;
  if (at != end && *at == separator) {
    const char* const fractionFrom = ++at;
    for (unsigned d; at != end && (d = DigitValue(*at)) <= 9; ++at) digits = digits * 10 + d;
    decimal.scale = static_cast<int>(at - fractionFrom);
    count += decimal.scale;
  }
  // More digits may have wrapped the integer round; such a text is no plain decimal.
  if (count > kDecimalDigits) return nullptr;
  at = SkipBlanks(at, end);
  decimal.digits = digits;
  return at;
}

// The general case of the conversions below for a text in any form of the grammar of
// ConvertReal: its correctly rounded value, or the refusal.
long double ConvertAnyReal(std::string_view text, char separator);

// The value of a numeric cell, and the one place where the text of a printed number becomes a
// value. A plain decimal cell is kept as its exact decimal D; any other text becomes its real
// (ConvertAnyReal), or is refused as ConvertReal refuses it (a plain decimal is in its grammar).
//
// The year file is the same either way. WriteNumber prints a real r by rounding its exact binary
// value to 18 significant digits and that to the column's decimals, and a decimal by rounding it
// to the column's decimals, a dropped half or more away from zero each time; the minus sign of
// both stands where the value is below zero. Were D read as a real, r would be the real nearest to
// D (RealOf). D has at most 18 significant digits; with 10^k <= D < 10^(k+1) the unit of its 18th
// digit is u = 10^(k-17). r lies within half an ulp of D, and the ulp of a real below 10^(k+1) is
// at most 10^(k+1) * 2^-63 < 0.11 u, so |r - D| < 0.06 u: D is the one 18-digit decimal less than
// half a unit from r, and r lies on no half of that unit, so the 18-digit rounding of r is D
// whichever way it breaks a tie (the rounding in integers and printf's alike; D = 0 gives r = 0).
// The second rounding then starts from D on both paths. r is below zero exactly when D is negative
// and not zero (the real of "-0.00" is a negative zero, which is no value below zero): WriteNumber
// gives a decimal its minus sign on that condition. So the printed text of D is the text of r.
inline Number ReadNumber(std::string_view text, char separator) {
  const char* const end = text.data() + text.size();
  Decimal decimal;
  if (ScanPlainDecimal(text.data(), end, separator, decimal) == end) return NumberOf(decimal);
  return NumberOf(ConvertAnyReal(text, separator));
}

// Real conversion: optional blanks, an optional sign, digits with at most one decimal separator
// in front of, among or behind them (at least one digit or the separator), an optional exponent
// (E or e, an optional sign, digits), optional blanks. A value too large for a real is refused
// too. Raises "'<text>' ist kein gültiger Fließkommawert". The real of ReadNumber's number.
inline long double ConvertReal(std::string_view text, char separator) {
  return RealOf(ReadNumber(text, separator));
}

// True when ConvertReal takes `text` with `separator` (asked only after a failure: whether the
// other decimal separator would have made a cell a number).
bool ReadsAsReal(std::string_view text, char separator);

// Whole-number conversion: optional blanks, an optional sign, one or more decimal digits, and
// nothing after them; the value must fit 32 bits. Raises "'<text>' ist kein gültiger Integerwert".
std::int32_t ConvertInteger(std::string_view text);

}  // namespace jahrtab
