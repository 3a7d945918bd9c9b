// The year file writer, and the run driver around it, against files held in memory.
#include <gtest/gtest.h>

#include "app/run_driver.h"
#include "output/year_file_writer.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/year_file_layout.h"

namespace jahrtab::testing {
namespace {

const char kLocation[] = "Musterstadt, Breite 52.5, L\xE4nge 13.4";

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
  moon = MoonRow{"01.01.2000", "03:40", "13:21", 0.27L, 24.9L, -10.25L, 1856.25L, 62.318L, 0, 0};
  PlanetRow& planet = tables.PlanetTable(1).Append("");
  planet = PlanetRow{"01.01.2000", "10:12", "15:02",    "19:53", 1.2L, 5.9L,
                     -56.04L,      0.9L,    1.8765432L, 0,       0,    28.489283L};
  PlanetRow& noMoon = tables.PlanetTable(1).Append("");
  noMoon = PlanetRow{"02.01.2000", "--:--", "15:02", "19:53", 1, 2, 3, 4, 5, 0, 0, 0};
  SpotDay& two = tables.SpotTable.Append("");
  two.Datum = "01.01.2000";
  two.TransitCount = 2;
  two.Transit[0] = "02:14";
  two.Transit[1] = "22:05";
  SpotDay& one = tables.SpotTable.Append("");
  one.Datum = "02.01.2000";
  one.TransitCount = 1;
  one.Transit[0] = "03:52";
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
  EXPECT_EQ(tables.SatTable(2).count, 0) << "the satellite tables are emptied";
  EXPECT_EQ(tables.SunTable.count, 1);
}

TEST(WriteYearFile, WritesTheSkeletonForEmptyTablesAndReplacesALongerFile) {
  MemoryPlatform platform;
  platform.files["_2000.TXT"] = std::string(100000, 'o');
  YearTables tables;
  WriteYearFile(platform, "2000", tables, kLocation);
  EXPECT_EQ(platform.files["_2000.TXT"], YearFileBytes(kLocation, "", "", "", "", ""));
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

// The thirteen exports of a tiny year, one data row each where the export has rows.
void PutExports(MemoryPlatform& platform, const std::string& year) {
  std::string sunHeading, row23, row24;
  for (int k = 1; k <= 18; ++k)
    sunHeading += (k > 1 ? "\t" : "") + std::string(k == 15 ? "Naut. Anf." : "h");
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
  for (const auto& [code, bytes] : exports) platform.files[code + year + ".TXT"] = bytes;
}

// The steps of a run that reach the disk, in order: the year file on the disk before it replaces
// anything, the rename made durable before the first deletion, and all deletions checked first.
TEST(RunConversion, MakesTheYearFileDurableBeforeDeletingAnything) {
  const char* const order[] = {"_OR", "_SO", "_ME", "_VE", "_MA", "_JU", "_SA",
                               "_UR", "_NE", "_PL", "_MO", "_JG", "_JM"};
  for (const bool keep : {false, true}) {
    MemoryPlatform platform;
    platform.arguments =
        keep ? std::vector<std::string>{"2000", "keep"} : std::vector<std::string>{"2000"};
    PutExports(platform, "2000");
    platform.files["_2000.TXT"] = "old year file";
    EXPECT_EQ(RunConversion(platform), 0);
    std::vector<std::string> expected = {
        "create _2000.TXT.1.tmp",
        "sync _2000.TXT.1.tmp",
        "close _2000.TXT.1.tmp",
        "hold signals",
        "rename _2000.TXT.1.tmp -> _2000.TXT (write-through)",
        "sync folder",
    };
    if (!keep) {
      for (const char* code : order) expected.push_back("check " + std::string(code) + "2000.TXT");
      for (const char* code : order) expected.push_back("remove " + std::string(code) + "2000.TXT");
    }
    expected.push_back("release signals");
    EXPECT_EQ(platform.steps, expected) << (keep ? "keep" : "delete");
    EXPECT_EQ(platform.files.size(), keep ? 14u : 1u);
    EXPECT_EQ(platform.files["_2000.TXT"].substr(0, 4), "V2\r\n");
  }
}

TEST(RunConversion, NeverOpensATemporaryNameThatExists) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  // The leftover of a crashed run, or a link someone put there, under the first name tried.
  platform.files["_2000.TXT.1.tmp"] = "someone else's";
  EXPECT_EQ(RunConversion(platform), 0);
  EXPECT_EQ(platform.StepsStartingWith("create "),
            std::vector<std::string>{"create _2000.TXT.2.tmp"});
  EXPECT_EQ(platform.files,
            (std::map<std::string, std::string>{{"_2000.TXT", platform.files["_2000.TXT"]},
                                                {"_2000.TXT.1.tmp", "someone else's"}}));
}

// A run of the same year in the same folder that finishes first deletes the exports: this run,
// which has written its year file by then, removes its own file and stops.
TEST(RunConversion, StopsWhenTheExportsVanishBeforeTheRename) {
  MemoryPlatform platform;
  platform.arguments = {"2000", "keep"};
  PutExports(platform, "2000");
  platform.files["_2000.TXT"] = "the other run's year file";
  platform.onStep = [&](const std::string& step) {
    if (step == "close _2000.TXT.1.tmp") {
      for (const char* code : {"_OR", "_SO", "_MO", "_JM"})
        platform.files.erase(code + std::string("2000.TXT"));
    }
  };
  EXPECT_EQ(RunConversion(platform), 2);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].title, "FEHLER");
  EXPECT_EQ(platform.boxes[0].text, Cp1252("Nicht alle Dateien gefunden. Evtl. Warteschleife "
                                           "verlängern, siehe abruf.txt"));
  EXPECT_EQ(platform.files.count("_2000.TXT.1.tmp"), 0u) << "its own file removed";
  EXPECT_EQ(platform.files["_2000.TXT"], "the other run's year file");
  EXPECT_TRUE(platform.StepsStartingWith("rename").empty());
}

