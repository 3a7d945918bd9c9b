// What a spreadsheet program changes in an export that it opens and saves as tab-separated text
// again.
//
// Given: a cell, a line, or the tables read.
// Returns: the cell's text as the original (unquoted; a 12-hour time as hh:mm), or whether a test
// finds a change.
// Fails: the Raise... functions and CheckDateForms throw SheetChange with what was found (in a
// reader the reading loop gives it its place; CheckDateForms names the export by its code and the
// line).
//
// Where the change is unambiguous the readers read the cell as the original: a cell in the
// program's quoting, a time in the 12-hour form. Where it is not, the export is refused with what
// was found: a date rewritten, a phase read with the other decimal separator, a satellite cell
// split at its comma, exports whose dates are of two forms. The first tests are a byte or two of
// the cell, so that an export as exported pays next to nothing for them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "vocabulary/digits.h"
#include "vocabulary/failures.h"
#include "vocabulary/fixed_text.h"
#include "vocabulary/number.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// ---- Read as the original ----

// A cell that begins with a double quote: no cell of an export does, a spreadsheet program writes
// a cell so that holds a double quote, a tab or (some) a blank.
inline bool BeginsQuoted(std::string_view cell) {
  return !cell.empty() && cell.front() == '"';
}

// The text of a cell in quotes: the outer quotes removed and each "" inside made ". A cell that is
// not quoted so (no quote in front, no closing quote, a single " inside, text behind the closing
// quote) is its own text.
std::string UnquotedCell(std::string_view cell);

// The text of a cell of a padded line (whose first byte can be read without a look at the
// cell's length): a cell in quotes unquoted into `unquoted`, any other as it stands.
std::string_view UnquotedInto(std::string_view cell, std::string& unquoted);
inline std::string_view CellText(std::string_view cell, std::string& unquoted) {
  if (__builtin_expect(cell.data()[0] == '"', 0)) return UnquotedInto(cell, unquoted);
  return cell;
}

// The line with each of its cells that begins with a double quote read as its text, the cell
// running to its closing quote (so it may hold tabs: the program took the line's tabs for text
// when it opened the export without the tab as separator); nothing when a quoted cell has no
// closing quote, or text behind it before the next tab.
bool UnquoteLine(std::string_view line, std::string& unquoted);

// Whether a time cell may be of the 12-hour form: more than the 5 characters of hh:mm, ending in
// the M of AM or PM. The 24-hour times of an export have 5 characters at most.
inline bool MaybeTwelveHour(std::string_view cell) {
  return cell.size() > TimeText::kCapacity && (cell.back() == 'M' || cell.back() == 'm');
}

// The 24-hour time hh:mm that a cell of the 12-hour form names: h:mm or hh:mm, the hour 1 to 12,
// optionally :ss, optionally a blank, then AM or PM in any case ("04:23:00 PM" gives "16:23",
// "12:32:00 AM" "00:32", "12:05 PM" "12:05"). False for any other cell.
bool TwelveHourTime(std::string_view cell, char (&time)[TimeText::kCapacity]);

// A time cell as every reader takes it: one of the 12-hour form made the hh:mm it names (written
// into `hhmm`), any other left as it stands.
inline void TakeTwentyFourHour(std::string_view& cell, char (&hhmm)[TimeText::kCapacity]) {
  if (MaybeTwelveHour(cell) && TwelveHourTime(cell, hhmm)) cell = {hhmm, sizeof hhmm};
}

// ---- Refused ----

// A date cell as the exports have it: dd.mm.yyyy or dd.mm.yy (digits, points at places 3 and
// 6), or "--.--.----" for no date. Commas in place of both points pass too: an export whose
// points a text editor replaced by commas all at once (to give its numbers the decimal comma of
// the user's settings) converted with its dates as they stand, and no spreadsheet program writes
// a date so.
inline bool IsDateCell(std::string_view cell) {
  const std::size_t size = cell.size();
  if ((size | 2) != DateText::kCapacity) return false;  // 8 or 10
  // The first 8 bytes as one word, its separators made zeros for the digit test, and the last two
  // bytes (the year's last two digits of dd.mm.yyyy; of dd.mm.yy in the first word already).
  constexpr std::uint64_t kSeparators = 0x0000FF0000FF0000, kLastTwo = 0xFFFF000000000000;
  constexpr std::uint64_t kPoints = 0x00002E00002E0000, kCommas = 0x00002C00002C0000;
  std::uint64_t head, tail, values;
  std::memcpy(&head, cell.data(), sizeof head);
  std::memcpy(&tail, cell.data() + size - sizeof tail, sizeof tail);
  const std::uint64_t separators = head & kSeparators;
  const bool date = (separators == kPoints || separators == kCommas) &&
                    DigitValues(WithZeros(head, kSeparators), values) &&
                    DigitValues(WithZeros(tail, ~kLastTwo), values);
  return date || cell == kNoDate;
}

