// The columns of an export in one table, and the reading of a line by it.
//
// Given: a constexpr table of columns and a cursor at a data line.
// Returns: the row filled, the cells converted in the order of their fields.
// Fails: with the failure of the first cell that is no value of its form (ConversionFailure,
// SheetChange), which the reading loop places; a form that does not fill its field's kind, or a
// table out of field order, does not compile.
//
// For each column its field number (counted from 1, as the README lists the columns), how its cell
// is read and the field of the row that it fills. A new column of an export is one line in the
// export's table (and the field in its row).
//
// The table is a constexpr array that ReadColumns takes as a template argument: each column
// becomes its own call of its parser on its own field, chosen when the reader is compiled, so a
// row is read as fast as the same calls written out one after the other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "readers/byte_search.h"
#include "readers/cell_parsers.h"
#include "readers/field_cursor.h"
#include "readers/sheet_changes.h"
#include "vocabulary/fixed_text.h"
#include "vocabulary/number.h"
#include "vocabulary/number_conversion.h"
#include "vocabulary/texts.h"

namespace jahrtab {

// How a cell becomes the value of its field, and the kind of field it fills.
enum class Cell : unsigned char {
  Text,            // a text (std::string), the whole cell as read
  Date,            // a DateText: dd.mm.yyyy or dd.mm.yy as read, any other cell refused
  Time,            // a TimeText: NormalizeTimeCell ("9:05" gives "09:05", "--" gives "--:--")
  Plain,           // a Number: ReadNumber ("0.913")
  Phase,           // a Number: ReadNumber, refused outside 0 to 1
  Marked,          // a Number: ParseMarkedNumber, the unit markers removed ("145.2°")
  EastNegative,    // a Number: ParseMarkedNumber, negated when the cell says "Ost" ("45.3° Ost")
  Magnitude,       // a Number: ParseMagnitude ("-12.67 mag")
  RightAscension,  // a PackedReal: ParseHours, in degrees ("4h 11m 26.6s" times 15)
  Declination,     // a PackedReal: ParseDegrees ("-19° 50' 44''")
  ArcSeconds,      // a Number: ParseDegrees in arc seconds ("0° 33' 37.4\"" times 3600), a real
};

inline constexpr long double kDegreesPerHour = 15;         // of right ascension
inline constexpr long double kArcSecondsPerDegree = 3600;  // of a diameter

// The field number that stands for the export's own column of that value, given to ReadColumns
// (the planets' diameter: column 23, for Jupiter and Saturn 24).
inline constexpr unsigned kOwnField = 0;

// One column: its field, its cell's form and the field of the row it fills (exactly one of the
// members is set, of the kind its form fills). Made with Read(), which refuses a form that does
// not fill a field of that kind: the table does not compile then.
template <typename Row>
struct Column {
  unsigned field;
  Cell cell;
  std::string Row::*text;
  DateText Row::*date;
  TimeText Row::*time;
  Number Row::*number;
  PackedReal Row::*real;
};

namespace column_table {

[[noreturn]] inline void WrongKind() {
  // Reached only in a constant expression (the tables are constexpr): it does not compile.
  throw "this form of cell does not fill a field of this kind";
}

constexpr bool FillsNumber(Cell cell) {
  return cell == Cell::Plain || cell == Cell::Phase || cell == Cell::Marked ||
         cell == Cell::EastNegative || cell == Cell::Magnitude || cell == Cell::ArcSeconds;
}

}  // namespace column_table

template <typename Row>
constexpr Column<Row> Read(unsigned field, Cell cell, std::string Row::*text) {
  if (cell != Cell::Text) column_table::WrongKind();
  return {field, cell, text, nullptr, nullptr, nullptr, nullptr};
}
template <typename Row>
constexpr Column<Row> Read(unsigned field, Cell cell, DateText Row::*date) {
  if (cell != Cell::Date) column_table::WrongKind();
  return {field, cell, nullptr, date, nullptr, nullptr, nullptr};
}
template <typename Row>
constexpr Column<Row> Read(unsigned field, Cell cell, TimeText Row::*time) {
  if (cell != Cell::Time) column_table::WrongKind();
  return {field, cell, nullptr, nullptr, time, nullptr, nullptr};
}
template <typename Row>
constexpr Column<Row> Read(unsigned field, Cell cell, Number Row::*number) {
  if (!column_table::FillsNumber(cell)) column_table::WrongKind();
  return {field, cell, nullptr, nullptr, nullptr, number, nullptr};
}
template <typename Row>
constexpr Column<Row> Read(unsigned field, Cell cell, PackedReal Row::*real) {
  if (cell != Cell::RightAscension && cell != Cell::Declination) column_table::WrongKind();
  return {field, cell, nullptr, nullptr, nullptr, nullptr, real};
}

namespace column_table {

// A time cell, one of the 12-hour form read as the 24-hour time it names.
__attribute__((noinline)) inline void NormalizeAnyTimeCell(std::string_view cell, TimeText& time) {
  char hhmm[TimeText::kCapacity];
  TakeTwentyFourHour(cell, hhmm);
  NormalizeTimeCell(cell, time);
}

// The cell read into the row's field of `column`, as its form `kForm` says.
template <Cell kForm, typename Row>
inline __attribute__((always_inline)) void FillAs(std::string_view cell, Row& row,
                                                  const Column<Row>& column, char separator) {
  if constexpr (kForm == Cell::Text) {
    row.*column.text = cell;
  } else if constexpr (kForm == Cell::Date) {
    CheckDate(cell);
    row.*column.date = cell;
  } else if constexpr (kForm == Cell::Time) {
    if (MaybeTwelveHour(cell)) {
      NormalizeAnyTimeCell(cell, row.*column.time);
    } else {
      NormalizeTimeCell(cell, row.*column.time);
    }
  } else if constexpr (kForm == Cell::Plain) {
    row.*column.number = ReadNumber(cell, separator);
  } else if constexpr (kForm == Cell::Phase) {
    const Number phase = ReadNumber(cell, separator);
    if (!IsPhase(phase)) RaiseBadPhase(cell);
    row.*column.number = phase;
  } else if constexpr (kForm == Cell::Marked) {
    row.*column.number = ParseMarkedNumber(cell, separator);
  } else if constexpr (kForm == Cell::EastNegative) {
    // An eastern elongation (evening sky) is negative.
    const Number value = ParseMarkedNumber(cell, separator);
    row.*column.number =
        FindIn(cell, texts::kEast) != std::string_view::npos ? Negated(value) : value;
  } else if constexpr (kForm == Cell::Magnitude) {
    row.*column.number = ParseMagnitude(cell, separator);
  } else if constexpr (kForm == Cell::RightAscension) {
    row.*column.real = ParseHours(cell, separator, kDegreesPerHour);
  } else if constexpr (kForm == Cell::Declination) {
    row.*column.real = ParseDegrees(cell, separator);
  } else if constexpr (kForm == Cell::ArcSeconds) {
    row.*column.number = NumberOf(ParseDegrees(cell, separator, kArcSecondsPerDegree));
  }
}

// A cell in a spreadsheet program's quotes read as its text (UnquotedCell) into the row: one
// function for every column of a row's table, its form chosen when it is called.
template <typename Row>
__attribute__((noinline)) void FillQuoted(std::string_view quoted, Row& row,
                                          const Column<Row>& column, char separator) {
  const std::string text = UnquotedCell(quoted);
  switch (column.cell) {
    case Cell::Text:
      return FillAs<Cell::Text>(text, row, column, separator);
    case Cell::Date:
      return FillAs<Cell::Date>(text, row, column, separator);
    case Cell::Time:
      return FillAs<Cell::Time>(text, row, column, separator);
    case Cell::Plain:
      return FillAs<Cell::Plain>(text, row, column, separator);
    case Cell::Phase:
      return FillAs<Cell::Phase>(text, row, column, separator);
    case Cell::Marked:
      return FillAs<Cell::Marked>(text, row, column, separator);
    case Cell::EastNegative:
      return FillAs<Cell::EastNegative>(text, row, column, separator);
    case Cell::Magnitude:
      return FillAs<Cell::Magnitude>(text, row, column, separator);
    case Cell::RightAscension:
      return FillAs<Cell::RightAscension>(text, row, column, separator);
    case Cell::Declination:
      return FillAs<Cell::Declination>(text, row, column, separator);
    case Cell::ArcSeconds:
      return FillAs<Cell::ArcSeconds>(text, row, column, separator);
  }
}

// Column I of the table: its field taken from the line and read into the row. A line is padded,
// so the first byte of a cell can be tested without a look at its length (an empty cell ahead of
// the padding takes the long way, which reads it as any empty cell).
template <const auto& kColumns, std::size_t I, typename Row>
inline __attribute__((always_inline)) void ReadColumn(FieldCursor& line, Row& row, char separator,
                                                      unsigned ownField) {
  constexpr const auto& column = kColumns[I];
  const std::string_view cell = line.Field(column.field == kOwnField ? ownField : column.field);
  if (__builtin_expect(cell.data()[0] == '"', 0)) {
    FillQuoted(cell, row, column, separator);
  } else {
    FillAs<column.cell>(cell, row, column, separator);
  }
}

template <const auto& kColumns, typename Row, std::size_t... I>
inline __attribute__((always_inline)) void ReadColumnsOf(FieldCursor& line, Row& row,
                                                         char separator, unsigned ownField,
                                                         std::index_sequence<I...>) {
  (ReadColumn<kColumns, I>(line, row, separator, ownField), ...);
}

// Whether the columns stand in the order of their fields (a field may be read twice); a column of
// the export's own field is left out, its place being known only when the line is read.
template <typename Row, std::size_t N>
constexpr bool InFieldOrder(const Column<Row> (&columns)[N]) {
  unsigned last = 0;
  for (const Column<Row>& column : columns) {
    if (column.field == kOwnField) continue;
    if (column.field < last) return false;
    last = column.field;
  }
  return true;
}

}  // namespace column_table

// Reads the columns of `kColumns` from the line into the row, in the order of the table, which is
// the order of their fields (the cursor moves from left to right): the first cell that is no
// number is the one the failure names. `ownField` is the field of a column given as kOwnField. A
// cell in a spreadsheet program's quotes is read as its text.
template <const auto& kColumns, typename Row>
inline void ReadColumns(FieldCursor& line, Row& row, char separator, unsigned ownField = 0) {
  static_assert(column_table::InFieldOrder(kColumns),
                "the columns stand in the order of their fields");
  column_table::ReadColumnsOf<kColumns>(line, row, separator, ownField,
                                        std::make_index_sequence<std::size(kColumns)>{});
}

}  // namespace jahrtab
