#include "readers/cell_parsers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "readers/byte_search.h"
#include "vocabulary/failures.h"
#include "vocabulary/fixed_text.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab {

namespace {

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

// The part of an angle or a time in front of the first `marker` in `rest`, converted, with the
// text up to and including the marker dropped from `rest`; `text` is the text converted. 0,
// nothing converted and nothing dropped, when `rest` has no such marker.
long double TakeMarked(std::string_view& rest, std::string_view marker, char separator,
                       std::string_view& text) {
  const std::size_t at = FindIn(rest, marker);
  if (at == std::string_view::npos) return 0;
  text = rest.substr(0, at);
  rest.remove_prefix(at + marker.size());
  return ConvertReal(text, separator);
}

// The 1 to kDecimalDigits digits (with `separator` and digits behind it, unless that is 0) of a
// part of the usual cell, read from `at` without a look at the cell's end: the caller has made
// sure that a character that ends the part stands before it. False for anything else.
inline __attribute__((always_inline)) bool TakeUsualPart(const char*& at, char separator,
                                                         std::uint64_t& digits, int& scale) {
  std::uint64_t value = 0;
  const auto digitsFrom = [&](const char* from) {
    for (unsigned digit; (digit = DigitValue(*at)) <= 9; ++at) {
      value = value * 10 + digit;
    }
    return at - from;
  };
  std::ptrdiff_t count = digitsFrom(at);
  if (count == 0) return false;
  if (separator != 0 && *at == separator) {
    scale = static_cast<int>(digitsFrom(++at));
    count += scale;
  }
  digits = value;
  return count <= kDecimalDigits;
}

// The usual cell, read in one pass: [blanks][-]W`whole`[blanks]M`minutes`[blanks]S[separator
// F]`seconds`, W, M and S[F] each 1 to kDecimalDigits digits, the separator "." or ",", and the
// cell ending at the seconds' mark (for degrees, `seconds` 0: a double quote, or "''"); its value
// times `factor` as the general path of ParseParts gives it, or false for any other cell. The same
// value: no mark is a blank, a digit, "-" or a separator, so each mark found here is the first of
// its kind in the rest (a "''" that ends the cell leaves no double quote behind it), with a plain
// decimal in front of it, whose real is its digits over their power of ten (RealOf). The cell's
// sign is the one in front of W; with W, M and S not negative the general path gives -sum * factor
// or sum * factor, which is sum times the factor with that sign (a change of sign is exact,
// rounding symmetric; also for zeros). The last character is no blank, digit or separator, and no
// mark of W or M (of "''" only the first can be M's), so every part ends before the cell does.
inline __attribute__((always_inline)) bool UsualCellValue(std::string_view cell, char separator,
                                                          const long double& factor, char whole,
                                                          char minutes, char seconds,
                                                          long double& value) {
  const std::size_t size = cell.size();
  const bool endsWell = seconds != 0
                            ? size != 0 && cell[size - 1] == seconds
                            : size >= 2 && (cell[size - 1] == '"' ||
                                            (cell[size - 1] == '\'' && cell[size - 2] == '\''));
  if (!endsWell || (separator != '.' && separator != ',')) return false;
  const char* at = cell.data();
  while (*at == kBlank) ++at;
  const bool negative = *at == '-';
  at += negative;
  std::uint64_t parts[3];
  int scale = 0;
  if (!TakeUsualPart(at, 0, parts[0], scale) || *at++ != whole) return false;
  while (*at == kBlank) ++at;
  if (!TakeUsualPart(at, 0, parts[1], scale) || *at++ != minutes) return false;
  while (*at == kBlank) ++at;
  if (!TakeUsualPart(at, separator, parts[2], scale)) return false;
  const bool endsSeconds =
      seconds != 0 ? *at == seconds
                   : *at == '"' || (cell.data() + size - at == 2 && at[0] == '\'' && at[1] == '\'');
  if (!endsSeconds) return false;
  static constexpr long double kSigns[2] = {1, -1};
  const long double signedFactor = factor * kSigns[negative];  // exact, off the chain
  value = ((static_cast<long double>(static_cast<std::int64_t>(parts[0])) +
            static_cast<long double>(static_cast<std::int64_t>(parts[1])) * r60) +
           static_cast<long double>(static_cast<std::int64_t>(parts[2])) / kRealPowersOfTen[scale] *
               r3600) *
          signedFactor;
  return true;
}

// The general path of ParseParts: each part the text in front of the first marker of its rest
// (the seconds of degrees, `seconds` 0, end at the double quote, or at "''" when the rest has
// none), converted; the parts combined, whole + minutes/60 + seconds/3600 in that order, times
// `factor`. A cell whose first non-blank character is "-" is a negative angle as a whole: the sign
// in front of the whole part applies to every part, so "-0° 30'" gives -0.5 and "-12° 30'" gives
// -12.5. A value too large for a real ends the run with the conversion failure for the part of
// the largest magnitude (the first of equal ones; a part without its marker is 0 and has no text).
__attribute__((noinline)) long double GeneralParts(std::string_view cell, char separator,
                                                   const long double& factor, char whole,
                                                   char minutes, char seconds) {
  std::string_view rest = cell, texts[3];
  long double parts[3];
  parts[0] = TakeMarked(rest, std::string_view(&whole, 1), separator, texts[0]);
  parts[1] = TakeMarked(rest, std::string_view(&minutes, 1), separator, texts[1]);
  const std::string_view secondsMarker = seconds != 0 ? std::string_view(&seconds, 1)
                                         : FindIn(rest, '"') != std::string_view::npos ? "\""
                                                                                       : "''";
  parts[2] = TakeMarked(rest, secondsMarker, separator, texts[2]);
  const long double magnitudes[3] = {std::fabs(parts[0]), std::fabs(parts[1]), std::fabs(parts[2])};
  const std::size_t first = cell.find_first_not_of(kBlank);
  const long double value = first != std::string_view::npos && cell[first] == '-'
                                ? -((magnitudes[0] + magnitudes[1] * r60) + magnitudes[2] * r3600)
                                : (parts[0] + parts[1] * r60) + parts[2] * r3600;
  const long double scaled = value * factor;
  if (!std::isfinite(scaled))
    RaiseNotReal(texts[std::max_element(magnitudes, magnitudes + 3) - magnitudes]);
  return scaled;
}

// An angle or a time: its whole part, minutes and seconds, each in front of its marker. The
// usual cell at once; one whose value is not finite is left to the general path, which names its
// part.
inline __attribute__((always_inline)) long double ParseParts(std::string_view cell, char separator,
                                                             const long double& factor, char whole,
                                                             char minutes, char seconds) {
  long double scaled;
  if (UsualCellValue(cell, separator, factor, whole, minutes, seconds, scaled) &&
      std::isfinite(scaled)) {
    return scaled;
  }
  return GeneralParts(cell, separator, factor, whole, minutes, seconds);
}

}  // namespace