// "Ungültiges Datum: <cell>" for a date cell that IsDateCell refuses.
[[noreturn]] void RaiseBadDate(std::string_view cell);

// A date cell as every reader takes it: refused (RaiseBadDate) unless IsDateCell passes it.
inline void CheckDate(std::string_view cell) {
  if (!IsDateCell(cell)) RaiseBadDate(cell);
}

// 10^0 to 10^18: the phase 1 in the digits of a decimal of each scale.
inline constexpr auto kDecimalOnes = [] {
  std::array<std::uint64_t, kDecimalDigits + 1> ones{};
  std::uint64_t one = 1;
  for (std::uint64_t& each : ones) {
    each = one;
    one *= 10;
  }
  return ones;
}();

// A phase lies from 0 to 1 ("0.913", "1", "-0.000"); one of 913 is the phase 0.913 read with the
// other decimal separator taken for the thousands separator.
inline bool IsPhase(const Number& phase) {
  if (!IsDecimal(phase)) {
    const long double value = RealOf(phase);
    return value >= 0 && value <= 1;
  }
  const Decimal decimal = DecimalOf(phase);
  return decimal.digits <= kDecimalOnes[static_cast<std::size_t>(decimal.scale)] &&
         (!decimal.negative || decimal.digits == 0);
}

// "Unmögliche Phase: <cell>" for a phase cell whose number IsPhase refuses.
[[noreturn]] void RaiseBadPhase(std::string_view cell);

// Whether a cell holds what an event code of the satellite export looks like, blanks around it
// allowed: a kind letter and A (begin) or E (end), as " SA" behind a satellite cell "II" that a
// spreadsheet program split at its comma.
bool LooksLikeEventCode(std::string_view cell);

// "Geteilte Jupiter-Mond-Zelle: <cell>", the cell of field `field`.
[[noreturn]] void RaiseSplitSatellite(std::string_view cell, unsigned field);

// The dates of the exports are of one form, the form of the moon export's first date (dd.mm.yyyy
// or dd.mm.yy, "--.--.----" fits both), and every planet export that has rows has a date of the
// moon export (unless the moon export has none); otherwise "Die Daten von <export> passen nicht
// zu denen von <moon export>." at the first row of the other form or the planet's first row.
// Nothing is asked of a year without moon rows. The place names the export by its code.
void CheckDateForms(const YearTables& tables);

// The bytes EF BF BD (the UTF-8 of U+FFFD, the character that stands for one lost when a file was
// read in the wrong character set) in `text`: where they begin, or npos.
std::size_t FindUnreadable(std::string_view text);

// "Unlesbares Zeichen in <file>" for a lost character at that line and field.
[[noreturn]] void RaiseUnreadable(const std::string& file, int line, unsigned field);

// The cells of a line, the empty ones at its end not counted.
std::size_t CellCount(std::string_view line);

// An export may carry a cell or two beyond its headings; a line split at its decimal commas has
// this many more at least (the sun's has seven, a planet's a dozen).
inline constexpr std::size_t kSplitCells = 3;

// Whether a data line has kSplitCells or more cells than the heading line of its export: its
// cells were split where a spreadsheet program took a decimal comma for a separator.
bool HasMoreCellsThanHeadings(std::string_view line, std::string_view headings);

// "Mehr Zellen als Überschriften in <export>" for a data line with kSplitCells or more cells than
// the `headings` of its export; the place names the first field beyond them. (Raised for the sun
// export, whose cells are times and texts: split so, it would give the pieces of other columns
// as its times and convert without a failure.)
[[noreturn]] void RaiseSplitLine(std::size_t headings);

}  // namespace jahrtab