TEST(RunConversion, DeletesAllThirteenExportsOrNone) {
  const struct {
    const char* what;
    std::vector<std::string> undeletable, failsWhenRemoved;
    std::vector<std::string> removed;
  } cases[] = {
      {"one cannot be deleted", {"_MA2000.TXT"}, {}, {}},
      {"the last cannot be deleted", {"_JM2000.TXT"}, {}, {}},
      // What the check of a POSIX system cannot see: the exports before it are gone.
      {"a deletion fails after the check",
       {},
       {"_MA2000.TXT"},
       {"_OR2000.TXT", "_SO2000.TXT", "_ME2000.TXT", "_VE2000.TXT"}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = {"2000"};
    PutExports(platform, "2000");
    platform.undeletable = c.undeletable;
    platform.failsWhenRemoved = c.failsWhenRemoved;
    EXPECT_EQ(RunConversion(platform), 1) << c.what;
    EXPECT_EQ(platform.removed, c.removed) << c.what;
    EXPECT_EQ(platform.files.size(), 14u - c.removed.size()) << c.what;
    EXPECT_EQ(platform.files["_2000.TXT"].substr(0, 4), "V2\r\n") << c.what << ": complete";
    ASSERT_EQ(platform.boxes.size(), 1u) << c.what << ": no end message";
    EXPECT_EQ(platform.boxes[0].title, "Anwendungsfehler");
    EXPECT_EQ(platform.boxes[0].kind, BoxKind::RuntimeError);
    EXPECT_NE(platform.boxes[0].text.find(" im Modul jahrtab bei "), std::string::npos);
    EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
              "\nDateizugriff verweigert.");
    EXPECT_EQ(platform.steps.back(), "release signals") << c.what;
  }
}

TEST(RunConversion, CountsAnExportGoneBeforeItsDeletionAsDeleted) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  // Another run of the year deletes _VE while this one deletes.
  platform.onStep = [&](const std::string& step) {
    if (step == "remove _OR2000.TXT") platform.files.erase("_VE2000.TXT");
  };
  EXPECT_EQ(RunConversion(platform), 0);
  EXPECT_EQ(platform.files.size(), 1u);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "Konvertierung abgeschlossen");
}

TEST(RunConversion, AFullDiskLeavesNoYearFileAndDeletesNothing) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.writeLimit = 0;
  EXPECT_EQ(RunConversion(platform), 1);
  EXPECT_EQ(platform.removed, std::vector<std::string>{"_2000.TXT.1.tmp"})
      << "only the unfinished file";
  EXPECT_EQ(platform.files.size(), 13u);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')), "\nI/O-Fehler 112.");
}

TEST(RunConversion, ALineTooLongStopsTheRunAndTouchesNothing) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.files["_JG2000.TXT"] += std::string(70000, '9') + "\r\n";
  platform.files["_2000.TXT"] = "old year file";
  const auto before = platform.files;
  EXPECT_EQ(RunConversion(platform), 2);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].title, "FEHLER");
  EXPECT_EQ(platform.boxes[0].text, "Zeile zu lang in _JG2000.TXT");
  EXPECT_EQ(platform.files, before);
}

}  // namespace
}  // namespace jahrtab::testing
