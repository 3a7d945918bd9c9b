// The description of the thirteen exports: their file names and the order in which the run
// checks and deletes them.
#include "vocabulary/exports.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace jahrtab::testing {
namespace {

TEST(InputFileName, JoinsCodeYearTextAndEnding) {
  EXPECT_EQ(InputFileName("_MO", "2000"), "_MO2000.TXT");
  EXPECT_EQ(InputFileName("_SO", "abc"), "_SOabc.TXT") << "the year text as typed";
}

// The order is written out here on purpose: the run checks and deletes the exports in it, and a
// change of the table in exports.h must not change it unnoticed.
TEST(ExportCodes, StandInTheOrderOfChecksAndDeletions) {
  EXPECT_EQ(InputFileNames("2000"),
            (std::vector<std::string>{"_OR2000.TXT", "_SO2000.TXT", "_ME2000.TXT", "_VE2000.TXT",
                                      "_MA2000.TXT", "_JU2000.TXT", "_SA2000.TXT", "_UR2000.TXT",
                                      "_NE2000.TXT", "_PL2000.TXT", "_MO2000.TXT", "_JG2000.TXT",
                                      "_JM2000.TXT"}));
  std::set<std::string_view> markers;
  for (const Export& e : {kLocationExport, kSunExport, kMoonExport, kSpotExport, kSatExport}) {
    markers.insert(e.marker);
  }
  for (const PlanetExport& planet : kPlanetExports) markers.insert(planet.marker);
  EXPECT_EQ(markers.size(), 13u) << "every section has a marker of its own";
  EXPECT_EQ(kPlanetExports[3].diameterColumn, 24u) << "Jupiter";
  EXPECT_EQ(kPlanetExports[4].diameterColumn, 24u) << "Saturn";
}

}  // namespace
}  // namespace jahrtab::testing
