// The year file writer, and the run driver around it, against files held in memory.
#include <gtest/gtest.h>

#include "app/run_driver.h"
#include "output/year_file_writer.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/year_file_layout.h"

namespace jahrtab::testing {
namespace {

// The byte E4 is the Windows-1252 letter ä. The same constant goes to the writer and to
// YearFileBytes, so both sides of a comparison carry identical location text.
const char kLocation[] = "Musterstadt, Breite 52.5, L\xE4nge 13.4";

// Fills one sun row, one moon row, two rows of planet table 1, two spot days and one event of
// satellite table 2; the other tables stay empty. The values have more digits than the file
// prints, so the expected text also pins the rounding.
void FillWorkedExample(YearTables& tables) {
  SunRow& sun = tables.SunTable.Append("");
  sun.Datum = "01.01.2000";
  sun.Aufg = "08:23";
  sun.Unter = "16:34";
  sun.ZivAnf = "07:44";
  sun.ZivEnde = "17:13";
  sun.NautAnf = "07:02";
  sun.NautEnd = "17:55";
  sun.AstrAnf = "06:22";
  sun.AstrEnde = "18:35";
  MoonRow& moon = tables.MoonTable.Append("");
  // 1856.25 lies exactly between two one-decimal values and must print as 1856.3, not as the even
  // 1856.2; 62.318 becomes 62.32.
  moon = MoonRow{"01.01.2000", "03:40", "13:21", 0.27L, 24.9L, -10.25L, 1856.25L, 62.318L, 0, 0};
  PlanetRow& planet = tables.PlanetTable(1).Append("");
  planet = PlanetRow{"01.01.2000", "10:12", "15:02",    "19:53", 1.2L, 5.9L,
                     -56.04L,      0.9L,    1.8765432L, 0,       0,    28.489283L};
  // The dashes must pass through as text, and whole numbers still get their column's fixed
  // decimals: 3 prints as 3.00, 4 as 4.0000.
  PlanetRow& noMoon = tables.PlanetTable(1).Append("");
  noMoon = PlanetRow{"02.01.2000", "--:--", "15:02", "19:53", 1, 2, 3, 4, 5, 0, 0, 0};
  // TransitCount sets how many time cells a line gets: this day prints two, the next one only one,
  // with no empty cell behind it.
  SpotDay& two = tables.SpotTable.Append("");
  two.Datum = "01.01.2000";
  two.TransitCount = 2;
  two.Transit[0] = "02:14";
  two.Transit[1] = "22:05";
  SpotDay& one = tables.SpotTable.Append("");
  one.Datum = "02.01.2000";
  one.TransitCount = 1;
  one.Transit[0] = "03:52";
  // The number of the table is itself printed, as the third cell of the event's line: 2.
  SatEvent& event = tables.SatTable(2).Append("");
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
  EXPECT_EQ(
      platform.files["_2000.TXT"],
      YearFileBytes(
          kLocation, "01.01.2000\t08:23\t16:34\t07:44\t17:13\t07:02\t17:55\t06:22\t18:35\t\r\n",
          "01.01.2000\t03:40\t13:21\t0.2700\t24.900\t-10.250\t1856.3\t62.32\t\r\n",
          "01.01.2000\t10:12\t15:02\t19:53\t1.200\t5.900\t-56.04\t0.9000\t1.87654\t28.49\r\n"
          "02.01.2000\t--:--\t15:02\t19:53\t1.000\t2.000\t3.00\t4.0000\t5.00000\t0.00\r\n",
          "01.01.2000\t02:14\t22:05\r\n02.01.2000\t03:52\r\n",
          "05.01.2000\t22:10\t2\tBB\t06.01.2000\t01:40\r\n"));
  // Writing consumes the satellite events but leaves the sun rows, so a second write needs freshly
  // filled tables.
  EXPECT_EQ(tables.SatTable(2).count, 0) << "the satellite tables are emptied";
  EXPECT_EQ(tables.SunTable.count, 1);
}

TEST(WriteYearFile, WritesTheSkeletonForEmptyTablesAndReplacesALongerFile) {
  MemoryPlatform platform;
  // The old content is far longer than the new, so any tail left behind would break the
  // comparison.
  platform.files["_2000.TXT"] = std::string(100000, 'o');
  YearTables tables;
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files["_2000.TXT"], YearFileBytes(kLocation, "", "", "", "", ""));
  EXPECT_EQ(platform.files.size(), 1u);
}

TEST(WriteYearFile, LeavesTheOldYearFileAloneWhenWritingFails) {
  // Windows error codes: 112 is a full disk, 5 is access denied, here provoked by a read-only
  // target.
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
    // Comparing the whole map shows both that the old bytes survive and that no temporary file
    // stays behind.
    EXPECT_EQ(platform.files, (std::map<std::string, std::string>{{"_2000.TXT", "old year file"}}));
  }
}

