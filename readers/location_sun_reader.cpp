#include "readers/location_sun_reader.h"

#include "readers/column_table.h"
#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "readers/sheet_changes.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// The columns of the location export's first line: texts as read (a missing one is empty).
constexpr Column<Location> kLocationColumns[] = {
    Read(1, Cell::Text, &Location::place),      // Beispielheim
    Read(2, Cell::Text, &Location::latitude),   // 50°06'36" N
    Read(3, Cell::Text, &Location::longitude),  // 8°40'48" O
};

// The columns of the sun export, each with its heading in the export. Its twilight columns run
// astronomical, nautical, civil, each begin before end.
constexpr Column<SunRow> kSunColumns[] = {
    Read(1, Cell::Date, &SunRow::Datum),      // Datum
    Read(9, Cell::Time, &SunRow::Aufg),       // Aufgang
    Read(11, Cell::Time, &SunRow::Unter),     // Untergang
    Read(13, Cell::Time, &SunRow::AstrAnf),   // Astr. Anf.
    Read(14, Cell::Time, &SunRow::AstrEnde),  // Astr. Ende
    Read(15, Cell::Time, &SunRow::NautAnf),   // Naut. Anf.
    Read(16, Cell::Time, &SunRow::NautEnd),   // Naut. Ende
    Read(17, Cell::Time, &SunRow::ZivAnf),    // Bürgerl. Anf.
    Read(18, Cell::Time, &SunRow::ZivEnde),   // Bürgerl. Ende
};
// The heading of the nautical twilight's begin shows that the export has the twilight columns.
constexpr unsigned kTwilightHeadingField = 15;

}  // namespace

Location ReadLocation(const ReadContext& context) {
  ExportFile file(context, kLocationExport.code);
  ReadFirstLine(file);
  CloseExport(file);
  FieldCursor line(file.Padded());
  Location location;
  ReadColumns<kLocationColumns>(line, location, context.decimalSeparator);
  return location;
}

void ReadSun(const ReadContext& context, YearTables& tables) {
  ExportFile file(context, kSunExport.code);
  ReadFirstLine(file);
  std::string unquoted;
  if (CellText(FieldCursor(file.Padded()).Field(kTwilightHeadingField), unquoted) !=
      texts::kTwilightHeading) {
    throw Stop{texts::kNoTwilight};
  }
  // The sun's cells are times and texts: a line that a spreadsheet program split at its decimal
  // commas would give the pieces of other columns as its times, so it is refused by its cells
  // (empty cells at its end not counted, as for every export). The cursor's test is the cheap
  // first look; the count decides.
  const std::string headings(file.Line());
  const auto splitField = static_cast<unsigned>(CellCount(headings) + kSplitCells);
  ReadDataLines(file, [&](FieldCursor& line) {
    SunRow& row = tables.SunTable.Append();
    row.Zeile = file.LineNumber();
    ReadColumns<kSunColumns>(line, row, context.decimalSeparator);
    if (line.Has(splitField) && HasMoreCellsThanHeadings(file.Line(), headings)) {
      RaiseSplitLine(CellCount(headings));
    }
  });
  CloseExport(file);
}

}  // namespace jahrtab
