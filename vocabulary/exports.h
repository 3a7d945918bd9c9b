// The thirteen exports of a year and the sections of the year file that they become.
//
// Given: a year text (for the file names).
// Returns: each export described once, its code (the start of its file name) and the marker of its
// section, for a planet also the column of its diameter and its name; the codes in one list
// (kExportCodes) and the file names of a year.
// Fails: never when it runs; a second code or marker, or another number of exports than
// kExportCount, stops the build.
//
// The run's list of exports, the readers' files and the writer's section markers all come from
// here. The exports stand in this file in the order in which the run checks and deletes them; the
// test scripts read the codes from here in that order (tools/export_codes.py).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/year_tables.h"

namespace jahrtab {

struct Export {
  std::string_view code;    // "_SO": the file _SO<year>.TXT
  std::string_view marker;  // "-SONNE-": the marker line of its section of the year file
};

struct PlanetExport {
  std::string_view code;
  std::string_view marker;
  unsigned diameterColumn;  // the field of the apparent diameter
  std::string_view name;
};

inline constexpr Export kLocationExport = {"_OR", "-ORT-"};
inline constexpr Export kSunExport = {"_SO", "-SONNE-"};
// Index 1 (Mercury) to 8 (Pluto) of the planet tables. The Jupiter and Saturn exports have a
// column more (the polar diameter) in front of the diameter.
inline constexpr PlanetExport kPlanetExports[kPlanetCount] = {
    {"_ME", "-MERKUR-", 23, "Mercury"}, {"_VE", "-VENUS-", 23, "Venus"},
    {"_MA", "-MARS-", 23, "Mars"},      {"_JU", "-JUPITER-", 24, "Jupiter"},
    {"_SA", "-SATURN-", 24, "Saturn"},  {"_UR", "-URANUS-", 23, "Uranus"},
    {"_NE", "-NEPTUN-", 23, "Neptune"}, {"_PL", "-PLUTO-", 23, "Pluto"},
};
inline constexpr Export kMoonExport = {"_MO", "-MOND-"};
inline constexpr Export kSpotExport = {"_JG", "-GRF-"};
inline constexpr Export kSatExport = {"_JM", "-JMONDE-"};

inline constexpr std::size_t kExportCount = 13;

// The codes of the thirteen exports in the order in which the run checks and deletes them.
constexpr std::array<std::string_view, kExportCount> ExportCodes() {
  std::array<std::string_view, kExportCount> codes{};
  std::size_t k = 0;
  codes[k++] = kLocationExport.code;
  codes[k++] = kSunExport.code;
  for (const PlanetExport& planet : kPlanetExports) codes[k++] = planet.code;
  codes[k++] = kMoonExport.code;
  codes[k++] = kSpotExport.code;
  codes[k++] = kSatExport.code;
  return codes;
}
inline constexpr std::array<std::string_view, kExportCount> kExportCodes = ExportCodes();
// More exports than kExportCount do not compile (ExportCodes writes past its array); fewer leave
// a code empty.
static_assert(!kExportCodes.back().empty(), "kExportCount is the number of exports");

// The markers of the sections in the order of kExportCodes.
constexpr std::array<std::string_view, kExportCount> SectionMarkers() {
  std::array<std::string_view, kExportCount> markers{};
  std::size_t k = 0;
  markers[k++] = kLocationExport.marker;
  markers[k++] = kSunExport.marker;
  for (const PlanetExport& planet : kPlanetExports) markers[k++] = planet.marker;
  markers[k++] = kMoonExport.marker;
  markers[k++] = kSpotExport.marker;
  markers[k++] = kSatExport.marker;
  return markers;
}

// Whether no two of the texts are the same.
constexpr bool AllDifferent(const std::array<std::string_view, kExportCount>& texts) {
  for (std::size_t a = 0; a < texts.size(); ++a) {
    for (std::size_t b = a + 1; b < texts.size(); ++b) {
      if (texts[a] == texts[b]) return false;
    }
  }
  return true;
}
static_assert(AllDifferent(kExportCodes), "every export has a code of its own");
static_assert(AllDifferent(SectionMarkers()), "every section has a marker of its own");

// The end of every export's file name.
inline constexpr std::string_view kExportEnding = ".TXT";

// "_MO" and "2000" give "_MO2000.TXT": the code, the year text and kExportEnding.
std::string InputFileName(std::string_view code, std::string_view yearText);

// The file names of the thirteen exports of `yearText`, in the order of kExportCodes.
std::vector<std::string> InputFileNames(std::string_view yearText);

}  // namespace jahrtab
