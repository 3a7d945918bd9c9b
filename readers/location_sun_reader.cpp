#include "readers/location_sun_reader.h"

#include "readers/cell_parsers.h"
#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// The time columns of the sun export and the fields they fill. The export's twilight columns run
// astronomical, nautical, civil, each begin before end.
struct SunColumn {
  unsigned field;
  TimeText SunRow::*time;
};
constexpr SunColumn kSunColumns[] = {
    {9, &SunRow::Aufg},     {11, &SunRow::Unter},   {13, &SunRow::AstrAnf}, {14, &SunRow::AstrEnde},
    {15, &SunRow::NautAnf}, {16, &SunRow::NautEnd}, {17, &SunRow::ZivAnf},  {18, &SunRow::ZivEnde},
};
// The heading of the nautical twilight's begin shows that the export has the twilight columns.
constexpr unsigned kTwilightHeadingField = 15;

}  // namespace

Location ReadLocation(const ReadContext& context) {
  ExportFile file(context, kLocationExport.code);
  ReadFirstLine(file);
  CloseExport(file);
  FieldCursor line(file.Line());
  Location location;
  location.place = line.Field(1);
  location.latitude = line.Field(2);
  location.longitude = line.Field(3);
  return location;
}

void ReadSun(const ReadContext& context, YearTables& tables) {
  ExportFile file(context, kSunExport.code);
  ReadFirstLine(file);
  if (FieldCursor(file.Line()).Field(kTwilightHeadingField) != texts::kTwilightHeading) {
    throw Stop{texts::kNoTwilight};
  }
  ReadDataLines(file, [&](FieldCursor& line) {
    SunRow& row = tables.SunTable.Append();
    row.Datum = line.Field(1);
    for (const SunColumn& column : kSunColumns) {
      NormalizeTimeCell(line.Field(column.field), row.*column.time);
    }
  });
  CloseExport(file);
}

}  // namespace jahrtab
