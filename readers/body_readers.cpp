#include "readers/body_readers.h"

#include "readers/cell_parsers.h"
#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "readers/number_conversion.h"
#include "vocabulary/exports.h"

namespace jahrtab {

namespace {

struct PlanetExport {
  const char* code;
  bool diameterInColumn24;
};

constexpr PlanetExport kPlanetExports[kPlanetCount] = {
    {"_ME", false}, {"_VE", false}, {"_MA", false}, {"_JU", true},
    {"_SA", true},  {"_UR", false}, {"_NE", false}, {"_PL", false},
};

// Skips to the next column used and takes it.
std::string_view Next(std::string_view& line, unsigned skip) {
  SkipFields(line, skip);
  return TakeField(line);
}

void ReadPlanet(Platform& platform, std::string_view yearText, const PlanetExport& planet,
                PlanetRows& table) {
  ExportFile file(platform, InputFileName(planet.code, yearText));
  file.ReadLine();  // headings
  while (file.NextDataLine()) {
    PlanetRow& row = table.Append(file.Name());
    std::string_view line = file.Line();
    row.Datum = TakeField(line);
    row.Entf = ConvertReal(Next(line, 6));
    row.RaDeg = ParseHours(Next(line, 1), 15);
    row.DecDeg = ParseDegrees(Next(line, 1));
    row.Aufg = NormalizeTimeCell(Next(line, 3));
    row.Kulm = NormalizeTimeCell(Next(line, 1));
    row.Unterg = NormalizeTimeCell(Next(line, 1));
    const std::string_view elongation = Next(line, 2);
    // An eastern elongation (evening sky) is negative.
    const long double elong = ParseMarkedNumber(elongation);
    row.Elong = elongation.find("Ost") != std::string_view::npos ? -elong : elong;
    row.Phase = ConvertReal(Next(line, 2));
    row.mvis = ParseMagnitude(Next(line, 1));
    SkipFields(line, 4);
    if (planet.diameterInColumn24) SkipFields(line, 1);
    row.Durchm = ParseMarkedNumber(TakeField(line));
  }
  file.Close();
}

}  // namespace

void ReadMoon(Platform& platform, std::string_view yearText, YearTables& tables) {
  ExportFile file(platform, InputFileName("_MO", yearText));
  file.ReadLine();  // headings
  while (file.NextDataLine()) {
    MoonRow& row = tables.MoonTable.Append(file.Name());
    std::string_view line = file.Line();
    row.Datum = TakeField(line);
    row.RaDeg = ParseHours(Next(line, 4), 15);
    row.DecDeg = ParseDegrees(Next(line, 1));
    row.Aufg = NormalizeTimeCell(Next(line, 3));
    row.Unterg = NormalizeTimeCell(Next(line, 2));
    row.Elong = ParseMarkedNumber(Next(line, 2));
    row.Phase = ConvertReal(Next(line, 2));
    row.mvis = ParseMagnitude(Next(line, 1));
    row.Durchm = ParseDegrees(Next(line, 6), 3600);
    row.Alter = ConvertReal(Next(line, 1));
  }
  file.Close();
}

void ReadPlanets(Platform& platform, std::string_view yearText, YearTables& tables) {
  for (int index = 1; index <= kPlanetCount; ++index) {
    ReadPlanet(platform, yearText, kPlanetExports[index - 1], tables.PlanetTable(index));
  }
}

void ReadSpotTransits(Platform& platform, std::string_view yearText, YearTables& tables) {
  ExportFile file(platform, InputFileName("_JG", yearText));
  SpotDays& table = tables.SpotTable;
  file.ReadLine();  // headings
  while (file.NextDataLine()) {
    std::string_view line = file.Line();
    const std::string_view date = TakeField(line);
    const std::string_view time = Next(line, 1);
    const std::int32_t hour = ConvertInteger(time.substr(0, 2));
    if (hour >= 6 && hour <= 18) continue;  // daytime
    // The first night transit opens an empty day and is then added to it like every later one.
    if (table.count == 0) {
      SpotDay& first = table.Append(file.Name());
      first.Datum = date;
      first.TransitCount = 0;
    }
    SpotDay* day = &table.Last();
    if (day->Datum.View() != date) {
      day = &table.Append(file.Name());
      day->Datum = date;
      day->TransitCount = 0;
    }
    // A day holds three transits: a fourth is as much an overrun as a 369th date.
    if (day->TransitCount == 3) RaiseTooManyRows(file.Name());
    day->Transit[day->TransitCount++] = time;
  }
  file.Close();
}

}  // namespace jahrtab
