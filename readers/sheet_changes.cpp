/*
 * Reads cells and lines that a spreadsheet program rewrote back to their original text, and throws
 * a SheetChange where the original cannot be told. Cells and whole lines are unquoted by the same
 * scan, which reports broken quoting through its return value, so that the callers decide what
 * then holds. The tests on cells and lines work while an export is being read; CheckDateForms
 * needs the filled tables, since it measures the dates of the other exports against the moon's. No
 * state is kept between calls: results go into buffers that the caller owns.
 */
#include "readers/sheet_changes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "readers/byte_search.h"
#include "readers/cell_parsers.h"
#include "vocabulary/exports.h"
#include "vocabulary/text_codec.h"

namespace jahrtab {

namespace {

constexpr char kQuote = '"';

// The quoted cell that begins at `at` (a double quote) read to its closing quote: its text
// appended to `out`, and the place behind the closing quote; npos when it has none.
std::size_t TakeQuoted(std::string_view text, std::size_t at, std::string& out) {
  // The scan starts behind the opening quote. For "a""b" the doubled quote gives one, so `out`
  // gains a"b and the result is 6, the cell's size.
  for (++at; at < text.size(); ++at) {
    if (text[at] != kQuote) {
      out += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == kQuote) {
      out += kQuote;
      ++at;
    } else {
      return at + 1;
    }
  }
  // What was read so far stays in `out`, so a caller that gets npos must not use it.
  return std::string_view::npos;
}

// The digits of a two-digit piece at `at`, or -1.
int TwoDigits(std::string_view text, std::size_t at) {
  // The length is tested first, so `at` may lie at or beyond the end of the text.
  if (at + 2 > text.size() || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return -1;
  return static_cast<int>(DigitValue(text[at]) * 10 + DigitValue(text[at + 1]));
}

// The form of a date of the tables: its length (10 for dd.mm.yyyy, 8 for dd.mm.yy); 0 for "no
// date", which fits either.
std::size_t FormOf(const DateText& date) {
  // Without this case a missing date, ten characters long, would count as one of the form
  // dd.mm.yyyy.
  return date.chars[0] == '-' ? 0 : date.length;  // read as a date cell: "--.--.----"
}

[[noreturn]] void RaiseOtherDates(std::string_view code, int line, const DateText& moonDate) {
  SheetChange change{SheetChange::Kind::OtherDates, std::string(moonDate.View())};
  change.place.exportCode = code;
  change.place.line = line;
  throw change;
}

// The line of the first row of `rows` whose date has another form than `form`, or 0.
template <typename Rows>
int FirstOfOtherForm(const Rows& rows, std::size_t form) {
  for (int k = 1; k <= rows.count; ++k) {
    const DateText& date = rows.At(k).Datum;
    // The cheap length test settles nearly every row; FormOf then lets a missing date pass among
    // dates of 8 characters.
    if (date.length != form && FormOf(date) != 0) return rows.At(k).Zeile;
  }
  return 0;
}

// Whether one of the planet's dates is a date of the moon export. Mostly the first rows share
// their date; the moon's dates are sorted only when they do not.
bool SharesADate(const PlanetRows& planet, const MoonRows& moon) {
  // Both tables must have a row here; the caller sees to that.
  if (planet.At(1).Datum.View() == moon.At(1).Datum.View()) return true;
  std::vector<std::string_view> dates;
  dates.reserve(static_cast<std::size_t>(moon.count));
  for (int k = 1; k <= moon.count; ++k) dates.push_back(moon.At(k).Datum.View());
  std::sort(dates.begin(), dates.end());
  for (int k = 1; k <= planet.count; ++k) {
    if (std::binary_search(dates.begin(), dates.end(), planet.At(k).Datum.View())) return true;
  }
  return false;
}

}  // namespace

std::string UnquotedCell(std::string_view cell) {
  std::string text;
  // One comparison covers both failures: npos is no cell's size, and text behind the closing quote
  // makes the returned place smaller than the size.
  if (!BeginsQuoted(cell) || TakeQuoted(cell, 0, text) != cell.size()) return std::string(cell);
  return text;
}

// The result may point into `unquoted`, so it holds only until that string is changed or
// destroyed.
std::string_view UnquotedInto(std::string_view cell, std::string& unquoted) {
  if (!BeginsQuoted(cell)) return cell;
  unquoted = UnquotedCell(cell);
  return unquoted;
}

bool UnquoteLine(std::string_view line, std::string& unquoted) {
  unquoted.clear();
  std::size_t at = 0;
  for (;;) {
    if (at < line.size() && line[at] == kQuote) {
      // Tabs inside the quotes are copied as they are, so one quoted cell can become several cells
      // of the line.
      at = TakeQuoted(line, at, unquoted);
      if (at == std::string_view::npos || (at < line.size() && line[at] != '\t')) return false;
    } else {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      unquoted.append(line.substr(at, tab - at));
      at = tab;
    }
    // Tested before the tab is added, so a line that ends in a tab keeps its empty last cell and
    // no line gains a tab.
    if (at == line.size()) return true;
    unquoted += '\t';
    ++at;
  }
}

bool TwelveHourTime(std::string_view cell, char (&time)[TimeText::kCapacity]) {
  // h:mm or hh:mm
  std::size_t at = 0;
  int hour = 0;
  while (at < 2 && at < cell.size() && IsDigit(cell[at]))
    hour = hour * 10 + static_cast<int>(DigitValue(cell[at++]));
  if (at == 0 || at >= cell.size() || cell[at++] != ':') return false;
  const int minute = TwoDigits(cell, at);
  // Moving on is harmless even when the digits were missing: the minute is then -1 and the next
  // line returns.
  at += 2;
  if (hour < 1 || hour > 12 || minute < 0 || minute > 59) return false;
  // [:ss][ ]AM or PM
  if (at < cell.size() && cell[at] == ':') {
    // The seconds must be valid but are then dropped, not rounded: "04:23:59 PM" gives 16:23.
    const int second = TwoDigits(cell, at + 1);
    if (second < 0 || second > 59) return false;
    at += 3;
  }
  if (at < cell.size() && cell[at] == kBlank) ++at;
  // The subtraction cannot wrap: each step before it moved `at` only over characters found to be
  // there.
  if (cell.size() - at != 2 || LowerAscii(cell[at + 1]) != 'm') return false;
  const char half = LowerAscii(cell[at]);
  if (half != 'a' && half != 'p') return false;
  // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM 12 and 4 PM
  // 16. `time` is written only from here on, so a refused cell leaves it untouched.
  const int hour24 = hour % 12 + (half == 'p' ? 12 : 0);
  time[0] = DigitCharacter(static_cast<unsigned>(hour24 / 10));
  time[1] = DigitCharacter(static_cast<unsigned>(hour24 % 10));
  time[2] = ':';
  time[3] = DigitCharacter(static_cast<unsigned>(minute / 10));
  time[4] = DigitCharacter(static_cast<unsigned>(minute % 10));
  return true;
}

void RaiseBadDate(std::string_view cell) {
  throw SheetChange{SheetChange::Kind::BadDate, std::string(cell)};
}

void RaiseBadPhase(std::string_view cell) {
  throw SheetChange{SheetChange::Kind::BadPhase, std::string(cell)};
}

bool LooksLikeEventCode(std::string_view cell) {
  if (BeginsQuoted(cell)) return LooksLikeEventCode(UnquotedCell(cell));
  const std::string_view code = TrimBlanks(cell);
  const auto isLetter = [](char c) { return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z'; };
  // The size test has to stand first, since it guards both character accesses.
  return code.size() == 2 && isLetter(code[0]) &&
         (LowerAscii(code[1]) == 'a' || LowerAscii(code[1]) == 'e');
}

void RaiseSplitSatellite(std::string_view cell, unsigned field) {
  SheetChange change{SheetChange::Kind::SplitSatellite, std::string(cell)};
  change.place.field = field;
  throw change;
}

void CheckDateForms(const YearTables& tables) {
  const MoonRows& moon = tables.MoonTable;
  if (moon.count == 0) return;
  const DateText& moonDate = moon.At(1).Datum;
  // When the moon's first date is missing, the ten-character form is asked of all the others.
  const std::size_t form = FormOf(moonDate) != 0 ? FormOf(moonDate) : DateText::kCapacity;
  const auto check = [&](std::string_view code, int line) {
    if (line != 0) RaiseOtherDates(code, line, moonDate);
  };
  check(kSunExport.code, FirstOfOtherForm(tables.SunTable, form));
  check(kMoonExport.code, FirstOfOtherForm(moon, form));
  for (int k = 1; k <= kPlanetCount; ++k) {
    check(kPlanetExports[k - 1].code, FirstOfOtherForm(tables.PlanetTable(k), form));
  }
  check(kSpotExport.code, FirstOfOtherForm(tables.SpotTable, form));
  // A satellite record read from a line has the line's date as its begin or its end.
  int satLine = 0;
  // The records are spread over one table per satellite, so the smallest line over all of them is
  // kept to name the first offending line of the export. Of a record that has both a begin and an
  // end, only the begin would be looked at.
  for (const SatEvents& satellite : tables.SatTables) {
    for (int k = 1; k <= satellite.count; ++k) {
      const SatEvent& event = satellite.At(k);
      const bool begin = event.HasBegin();
      const std::size_t its = FormOf(begin ? event.DatumA : event.DatumE);
      const int line = begin ? event.ZeileA : event.ZeileE;
      if (its != 0 && its != form && (satLine == 0 || line < satLine)) satLine = line;
    }
  }
  check(kSatExport.code, satLine);
  // Runs after the checks of form because the dates are compared as text: 01.02.26 and 01.02.2026
  // would never match.
  for (int k = 1; k <= kPlanetCount; ++k) {
    const PlanetRows& planet = tables.PlanetTable(k);
    if (planet.count > 0 && !SharesADate(planet, moon)) {
      check(kPlanetExports[k - 1].code, planet.At(1).Zeile);
    }
  }
}

std::size_t FindUnreadable(std::string_view text) {
  return FindIn(text, std::string_view("\xEF\xBF\xBD"));
}

void RaiseUnreadable(const std::string& file, int line, unsigned field) {
  SheetChange change{SheetChange::Kind::Unreadable, {}};
  change.place.file = file;
  change.place.line = line;
  change.place.field = field;
  throw change;
}

std::size_t CellCount(std::string_view line) {
  while (!line.empty() && line.back() == '\t') line.remove_suffix(1);
  // An empty line, or one of tabs alone, still counts as one cell.
  return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1;
}

bool HasMoreCellsThanHeadings(std::string_view line, std::string_view headings) {
  // With 9 headings a line of 11 cells passes and one of 12 does not.
  return CellCount(line) >= CellCount(headings) + kSplitCells;
}

void RaiseSplitLine(std::size_t headings) {
  SheetChange change{SheetChange::Kind::SplitLine, std::to_string(headings)};
  // Fields count from 1, so 9 headings give field 10.
  change.place.field = static_cast<unsigned>(headings + 1);
  throw change;
}

}  // namespace jahrtab
