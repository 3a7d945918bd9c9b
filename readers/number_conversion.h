// The two conversions of cell texts to numbers. Both accept a narrow grammar and nothing else;
// a refused text ends the run with the conversion failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace jahrtab {

// Real conversion: optional blanks, an optional sign, digits with at most one decimal separator
// in front of, among or behind them (at least one digit or the separator), an optional exponent
// (E or e, an optional sign, digits), optional blanks. Blanks are code 32 only. `separator` is the
// decimal separator of the user's regional settings (ReadContext). A value too large for a real
// is refused too. Raises "'<text>' ist kein gültiger Fließkommawert".
long double ConvertReal(std::string_view text, char separator);

// The fast path for a cell that begins with a plain decimal ([blanks][-]digits[separator digits]
// [blanks], at most 18 digits): where it ends (behind its blanks), with `value` what ConvertReal
// gives for the text up to there, or for that text without some of its blanks at the end;
// nullptr when the text from `from` does not begin with one.
const char* PlainDecimalPrefix(const char* from, const char* end, char separator,
                               long double& value);

// The fast path for a part of a cell that ends at a mark ("12h" of "12h 30m 36s"): when the text
// from `from` up to the first `mark` in front of `end` is a plain decimal
// ([blanks][-]digits[separator digits][blanks], at most 18 digits), `value` is what ConvertReal
// gives for that text and the result is the place behind the mark. Otherwise nullptr: nothing is
// refused, the caller takes the general way.
const char* PlainDecimalUpTo(const char* from, const char* end, char separator, char mark,
                             long double& value);

// Whole-number conversion: optional blanks, an optional sign, one or more decimal digits, and
// nothing after them; the value must fit 32 bits. Raises "'<text>' ist kein gültiger Integerwert".
std::int32_t ConvertInteger(std::string_view text);

}  // namespace jahrtab