Number ParseMarkedNumber(std::string_view cell, char separator) {
  // The form of nearly every cell: a plain decimal that fills the cell, or ends at a marker within
  // the last kMarkerSpan characters. A plain decimal holds no marker (unless the separator is
  // one), so that marker is the first one, and the text in front of it is what the rules below
  // convert.
  if (!IsUnitMarker(separator)) {
    const char* const end = cell.data() + cell.size();
    Decimal decimal;
    const char* const at = ScanPlainDecimal(cell.data(), end, separator, decimal);
    if (at == end || (at != nullptr && IsUnitMarker(*at) &&
                      end - at <= static_cast<std::ptrdiff_t>(kMarkerSpan))) {
      return NumberOf(decimal);
    }
  }
  // The four markers are single characters, so no deletion can make a marker appear in front of
  // the first one of the cell: the text before it is always kept. When that first marker stands
  // within the last kMarkerSpan characters, its deletion takes everything from it to the end
  // (every deletion before it in the order starts behind it, so it is still the first of its
  // kind then): the text to convert is the cell up to the first marker, used where it stands.
  std::size_t first = 0;
  while (first < cell.size() && !IsUnitMarker(cell[first])) ++first;
  if (cell.size() - first <= kMarkerSpan) return ReadNumber(cell.substr(0, first), separator);
  std::string text(cell);
  DeleteMarker(text, std::string_view(&kDiameterSign, 1));
  DeleteMarker(text, std::string_view(&kDegreeSign, 1));
  DeleteMarker(text, "\"");
  DeleteMarker(text, "'");
  return ReadNumber(text, separator);
}

