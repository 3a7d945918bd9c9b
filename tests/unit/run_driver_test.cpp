// The run driver: a whole run against files held in memory, the boxes it shows and the order of
// the steps that reach the disk.
#include "app/run_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/worked_example.h"
#include "vocabulary/exports.h"

namespace jahrtab::testing {
namespace {

// The worked example's exports for the year text `year`.
void PutExports(MemoryPlatform& platform, const std::string& year) {
  for (const auto& [code, bytes] : WorkedExports()) platform.files[code + year + ".TXT"] = bytes;
}

TEST(RunConversion, ConvertsTheWorkedExampleInMemory) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  EXPECT_EQ(RunConversion(platform), 0);
  EXPECT_EQ(platform.files, (std::map<std::string, std::string>{{"_2000.TXT", WorkedYearFile()}}));
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "Konvertierung abgeschlossen");
  EXPECT_EQ(platform.boxes[0].title, "Info");
  EXPECT_EQ(platform.boxes[0].kind, BoxKind::Information);
}

// The readers get the decimal separator of the user's settings from the run.
TEST(RunConversion, ReadsNumbersWithTheSeparatorOfTheSettings) {
  MemoryPlatform platform;
  platform.arguments = {"2000", "keep"};
  platform.separator = ',';
  PutExports(platform, "2000");
  EXPECT_EQ(RunConversion(platform), 1);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            Cp1252("\n'62.318' ist kein gültiger Fließkommawert.\n"
                   "Datei _MO2000.TXT, Zeile 2, Spalte 13 (-)"));
}

// The conversion reports the end of each phase, in order and after its work: the year file is
// there only when writing has ended, and the exports stay.
TEST(ConvertYear, ReportsEachPhaseAtItsEnd) {
  MemoryPlatform platform;
  PutExports(platform, "2000");
  std::vector<Phase> phases;
  std::vector<bool> yearFileThere;
  ConvertYear(platform, "2000", [&](Phase phase) {
    phases.push_back(phase);
    yearFileThere.push_back(platform.files.count("_2000.TXT") == 1);
  });
  EXPECT_EQ(phases,
            (std::vector<Phase>{Phase::Read, Phase::Pair, Phase::MoonDistances, Phase::Write}));
  EXPECT_EQ(yearFileThere, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(platform.files.at("_2000.TXT"), WorkedYearFile());
  EXPECT_EQ(platform.files.size(), kExportCount + 1);
  EXPECT_TRUE(platform.boxes.empty());
}

// A satellite line with an invalid number is shown in a "FEHLER" box as it is read, and the run
// goes on: a failure later in the run comes in a box after it.
TEST(RunConversion, ShowsADroppedSatelliteLineAtOnce) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.files["_JM2000.TXT"] = CrlfLines(
      {"Datum\tZeit\tMond, Ereignis", "05.01.2000\t22:10\tV, BA", "05.01.2000\t9:05\tII, BA"});
  EXPECT_EQ(RunConversion(platform), 1);
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[0].text,
            Cp1252("Ungültige Jupiter-Mond-Nummer!\nDatei _JM2000.TXT, Zeile 2"));
  EXPECT_EQ(platform.boxes[0].title, "FEHLER");
  EXPECT_EQ(platform.boxes[0].kind, BoxKind::Error);
  EXPECT_EQ(platform.boxes[1].title, "Anwendungsfehler");
  EXPECT_EQ(platform.boxes[1].text.substr(platform.boxes[1].text.find('\n')),
            Cp1252("\n'9:' ist kein gültiger Integerwert.\nDatei _JM2000.TXT, Zeile 3"));
}

// The steps of a run that reach the disk, in order: the year file on the disk before it replaces
// anything, every export compared with the file read before the rename and again, first, in the
// check before the deletions, the rename made durable before the first deletion, and all
// deletions checked first. The content of an export is read again only where its time was recent
// at its open.
TEST(RunConversion, MakesTheYearFileDurableAndComparesTheExportsBeforeDeletingAnything) {
  for (const bool keep : {false, true}) {
    for (const bool recent : {false, true}) {
      MemoryPlatform platform;
      platform.arguments =
          keep ? std::vector<std::string>{"2000", "keep"} : std::vector<std::string>{"2000"};
      PutExports(platform, "2000");
      platform.files["_2000.TXT"] = "old year file";
      if (recent) {
        for (const std::string& name : InputFileNames("2000")) platform.modified[name] = 999999;
      }
      EXPECT_EQ(RunConversion(platform), 0);
      const auto compared = [&](std::vector<std::string>& steps) {
        for (const std::string& name : InputFileNames("2000")) {
          steps.push_back("compare " + name);
          if (recent) steps.push_back("reread " + name);
        }
      };
      std::vector<std::string> expected = {"create _2000.TXT.1.tmp", "sync _2000.TXT.1.tmp",
                                           "close _2000.TXT.1.tmp"};
      compared(expected);
      expected.insert(
          expected.end(),
          {"hold signals", "rename _2000.TXT.1.tmp -> _2000.TXT (write-through)", "sync folder"});
      if (!keep) {
        compared(expected);
        for (const std::string& name : InputFileNames("2000")) expected.push_back("check " + name);
        for (const std::string& name : InputFileNames("2000")) {
          expected.push_back("remove " + name);
        }
      }
      expected.push_back("release signals");
      EXPECT_EQ(platform.steps, expected) << (keep ? "keep" : "delete") << ", recent " << recent;
      EXPECT_EQ(platform.files.size(), keep ? 14u : 1u);
      EXPECT_EQ(platform.files["_2000.TXT"].substr(0, 4), "V2\r\n");
    }
  }
}

