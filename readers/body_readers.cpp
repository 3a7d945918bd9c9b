#include "readers/body_readers.h"

#include "readers/column_table.h"
#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "readers/sheet_changes.h"
#include "vocabulary/exports.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab {

namespace {

// The columns of the moon export (at least 23), each with its heading in the export.
constexpr Column<MoonRow> kMoonColumns[] = {
    Read(1, Cell::Date, &MoonRow::Datum),            // Datum
    Read(5, Cell::RightAscension, &MoonRow::RaDeg),  // Rekt.
    Read(6, Cell::Declination, &MoonRow::DecDeg),    // Dekl.
    Read(9, Cell::Time, &MoonRow::Aufg),             // Aufgang
    Read(11, Cell::Time, &MoonRow::Unterg),          // Untergang
    Read(13, Cell::Marked, &MoonRow::Elong),         // Elongation
    Read(15, Cell::Phase, &MoonRow::Phase),          // Phase
    Read(16, Cell::Magnitude, &MoonRow::mvis),       // Helligkeit
    Read(22, Cell::ArcSeconds, &MoonRow::Durchm),    // Durchmesser
    Read(23, Cell::Plain, &MoonRow::Alter),          // Alter
};

// The columns of each planet export (at least 23, 24 for Jupiter and Saturn), each with its
// heading in the export. The diameter stands in the planet's own column
// (PlanetExport::diameterColumn): Jupiter and Saturn have the polar diameter in front of it.
constexpr Column<PlanetRow> kPlanetColumns[] = {
    Read(1, Cell::Date, &PlanetRow::Datum),             // Datum
    Read(7, Cell::Plain, &PlanetRow::Entf),             // Entfernung
    Read(8, Cell::RightAscension, &PlanetRow::RaDeg),   // Rekt.
    Read(9, Cell::Declination, &PlanetRow::DecDeg),     // Dekl.
    Read(12, Cell::Time, &PlanetRow::Aufg),             // Aufgang
    Read(13, Cell::Time, &PlanetRow::Kulm),             // Kulmination
    Read(14, Cell::Time, &PlanetRow::Unterg),           // Untergang
    Read(16, Cell::EastNegative, &PlanetRow::Elong),    // Elongation
    Read(18, Cell::Phase, &PlanetRow::Phase),           // Phase
    Read(19, Cell::Magnitude, &PlanetRow::mvis),        // Helligkeit
    Read(kOwnField, Cell::Marked, &PlanetRow::Durchm),  // Durchmesser, Äq.-Durchm.
};

// The columns of the Red Spot export: the date and the time of a transit.
constexpr unsigned kSpotDateField = 1, kSpotTimeField = 2;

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
    ReadColumns<kPlanetColumns>(line, row, separator, planet.diameterColumn);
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
    ReadColumns<kMoonColumns>(line, row, separator);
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
  std::string unquotedDate, unquotedTime;
  ReadDataLines(file, [&](FieldCursor& line) {
    const std::string_view date = CellText(line.Field(kSpotDateField), unquotedDate);
    CheckDate(date);
    char hhmm[TimeText::kCapacity];
    std::string_view time = CellText(line.Field(kSpotTimeField), unquotedTime);
    TakeTwentyFourHour(time, hhmm);
    const std::int32_t hour = ConvertInteger(time.substr(0, kHourDigits));
    if (hour >= kDayFirstHour && hour <= kDayLastHour) return;  // daytime
    // The first night transit opens an empty day, then compared like every later one: a transit of
    // another date than the last day's opens a day.
    const auto openDay = [&] {
      SpotDay& day = table.Append();
      day.Datum = date;
      day.TransitCount = 0;
      day.Zeile = file.LineNumber();
    };
    if (table.count == 0) openDay();
    if (table.Last().Datum.View() != date) openDay();
    SpotDay* day = &table.Last();
    // A day holds three transits: a fourth is as much an overrun as a 369th date.
    if (day->TransitCount == kMaxTransitsPerDay) throw TableFull{};
    day->Transit[day->TransitCount++] = time;
  });
  CloseExport(file);
}

}  // namespace jahrtab