// The thirteen exports of a tiny year, one data row each where the export has rows.
void PutExports(MemoryPlatform& platform, const std::string& year) {
  std::string sunHeading, row23, row24;
  for (int k = 1; k <= 18; ++k)
    sunHeading += (k > 1 ? "\t" : "") + std::string(k == 15 ? "Naut. Anf." : "h");
  // 24 cells: the date, then 23 times "1".
  for (int k = 1; k <= 24; ++k) {
    const std::string cell = k == 1 ? "01.01." + year : "1";
    row23 += (k > 1 ? "\t" : "") + cell;
  }
  const std::pair<const char*, std::string> exports[] = {
      {"_OR", "Ort\t1\t2\r\n"},
      {"_SO", sunHeading + "\r\n01.01." + year + "\r\n"},
      {"_MO", "h\r\n" + row23 + "\r\n"},
      {"_ME", "h\r\n" + row23 + "\r\n"},
      {"_VE", "h\r\n"},
      {"_MA", "h\r\n"},
      {"_JU", "h\r\n" + row23 + "\r\n"},
      {"_SA", "h\r\n"},
      {"_UR", "h\r\n"},
      {"_NE", "h\r\n"},
      {"_PL", "h\r\n"},
      {"_JG", "h\r\n01.01." + year + "\t21:00\r\n"},
      {"_JM", "h\r\n01.01." + year + "\t20:00\tI, BA\r\n"},
  };
  // Names come out as code, year and extension, such as _OR2000.TXT.
  for (const auto& [code, bytes] : exports) platform.files[code + year + ".TXT"] = bytes;
}

// Deletion comes after the year file is written and stops at the first failure. _MO still exists
// although _ME is gone, so the order of deletion is not that of PutExports.
TEST(RunConversion, AFailedDeletionKeepsTheLaterExports) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.undeletable = {"_MA2000.TXT"};
  EXPECT_EQ(RunConversion(platform), 1);
  EXPECT_EQ(platform.removed,
            (std::vector<std::string>{"_OR2000.TXT", "_SO2000.TXT", "_ME2000.TXT", "_VE2000.TXT"}));
  for (const char* code : {"_MA", "_JU", "_SA", "_UR", "_NE", "_PL", "_MO", "_JG", "_JM"}) {
    EXPECT_TRUE(platform.files.count(code + std::string("2000.TXT"))) << code;
  }
  EXPECT_TRUE(platform.files.count("_2000.TXT")) << "the year file was complete before";
  ASSERT_EQ(platform.boxes.size(), 1u) << "no end message";
  EXPECT_EQ(platform.boxes[0].title, "Anwendungsfehler");
  EXPECT_EQ(platform.boxes[0].kind, BoxKind::RuntimeError);
  // The first line of the box is checked only for this fragment; the text from the line break on
  // must match exactly.
  EXPECT_NE(platform.boxes[0].text.find(" im Modul jahrtab bei "), std::string::npos);
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            "\nDateizugriff verweigert.");
}

TEST(RunConversion, AFullDiskLeavesNoYearFileAndDeletesNothing) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.writeLimit = 0;
  EXPECT_EQ(RunConversion(platform), 1);
  // The failed write removes its own temporary file, and the run ends before any export is
  // deleted.
  EXPECT_EQ(platform.removed, std::vector<std::string>{"_2000.TXT.tmp"})
      << "only the unfinished file";
  // Just the thirteen exports remain, with neither a year file nor a temporary one.
  EXPECT_EQ(platform.files.size(), 13u);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')), "\nI/O-Fehler 112.");
}

}  // namespace
}  // namespace jahrtab::testing