// An export that another program changes after it was read, found at either comparison: appended
// to, replaced by another file of the same size, turned into a folder, or rewritten in place with
// the same size within the tick of its time (the same identity: only its content tells). The run
// stops with the FEHLER box naming it and deletes no export. Found before the rename, the
// temporary file is gone and the old year file stays; found after it, the new year file stays.
TEST(RunConversion, DeletesNoExportThatChangedAfterItsRead) {
  const struct {
    const char* what;
    void (*change)(MemoryPlatform& platform, const std::string& name);
  } changes[] = {
      {"appended to",
       [](MemoryPlatform& platform, const std::string& name) {
         platform.files[name] += "06.01.2000\t23:40\tI, SA\r\n";
       }},
      {"replaced by a file of the same size",
       [](MemoryPlatform& platform, const std::string& name) {
         platform.files[name].back() = ' ';
         platform.fileIndex[name] = 2;
       }},
      {"turned into a folder",
       [](MemoryPlatform& platform, const std::string& name) {
         platform.files.erase(name);
         platform.folders.push_back(name);
       }},
      {"rewritten in place within its time's tick",
       [](MemoryPlatform& platform, const std::string& name) {
         platform.files[name][30] = platform.files[name][30] == '1' ? '2' : '1';
       }},
  };
  const std::string name = "_JM2000.TXT";
  for (const auto& change : changes) {
    for (const bool afterRename : {false, true}) {
      const std::string what =
          std::string(change.what) + (afterRename ? ", after the rename" : ", before the rename");
      MemoryPlatform platform;
      platform.arguments = {"2000"};
      PutExports(platform, "2000");
      platform.files["_2000.TXT"] = "old year file";
      platform.modified[name] = platform.now;  // written just before the run
      const std::string when = afterRename ? "sync folder" : "close _2000.TXT.1.tmp";
      platform.onStep = [&](const std::string& step) {
        if (step == when) change.change(platform, name);
      };
      EXPECT_EQ(RunConversion(platform), 2) << what;
      ASSERT_EQ(platform.boxes.size(), 1u) << what;
      EXPECT_EQ(platform.boxes[0].title, "FEHLER");
      EXPECT_EQ(platform.boxes[0].kind, BoxKind::Error);
      EXPECT_EQ(platform.boxes[0].text,
                Cp1252("Export _JM2000.TXT hat sich beim Umwandeln geändert. Evtl. "
                       "Warteschleife verlängern, siehe abruf.txt"))
          << what;
      EXPECT_TRUE(platform.removed.empty() ||
                  platform.removed == std::vector<std::string>{"_2000.TXT.1.tmp"})
          << what << ": " << ::testing::PrintToString(platform.removed);
      EXPECT_EQ(platform.files.count("_2000.TXT.1.tmp"), 0u) << what;
      EXPECT_EQ(platform.files.size(), change.change == changes[2].change ? 13u : 14u) << what;
      EXPECT_EQ(platform.files["_2000.TXT"].substr(0, 4) == "V2\r\n", afterRename) << what;
      EXPECT_EQ(platform.StepsStartingWith("rename").size(), afterRename ? 1u : 0u) << what;
      EXPECT_EQ(platform.steps.back(), "release signals") << what;
    }
  }
}

// A check before the deletions that cannot tell whether an export may be deleted (its open or a
// query fails) counts as a no: none is deleted, the runtime box names that export and the code.
TEST(RunConversion, DeletesNoExportWhenTheCheckOfOneCannotTell) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.checkFails["_MO2000.TXT"] = 4;
  EXPECT_EQ(RunConversion(platform), 1);
  EXPECT_TRUE(platform.removed.empty());
  EXPECT_EQ(platform.files.size(), 14u);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].title, "Anwendungsfehler");
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            Cp1252("\nZu viele Dateien geöffnet.\nDatei _MO2000.TXT"));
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
    const char* place;
  } cases[] = {
      {"one cannot be deleted", {"_MA2000.TXT"}, {}, {}, "Datei _MA2000.TXT"},
      {"the last cannot be deleted", {"_JM2000.TXT"}, {}, {}, "Datei _JM2000.TXT"},
      // What the check of a POSIX system cannot see: the exports before it are gone.
      {"a deletion fails after the check",
       {},
       {"_MA2000.TXT"},
       {"_OR2000.TXT", "_SO2000.TXT", "_ME2000.TXT", "_VE2000.TXT"},
       "Datei _MA2000.TXT"},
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
              std::string("\nDateizugriff verweigert.\n") + c.place);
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
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            "\nI/O-Fehler 112.\nDatei _2000.TXT.1.tmp");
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
