#include "readers/location_sun_reader.h"

#include "readers/cell_parsers.h"
#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "vocabulary/exports.h"
#include "vocabulary/texts.h"

namespace jahrtab {

std::string ReadLocation(Platform& platform, std::string_view yearText) {
  ExportFile file(platform, InputFileName("_OR", yearText));
  file.ReadLine();
  file.Close();
  std::string_view line = file.Line();
  std::string location(TakeField(line));
  SkipFields(line, 1);
  location += ", Breite ";
  location.append(TakeField(line));
  SkipFields(line, 1);
  location += ", L\xE4nge ";  // "Länge"
  location.append(TakeField(line));
  return location;
}

void ReadSun(Platform& platform, std::string_view yearText, YearTables& tables) {
  ExportFile file(platform, InputFileName("_SO", yearText));
  file.ReadLine();
  std::string_view headings = file.Line();
  SkipFields(headings, 14);
  if (TakeField(headings) != "Naut. Anf.") throw Stop{texts::kNoTwilight};

  while (file.NextDataLine()) {
    SunRow& row = tables.SunTable.Append(file.Name());
    std::string_view line = file.Line();
    row.Datum = TakeField(line);
    // The export's twilight columns run astronomical, nautical, civil, each begin before end.
    struct Column {
      unsigned skip;
      TimeText SunRow::*field;
    };
    static constexpr Column kColumns[] = {
        {8, &SunRow::Aufg},    {2, &SunRow::Unter},   {2, &SunRow::AstrAnf}, {1, &SunRow::AstrEnde},
        {1, &SunRow::NautAnf}, {1, &SunRow::NautEnd}, {1, &SunRow::ZivAnf},  {1, &SunRow::ZivEnde},
    };
    for (const Column& column : kColumns) {
      SkipFields(line, column.skip);
      row.*column.field = NormalizeTimeCell(TakeField(line));
    }
  }
  file.Close();
}

}  // namespace jahrtab