long double ParseHours(std::string_view cell, char separator, const long double& factor) {
  return ParseParts(cell, separator, factor, 'h', 'm', 's');
}

long double ParseDegrees(std::string_view cell, char separator, const long double& factor) {
  return ParseParts(cell, separator, factor, kDegreeSign, '\'', 0);
}

Number ParseMagnitude(std::string_view cell, char separator) {
  // The form of nearly every cell: a plain decimal that fills the cell, or whose blanks at the end
  // go on with "mag" (then the mark's blank is the last of them: a plain decimal holds no "m",
  // so this is the first mark) within the last kMarkerSpan characters. The text in front of the
  // mark is the plain decimal with one blank less at its end: the same value.
  const char* const end = cell.data() + cell.size();
  Decimal decimal;
  const char* const at = ScanPlainDecimal(cell.data(), end, separator, decimal);
  if (at == end || (at != nullptr && at != cell.data() && at[-1] == kBlank && end - at >= 3 &&
                    at[0] == 'm' && at[1] == 'a' && at[2] == 'g' &&
                    end - (at - 1) <= static_cast<std::ptrdiff_t>(kMarkerSpan))) {
    return NumberOf(decimal);
  }
  const std::size_t mark = FindIn(cell, kMagnitudeMark);
  if (mark == std::string_view::npos) return ReadNumber(cell, separator);
  // A mark within the last kMarkerSpan characters takes the rest of the cell with it.
  if (cell.size() - mark <= kMarkerSpan) return ReadNumber(cell.substr(0, mark), separator);
  std::string text(cell);
  text.erase(mark, kMarkerSpan);
  return ReadNumber(text, separator);
}

namespace {

// A time cell of no usual form: "--:--" for a hyphen anywhere or only blank characters (no time),
// a shorter one behind a "0" (zeros behind them), of a longer one its first characters.
__attribute__((noinline)) void OtherTimeCell(std::string_view cell, TimeText& time) {
  if (FindIn(cell, '-') != std::string_view::npos || IsBlank(cell)) {
    time = kNoTime;
  } else if (cell.size() < TimeText::kCapacity) {
    char padded[TimeText::kCapacity] = {kZeroDigit};
    cell.copy(padded + 1, cell.size());
    time = std::string_view(padded, cell.size() + 1);
  } else {
    time = cell;
  }
}

}  // namespace

void NormalizeTimeCell(std::string_view cell, TimeText& time) {
  constexpr std::size_t kCapacity = TimeText::kCapacity;
  // The forms of nearly every cell, hh:mm and h:mm (no hyphen and not blank): taken as they are,
  // h:mm behind a "0" (`shift` 0 and 1). Their first four characters are tested as one word
  // (DigitValues, the four bytes above them '0'), with the colon's byte made a "0".
  const std::size_t size = cell.size(), shift = kCapacity - size;
  std::uint32_t head;
  std::uint64_t values;
  if (shift <= 1 &&
      (std::memcpy(&head, cell.data(), 4),
       DigitValues((head ^ (std::uint32_t{':' ^ kZeroDigit} << (8 * (2 - shift)))) |
                       (kZeroDigits & 0xFFFFFFFF00000000),
                   values)) &&
      cell[2 - shift] == ':' && IsDigit(cell[size - 1])) {
    time.chars[0] = kZeroDigit;
    std::memcpy(time.chars + shift, &head, 4);
    time.chars[kCapacity - 1] = cell[size - 1];
    time.length = kCapacity;
    return;
  }
  OtherTimeCell(cell, time);
}

}  // namespace jahrtab
