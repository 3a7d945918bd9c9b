// The year file writer against files held in memory.
#include "output/year_file_writer.h"

#include <gtest/gtest.h>

#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/worked_example.h"

namespace jahrtab::testing {
namespace {

const Location kLocation = {"Musterstadt", "52.5", "13.4"};

// The tables of the worked example (tests/worked_example.h).
void FillWorkedExample(YearTables& tables) {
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
  MoonRow& moon = tables.MoonTable.Append();
  moon = MoonRow{"01.01.2000", "03:40", "13:21", 0.27L, 24.9L, -10.25L, 1856.25L, 62.318L, 0, 0, 2};
  PlanetRow& planet = tables.PlanetTable(1).Append();
  planet = PlanetRow{"01.01.2000", "10:12",    "15:02", "19:53", 1.2L,       5.9L, -56.04L,
                     0.9L,         1.8765432L, 0,       0,       28.489283L, 2};
  PlanetRow& noMoon = tables.PlanetTable(1).Append();
  noMoon = PlanetRow{"02.01.2000", "--:--", "15:02", "19:53", 1, 2, 3, 4, 5, 0, 0, 0, 3};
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
}

TEST(WriteYearFile, WritesTheWorkedExampleByteForByte) {
  MemoryPlatform platform;
  YearTables tables;
  FillWorkedExample(tables);
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files.size(), 1u) << "no temporary file is left";
  EXPECT_EQ(platform.files["_2000.TXT"], WorkedYearFile());
  EXPECT_EQ(tables.SatTable(2).count, 0) << "the satellite tables are emptied";
  EXPECT_EQ(tables.SunTable.count, 1);
}

TEST(WriteYearFile, WritesTheSkeletonForEmptyTablesAndReplacesALongerFile) {
  MemoryPlatform platform;
  platform.files["_2000.TXT"] = std::string(100000, 'o');
  YearTables tables;
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files["_2000.TXT"], YearFileBytes(kWorkedLocation, "", "", "", "", ""));
  EXPECT_EQ(platform.files.size(), 1u);
}

TEST(WriteYearFile, LeavesTheOldYearFileAloneWhenWritingFails) {
  for (const int code : {112, 5}) {
    MemoryPlatform platform;
    platform.files["_2000.TXT"] = "old year file";
    if (code == 112) {
      platform.writeLimit = 10;  // the disk is full after 10 bytes
    } else {
      platform.readOnly.push_back("_2000.TXT");
    }
    YearTables tables;
    FillWorkedExample(tables);
    try {
      WriteYearFile(platform, "2000", tables, kLocation);
      ADD_FAILURE() << "no failure for code " << code;
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.code, code);
    }
    EXPECT_EQ(platform.files, (std::map<std::string, std::string>{{"_2000.TXT", "old year file"}}));
  }
}

TEST(LocationText, JoinsThePlaceWithItsLatitudeAndLongitude) {
  const std::pair<Location, std::string> cases[] = {
      {{"Musterstadt", "52.5", "13.4"}, "Musterstadt, Breite 52.5, L\xE4nge 13.4"},
      {{"Nur ein Feld", "", ""}, "Nur ein Feld, Breite , L\xE4nge "},
      {{"", "", ""}, ", Breite , L\xE4nge "},
      {{" Ort ", " 50\xB0 N ", ""}, " Ort , Breite  50\xB0 N , L\xE4nge "},
  };
  for (const auto& [location, text] : cases) EXPECT_EQ(LocationText(location), text);
}

}  // namespace
}  // namespace jahrtab::testing
