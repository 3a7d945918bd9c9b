#include "readers/body_readers.h"

#include "readers/byte_search.h"
#include "readers/cell_parsers.h"
#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "readers/number_conversion.h"
#include "vocabulary/exports.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

constexpr long double kDegreesPerHour = 15;         // of right ascension
constexpr long double kArcSecondsPerDegree = 3600;  // of the moon's diameter

// A Red Spot transit at a clock hour from kDayFirstHour to kDayLastHour happens by day and is
// dropped; the others, at night, are kept.
constexpr int kDayFirstHour = 6;
constexpr int kDayLastHour = 18;
// The hour of a transit: the first two characters of its time.
constexpr std::size_t kHourDigits = 2;

void ReadPlanet(const ReadContext& context, const PlanetExport& planet, PlanetRows& table) {
  const char separator = context.decimalSeparator;
  ExportFile file(context, planet.code);
  ReadFirstLine(file);
  ReadDataLines(file, [&](FieldCursor& line) {
    PlanetRow& row = table.Append();
    row.Zeile = file.LineNumber();
    row.Datum = line.Field(1);
    row.Entf = ReadNumber(line.Field(7), separator);
    row.RaDeg = ParseHours(line.Field(8), separator, kDegreesPerHour);
    row.DecDeg = ParseDegrees(line.Field(9), separator);
    NormalizeTimeCell(line.Field(12), row.Aufg);
    NormalizeTimeCell(line.Field(13), row.Kulm);
    NormalizeTimeCell(line.Field(14), row.Unterg);
    const std::string_view elongation = line.Field(16);
    // An eastern elongation (evening sky) is negative.
    const Number elong = ParseMarkedNumber(elongation, separator);
    row.Elong = FindIn(elongation, texts::kEast) != std::string_view::npos ? Negated(elong) : elong;
    row.Phase = ReadNumber(line.Field(18), separator);
    row.mvis = ParseMagnitude(line.Field(19), separator);
    row.Durchm = ParseMarkedNumber(line.Field(planet.diameterColumn), separator);
  });
  CloseExport(file);
}

}  // namespace

void ReadMoon(const ReadContext& context, YearTables& tables) {
  const char separator = context.decimalSeparator;
  ExportFile file(context, kMoonExport.code);
  ReadFirstLine(file);
  ReadDataLines(file, [&](FieldCursor& line) {
    MoonRow& row = tables.MoonTable.Append();
    row.Zeile = file.LineNumber();
    row.Datum = line.Field(1);
    row.RaDeg = ParseHours(line.Field(5), separator, kDegreesPerHour);
    row.DecDeg = ParseDegrees(line.Field(6), separator);
    NormalizeTimeCell(line.Field(9), row.Aufg);
    NormalizeTimeCell(line.Field(11), row.Unterg);
    row.Elong = ParseMarkedNumber(line.Field(13), separator);
    row.Phase = ReadNumber(line.Field(15), separator);
    row.mvis = ParseMagnitude(line.Field(16), separator);
    row.Durchm = NumberOf(ParseDegrees(line.Field(22), separator, kArcSecondsPerDegree));
    row.Alter = ReadNumber(line.Field(23), separator);
  });
  CloseExport(file);
}

void ReadPlanets(const ReadContext& context, YearTables& tables) {
  for (int index = 1; index <= kPlanetCount; ++index) {
    ReadPlanet(context, kPlanetExports[index - 1], tables.PlanetTable(index));
  }
}

void ReadSpotTransits(const ReadContext& context, YearTables& tables) {
  ExportFile file(context, kSpotExport.code);
  SpotDays& table = tables.SpotTable;
  ReadFirstLine(file);
  ReadDataLines(file, [&](FieldCursor& line) {
    const std::string_view date = line.Field(1);
    const std::string_view time = line.Field(2);
    const std::int32_t hour = ConvertInteger(time.substr(0, kHourDigits));
    if (hour >= kDayFirstHour && hour <= kDayLastHour) return;  // daytime
    // The first night transit opens an empty day and is then added to it like every later one.
    if (table.count == 0) {
      SpotDay& first = table.Append();
      first.Datum = date;
      first.TransitCount = 0;
    }
    SpotDay* day = &table.Last();
    if (day->Datum.View() != date) {
      day = &table.Append();
      day->Datum = date;
      day->TransitCount = 0;
    }
    // A day holds three transits: a fourth is as much an overrun as a 369th date.
    if (day->TransitCount == kMaxTransitsPerDay) throw TableFull{};
    day->Transit[day->TransitCount++] = time;
  });
  CloseExport(file);
}

}  // namespace jahrtab
