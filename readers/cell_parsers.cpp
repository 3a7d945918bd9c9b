#include "readers/cell_parsers.h"

#include <cmath>
#include <cstring>

#include "readers/byte_search.h"
#include "readers/number_conversion.h"
#include "vocabulary/failures.h"
#include "vocabulary/fixed_text.h"

namespace jahrtab {

namespace {

// The reals nearest to 1/60 and 1/3600; the parts are multiplied by them, never divided.
const long double r60 = 1.0L / 60;
const long double r3600 = 1.0L / 3600;

constexpr char kDegreeSign = '\xB0';
constexpr char kDiameterSign = '\xF8';
constexpr std::string_view kMagnitudeMark = " mag";

// The four unit markers of ParseMarkedNumber.
bool IsUnitMarker(char c) {
  return c == kDiameterSign || c == kDegreeSign || c == '"' || c == '\'';
}

// How many characters a unit marker takes with it when it is deleted: itself and the 9 behind it.
constexpr std::size_t kMarkerSpan = 10;

// Deletes kMarkerSpan characters starting at the first occurrence of `marker`, when there is one.
void DeleteMarker(std::string& text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.erase(at, kMarkerSpan);
}

// The three parts of an angle or a time, each ended by its marker. A part whose marker is
// missing is 0 and is not converted; the text behind the last marker found is ignored. `largest`
// is the text handed to the conversion for the part of the largest magnitude.
struct SexagesimalParts {
  long double whole = 0, minutes = 0, seconds = 0;
  std::string_view largest;
  long double largestMagnitude = -1;
};

// The part in front of the first `marker` of `rest`, converted, with the text up to and including
// the marker dropped; 0 (nothing converted, nothing dropped) when `rest` has no such marker.
long double TakeMarked(std::string_view& rest, std::string_view marker, char separator,
                       SexagesimalParts& parts) {
  const std::size_t at = marker.size() == 1 ? rest.find(marker[0]) : rest.find(marker);
  if (at == std::string_view::npos) return 0;
  const std::string_view text = rest.substr(0, at);
  const long double value = ConvertReal(text, separator);
  if (std::fabs(value) > parts.largestMagnitude) {
    parts.largestMagnitude = std::fabs(value);
    parts.largest = text;
  }
  rest.remove_prefix(at + marker.size());
  return value;
}

// Combines the parts: whole + minutes/60 + seconds/3600, in that order. A cell whose first
// non-blank character is "-" is a negative angle as a whole: the sign in front of the whole part
// applies to every part, so "-0° 30'" gives -0.5 and "-12° 30'" gives -12.5.
long double Combine(std::string_view cell, const SexagesimalParts& p) {
  const std::size_t first = cell.find_first_not_of(' ');
  if (first != std::string_view::npos && cell[first] == '-') {
    return -((std::fabs(p.whole) + std::fabs(p.minutes) * r60) + std::fabs(p.seconds) * r3600);
  }
  return (p.whole + p.minutes * r60) + p.seconds * r3600;
}

// The combined value times `factor`; a value too large for a real ends the run with the
// conversion failure for the part that made it so.
long double Scaled(std::string_view cell, const SexagesimalParts& parts,
                   const long double& factor) {
  const long double value = Combine(cell, parts) * factor;
  if (!std::isfinite(value)) RaiseNotReal(parts.largest);
  return value;
}

// The fast path for the form of nearly every cell: each of the three parts a plain decimal right
// in front of its marker (PlainDecimalUpTo). For such a cell the general path finds the same
// markers, converts the same texts to the same values and combines them in the same order, so
// the value is the same; its test of the result only matters for a large factor, and a result
// that is not finite is left to it (as is every other cell), which then raises its failure.
// `secondsMark` is the marker of the seconds when they end at one character; 0 for the degrees,
// whose seconds end at a double quote, or at "''" when the rest has no double quote.
bool PlainParts(std::string_view cell, char separator, char wholeMark, char minutesMark,
                char secondsMark, const long double& factor, long double& value) {
  const char* at = cell.data();
  const char* const end = at + cell.size();
  SexagesimalParts parts;
  at = PlainDecimalUpTo(at, end, separator, wholeMark, parts.whole);
  if (at == nullptr) return false;
  at = PlainDecimalUpTo(at, end, separator, minutesMark, parts.minutes);
  if (at == nullptr) return false;
  if (secondsMark != 0) {
    at = PlainDecimalUpTo(at, end, separator, secondsMark, parts.seconds);
  } else if (FindByte(at, end, '"') != end) {
    at = PlainDecimalUpTo(at, end, separator, '"', parts.seconds);
  } else {
    // The first "''" is where the first "'" is when another "'" follows it.
    at = PlainDecimalUpTo(at, end, separator, '\'', parts.seconds);
    if (at != nullptr && (at == end || *at != '\'')) return false;
  }
  if (at == nullptr) return false;
  value = Combine(cell, parts) * factor;
  return std::isfinite(value);
}

}  // namespace

bool IsBlank(std::string_view text) {
  for (const char c : text) {
    if (!IsBlankCharacter(c)) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlankCharacter(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankCharacter(text.back())) text.remove_suffix(1);
  return text;
}

long double ParseMarkedNumber(std::string_view cell, char separator) {
  // The form of nearly every cell: a plain decimal that fills the cell, or ends at a marker within
  // the last kMarkerSpan characters. A plain decimal holds no marker (unless the separator is
  // one), so that marker is the first one, and the text in front of it is what the rules below
  // convert.
  if (!IsUnitMarker(separator)) {
    const char* const end = cell.data() + cell.size();
    long double plain = 0;
    const char* const at = PlainDecimalPrefix(cell.data(), end, separator, plain);
    if (at == end) return plain;
    if (at != nullptr && IsUnitMarker(*at) &&
        end - at <= static_cast<std::ptrdiff_t>(kMarkerSpan)) {
      return plain;
    }
  }
  // The four markers are single characters, so no deletion can make a marker appear in front of
  // the first one of the cell: the text before it is always kept. When that first marker stands
  // within the last kMarkerSpan characters, its deletion takes everything from it to the end
  // (every deletion before it in the order starts behind it, so it is still the first of its
  // kind then): the text to convert is the cell up to the first marker, used where it stands.
  std::size_t first = 0;
  while (first < cell.size() && !IsUnitMarker(cell[first])) ++first;
  if (first == cell.size()) return ConvertReal(cell, separator);
  if (cell.size() - first <= kMarkerSpan) return ConvertReal(cell.substr(0, first), separator);
  std::string text(cell);
  DeleteMarker(text, std::string_view(&kDiameterSign, 1));
  DeleteMarker(text, std::string_view(&kDegreeSign, 1));
  DeleteMarker(text, "\"");
  DeleteMarker(text, "'");
  return ConvertReal(text, separator);
}

long double ParseHours(std::string_view cell, char separator, const long double& factor) {
  long double plain = 0;
  if (PlainParts(cell, separator, 'h', 'm', 's', factor, plain)) return plain;
  SexagesimalParts parts;
  std::string_view rest = cell;
  parts.whole = TakeMarked(rest, "h", separator, parts);
  parts.minutes = TakeMarked(rest, "m", separator, parts);
  parts.seconds = TakeMarked(rest, "s", separator, parts);
  return Scaled(cell, parts, factor);
}

long double ParseHours(std::string_view cell, char separator) {
  return ParseHours(cell, separator, 1);
}

long double ParseDegrees(std::string_view cell, char separator, const long double& factor) {
  long double plain = 0;
  if (PlainParts(cell, separator, kDegreeSign, '\'', 0, factor, plain)) return plain;
  SexagesimalParts parts;
  std::string_view rest = cell;
  parts.whole = TakeMarked(rest, std::string_view(&kDegreeSign, 1), separator, parts);
  parts.minutes = TakeMarked(rest, "'", separator, parts);
  // The seconds end at a double quote, or at "''" when there is none.
  const std::string_view secondsMark = rest.find('"') != std::string_view::npos ? "\"" : "''";
  parts.seconds = TakeMarked(rest, secondsMark, separator, parts);
  return Scaled(cell, parts, factor);
}

long double ParseDegrees(std::string_view cell, char separator) {
  return ParseDegrees(cell, separator, 1);
}

long double ParseMagnitude(std::string_view cell, char separator) {
  // The form of nearly every cell: a plain decimal that fills the cell, or whose blanks at the end
  // go on with "mag" (then the mark's blank is the last of them: a plain decimal holds no "m",
  // so this is the first mark) within the last kMarkerSpan characters. The text in front of the
  // mark is the plain decimal with one blank less at its end: the same value.
  {
    const char* const end = cell.data() + cell.size();
    long double plain = 0;
    const char* const at = PlainDecimalPrefix(cell.data(), end, separator, plain);
    if (at == end) return plain;
    if (at != nullptr && at != cell.data() && at[-1] == ' ' && end - at >= 3 && at[0] == 'm' &&
        at[1] == 'a' && at[2] == 'g' &&
        end - (at - 1) <= static_cast<std::ptrdiff_t>(kMarkerSpan)) {
      return plain;
    }
  }
  const std::size_t at = FindIn(cell, kMagnitudeMark);
  if (at == std::string_view::npos) return ConvertReal(cell, separator);
  // A mark within the last kMarkerSpan characters takes the rest of the cell with it.
  if (cell.size() - at <= kMarkerSpan) return ConvertReal(cell.substr(0, at), separator);
  std::string text(cell);
  text.erase(at, kMarkerSpan);
  return ConvertReal(text, separator);
}

namespace {

using plain_decimal::IsDigit;

// True when the cell holds a hyphen anywhere or only blank characters: no time.
bool NoTime(std::string_view cell) {
  for (const char c : cell) {
    if (c == '-') return true;
  }
  return IsBlank(cell);
}

}  // namespace

void NormalizeTimeCell(std::string_view cell, TimeText& time) {
  constexpr std::size_t kCapacity = TimeText::kCapacity;
  // The form of nearly every cell, hh:mm: no hyphen and not blank, taken as it stands.
  if (cell.size() == kCapacity && cell[2] == ':' && IsDigit(cell[0]) && IsDigit(cell[1]) &&
      IsDigit(cell[3]) && IsDigit(cell[4])) {
    std::memcpy(time.chars, cell.data(), kCapacity);
    time.length = kCapacity;
    return;
  }
  if (NoTime(cell)) {
    time = kNoTime;
  } else if (cell.size() < kCapacity) {
    // "0" and the cell, zeros behind them, as the assignment of the padded text leaves them.
    char padded[kCapacity] = {'0'};
    for (std::size_t k = 0; k < cell.size(); ++k) padded[k + 1] = cell[k];
    std::memcpy(time.chars, padded, kCapacity);
    time.length = static_cast<std::uint8_t>(cell.size() + 1);
  } else {
    std::memcpy(time.chars, cell.data(), kCapacity);  // the first kCapacity characters
    time.length = kCapacity;
  }
}

std::string NormalizeTimeCell(std::string_view cell) {
  if (NoTime(cell)) return kNoTime;
  // A cell shorter than hh:mm lacks its leading zero.
  if (cell.size() < TimeText::kCapacity) return "0" + std::string(cell);
  return std::string(cell);
}

}  // namespace jahrtab
