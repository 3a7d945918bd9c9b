// The cell parsers: each turns one cell of an export into a value.
//
// Given: a cell's text and the run's decimal separator (`separator`).
// Returns: its value: a Number, a real in hours or degrees, a time text.
// Fails: a numeric cell that is no number raises the ConversionFailure of the number grammar
// (vocabulary/number_conversion.h), without a place (the reading loop gives it); a time cell never
// fails.
//
// They work on their own copy of the cell, and every numeric parser ends with the grammar's
// conversion (ReadNumber or ConvertReal).
#pragma once

#include <string_view>

#include "vocabulary/digits.h"
#include "vocabulary/fixed_text.h"
#include "vocabulary/number.h"

namespace jahrtab {

// Removes the unit markers "ø", "°", the double quote and "'" (each marker's first occurrence
// together with the 9 characters behind it) and reads the rest (ReadNumber): "1.25°" gives 1.25,
// "45.3° Ost" gives 45.3.
Number ParseMarkedNumber(std::string_view cell, char separator);

// "12h 30m 36s" gives 12.51 (hours); parts without their marker add nothing. With a factor, the
// value times the factor ("12h 30m 36s" and 15 give 187.65 degrees). A result too large for a
// real (not finite) raises the conversion failure for the part of the largest magnitude:
// "1e4931h 0m 0.0s" times 15 gives "'1e4931' ist kein gültiger Fließkommawert".
long double ParseHours(std::string_view cell, char separator, const long double& factor = 1);

// "23° 26' 24''" gives 23.44 (degrees); the seconds end at a double quote or at "''". The factor
// and a result that is not finite as with ParseHours.
long double ParseDegrees(std::string_view cell, char separator, const long double& factor = 1);

// "-1.4 mag" gives -1.4 (ReadNumber of the text in front of the mark).
Number ParseMagnitude(std::string_view cell, char separator);

// "9:05" gives "09:05"; a cell with a hyphen anywhere, or a blank cell, gives "--:--"; written
// straight into the time of a row (its first 5 characters).
void NormalizeTimeCell(std::string_view cell, TimeText& time);

// Characters of the blank's code (kBlank) or less count as blank where lines and cells are tested
// or trimmed.
inline bool IsBlankCharacter(char c) {
  return static_cast<unsigned char>(c) <= static_cast<unsigned char>(kBlank);
}

// True when the text is empty or holds only blank characters (here, so that each line's test
// is made without a call).
inline bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (!IsBlankCharacter(c)) return false;
  }
  return true;
}

// The text without the blank characters at its start and its end.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlankCharacter(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankCharacter(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace jahrtab
