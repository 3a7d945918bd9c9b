// The worked example of the year file, for unit and end-to-end tests alike, in its three forms:
// the exports of the year 2000 that carry it (their cells), the tables the readers and the
// pairing make of them, and the year file they give (its layout and rows). One day of each kind:
// a sun row, a moon row, two Mercury rows (the second on a date without a moon row), two nights of
// Red Spot transits and one joined satellite phenomenon. A new column of an export is a cell, a
// field of a row and a value of the year file here, each written out by hand: no form is made from
// another or from the program's own tables.
#pragma once

#include <map>
#include <string>

#include "derive/sat_pairing.h"
#include "tests/export_lines.h"
#include "vocabulary/exports.h"
#include "vocabulary/number_conversion.h"
#include "vocabulary/year_tables.h"

namespace jahrtab::testing {

// ---- The year file ----

// The layout of a year file, for tests that compare whole files: the fixed lines with the rows
// of the sun, moon, Mercury, Red Spot and satellite sections put in (the other planets empty).
inline std::string YearFileBytes(const std::string& locationText, const std::string& sunRows,
                                 const std::string& moonRows, const std::string& mercuryRows,
                                 const std::string& spotRows, const std::string& satRows) {
  std::string planets;
  for (const char* marker :
       {"-VENUS-", "-MARS-", "-JUPITER-", "-SATURN-", "-URANUS-", "-NEPTUN-", "-PLUTO-"}) {
    planets += std::string(marker) +
               "\r\nDatum\tAufg\tKulm\tUnterg\tmvis\tDurchm\tElong\tPhase\tEntf\tMondAbst\r\n\r\n";
  }
  return "V2\r\n-ORT-\r\n" + locationText +
         "\r\n\r\n"
         "-SONNE-\r\nDatum\tAufg\tUnter\tZivAnf\tZivEnde\tNautAnf\tNautEnd\tAstrAnf\tAstrEnde\r\n" +
         sunRows +
         "\r\n"
         "-MOND-\r\nDatum\tAufg\tUnterg\tPhase\tAlter\tmvis\tDurchm\tElong\r\n" +
         moonRows +
         "\r\n"
         "-MERKUR-\r\nDatum\tAufg\tKulm\tUnterg\tmvis\tDurchm\tElong\tPhase\tEntf\tMondAbst\r\n" +
         mercuryRows + "\r\n" + planets + "-GRF-\r\nDatum\tTransit1\tTransit2\r\n" + spotRows +
         "\r\n"
         "-JMONDE-\r\nDatumA\tZeitA\tMond\tVorgang\tDatumE\tZeitE\r\n" +
         satRows;
}

inline const char kWorkedLocation[] = "Musterstadt, Breite 52.5, L\xE4nge 13.4";

// The rows of the year file, section by section, each ended by CR LF.
inline const char kWorkedSunRows[] =
    "01.01.2000\t08:23\t16:34\t07:44\t17:13\t07:02\t17:55\t06:22\t18:35\t\r\n";
inline const char kWorkedMoonRows[] =
    "01.01.2000\t03:40\t13:21\t0.2700\t24.900\t-10.250\t1856.3\t62.32\t\r\n";
inline const char kWorkedMercuryRows[] =
    "01.01.2000\t10:12\t15:02\t19:53\t1.200\t5.900\t-56.04\t0.9000\t1.87654\t28.49\r\n"
    "02.01.2000\t--:--\t15:02\t19:53\t1.000\t2.000\t3.00\t0.4000\t5.00000\t0.00\r\n";
inline const char kWorkedSpotRows[] = "01.01.2000\t02:14\t22:05\r\n02.01.2000\t03:52\r\n";
inline const char kWorkedSatRows[] = "05.01.2000\t22:10\t2\tBB\t06.01.2000\t01:40\r\n";

// The year file of the worked example; with `locationText` as its location line where a test
// gives another location export.
inline std::string WorkedYearFile(const std::string& locationText = kWorkedLocation) {
  return YearFileBytes(locationText, kWorkedSunRows, kWorkedMoonRows, kWorkedMercuryRows,
                       kWorkedSpotRows, kWorkedSatRows);
}

// The cells of the moon line of the worked example (field -> cell), and a moon export of a heading
// line and a line of such cells.
inline std::map<int, std::string> WorkedMoonCells() {
  return {
      {1, "01.01.2000"},          // Datum
      {5, "8h 40m 0s"},           // Rekt.
      {6, "18\xB0 0' 0''"},       // Dekl.
      {9, "3:40"},                // Aufgang
      {11, "13:21"},              // Untergang
      {13, "62.318\xB0"},         // Elongation
      {15, "0.27"},               // Phase
      {16, "-10.25 mag"},         // Helligkeit
      {22, "0\xB0 30' 56.25\""},  // Durchmesser
      {23, "24.9"},               // Alter
  };
}
inline std::string WorkedMoonExport(const std::map<int, std::string>& cells) {
  return CrlfLines({Columns(23, {}), Columns(25, cells)});
}

// The cells of the first Mercury line of the worked example (field -> cell).
inline std::map<int, std::string> WorkedMercuryCells() {
  return {
      {1, "01.01.2000"},       // Datum
      {7, "1.8765432"},        // Entfernung
      {8, "6h 40m 0.0s"},      // Rekt.
      {9, "23\xB0 0' 0.0\""},  // Dekl.
      {12, "10:12"},           // Aufgang
      {13, "15:02"},           // Kulmination
      {14, "19:53"},           // Untergang
      {16, "56.04\xB0 Ost"},   // Elongation
      {18, "0.9"},             // Phase
      {19, "1.2 mag"},         // Helligkeit
      {23, "5.9\""},           // Durchmesser
  };
}

// A line of the cells given, up to the last of them ("-" in the fields between).
inline std::string CellsLine(const std::map<int, std::string>& cells) {
  return Columns(cells.empty() ? 0 : cells.rbegin()->first, cells);
}

// The thirteen exports (export code -> bytes) that give WorkedYearFile with the year text 2000.
inline std::map<std::string, std::string> WorkedExports() {
  const std::string sunHeading = Columns(22, {{15, "Naut. Anf."}});
  const std::string planetHeading = Columns(24, {});
  std::map<std::string, std::string> files = {
      {std::string(kLocationExport.code), "Musterstadt\t52.5\t13.4\r\n"},
      {std::string(kSunExport.code), CrlfLines({sunHeading, WorkedSunLine()})},
      {std::string(kMoonExport.code), WorkedMoonExport(WorkedMoonCells())},
      {std::string(kPlanetExports[0].code),
       CrlfLines({planetHeading, CellsLine(WorkedMercuryCells()),
                  CellsLine({{1, "02.01.2000"},
                             {7, "5"},
                             {12, "--"},
                             {13, "15:02"},
                             {14, "19:53"},
                             {16, "3"},
                             {18, "0.4"},
                             {19, "1"},
                             {23, "2"}})})},
      {std::string(kSpotExport.code),
       CrlfLines({"Datum\tZeit\tGRF-L\xE4nge (II)", "01.01.2000\t02:14\t92",
                  "01.01.2000\t12:00\t92", "01.01.2000\t22:05\t92", "02.01.2000\t03:52\t92",
                  "02.01.2000\t13:40\t92"})},
      {std::string(kSatExport.code),
       CrlfLines({"Datum\tZeit\tMond, Ereignis", "05.01.2000\t22:10\tII, BA\t55\xB0",
                  "06.01.2000\t01:40\tII, BE\t40\xB0"})},
  };
  for (const PlanetExport& planet : kPlanetExports) {
    files.emplace(planet.code, CrlfLines({planetHeading}));  // the other planets: headings only
  }
  return files;
}

// ---- The tables ----

// The tables that the readers and the pairing make of the worked exports, as the year file writer
// takes them (what the writer does not print is not set).
inline void FillWorkedTables(YearTables& tables) {
  SunRow& sun = tables.SunTable.Append();
  sun.Datum = "01.01.2000";
  sun.Aufg = "08:23";
  sun.Unter = "16:34";
  sun.ZivAnf = "07:44";
  sun.ZivEnde = "17:13";
  sun.NautAnf = "07:02";
  sun.NautEnd = "17:55";
  sun.AstrAnf = "06:22";
  sun.AstrEnde = "18:35";
  // The numbers as the readers leave them: the decimals of the cells, the moon's diameter in arc
  // seconds and the moon distance worked out as reals.
  const auto cell = [](const char* text) { return ReadNumber(text, '.'); };
  MoonRow& moon = tables.MoonTable.Append();
  moon.Datum = "01.01.2000";
  moon.Aufg = "03:40";
  moon.Unterg = "13:21";
  moon.Phase = cell("0.27");
  moon.Alter = cell("24.9");
  moon.mvis = cell("-10.25");
  moon.Durchm = NumberOf(1856.25L);
  moon.Elong = cell("62.318");
  moon.Zeile = 2;
  PlanetRow& planet = tables.PlanetTable(1).Append();
  planet.Datum = "01.01.2000";
  planet.Aufg = "10:12";
  planet.Kulm = "15:02";
  planet.Unterg = "19:53";
  planet.mvis = cell("1.2");
  planet.Durchm = cell("5.9");
  planet.Elong = Negated(cell("56.04"));
  planet.Phase = cell("0.9");
  planet.Entf = cell("1.8765432");
  planet.MondAbst = NumberOf(28.489283L);
  planet.Zeile = 2;
  PlanetRow& noMoon = tables.PlanetTable(1).Append();
  noMoon.Datum = "02.01.2000";
  noMoon.Aufg = "--:--";
  noMoon.Kulm = "15:02";
  noMoon.Unterg = "19:53";
  noMoon.mvis = cell("1");
  noMoon.Durchm = cell("2");
  noMoon.Elong = cell("3");
  noMoon.Phase = cell("0.4");
  noMoon.Entf = cell("5");
  noMoon.MondAbst = NumberOf(Decimal{0, 0, false});
  noMoon.Zeile = 3;
  SpotDay& two = tables.SpotTable.Append();
  two.Datum = "01.01.2000";
  two.TransitCount = 2;
  two.Transit[0] = "02:14";
  two.Transit[1] = "22:05";
  SpotDay& one = tables.SpotTable.Append();
  one.Datum = "02.01.2000";
  one.TransitCount = 1;
  one.Transit[0] = "03:52";
  SatEvent& event = tables.SatTable(2).Append();
  event.DatumA = "05.01.2000";
  event.ZeitA = "22:10";
  event.Vorgang = "BB";
  event.DatumE = "06.01.2000";
  event.ZeitE = "01:40";
  event.instantsKnown = false;
  OrderSatEvents(tables);  // the order of the satellite section, as the pairing leaves it
}

}  // namespace jahrtab::testing
