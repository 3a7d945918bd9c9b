// The worked example of the year file, for unit and end-to-end tests alike: the exports of the
// year 2000 that carry it, and the year file they give. One day of each kind: a sun row, a moon
// row, two Mercury rows (the second on a date without a moon row), two nights of Red Spot
// transits and one joined satellite phenomenon.
#pragma once

#include <map>
#include <string>

#include "tests/export_lines.h"
#include "tests/year_file_layout.h"
#include "vocabulary/exports.h"

namespace jahrtab::testing {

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

// The thirteen exports (export code -> bytes) that give WorkedYearFile with the year text 2000.
inline std::map<std::string, std::string> WorkedExports() {
  const std::string sunHeading = Columns(22, {{15, "Naut. Anf."}});
  const std::string planetHeading = Columns(24, {});
  std::map<std::string, std::string> files = {
      {std::string(kLocationExport.code), "Musterstadt\t52.5\t13.4\r\n"},
      {std::string(kSunExport.code), CrlfLines({sunHeading, WorkedSunLine()})},
      {std::string(kMoonExport.code), WorkedMoonExport(WorkedMoonCells())},
      {std::string(kPlanetExports[0].code), CrlfLines({planetHeading,
                                                       Columns(23, {{1, "01.01.2000"},
                                                                    {7, "1.8765432"},
                                                                    {8, "6h 40m 0.0s"},
                                                                    {9, "23\xB0 0' 0.0\""},
                                                                    {12, "10:12"},
                                                                    {13, "15:02"},
                                                                    {14, "19:53"},
                                                                    {16, "56.04\xB0 Ost"},
                                                                    {18, "0.9"},
                                                                    {19, "1.2 mag"},
                                                                    {23, "5.9\""}}),
                                                       Columns(23, {{1, "02.01.2000"},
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

}  // namespace jahrtab::testing
