// The run driver: a whole run against files held in memory, the boxes it shows and the order of
// the steps that reach the disk.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/conversion.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/worked_example.h"
#include "vocabulary/exports.h"
#include "vocabulary/texts.h"

namespace jahrtab::testing {
namespace {

// The worked example's exports (export code -> bytes) for the year text `year`.
void PutExports(MemoryPlatform& platform, const std::string& year,
                const std::map<std::string, std::string>& exports = WorkedExports()) {
  for (const auto& [code, bytes] : exports) platform.files[code + year + ".TXT"] = bytes;
}

// The heading line of an export and `rows` times its first data line (a planet's with a 24th
// column, which Jupiter and Saturn read).
std::string Repeated(const std::string& bytes, const std::string& dataLine, int rows) {
  std::string text = bytes.substr(0, bytes.find("\r\n") + 2);
  for (int k = 0; k < rows; ++k) text += dataLine + "\r\n";
  return text;
}

// The worked example with `rows` rows in every day export: the whole year 2000 for 366.
std::map<std::string, std::string> WorkedExportsWithRows(int rows) {
  std::map<std::string, std::string> exports = WorkedExports();
  const auto firstDataLine = [](const std::string& bytes) {
    const std::size_t from = bytes.find("\r\n") + 2;
    return bytes.substr(from, bytes.find("\r\n", from) - from);
  };
  for (const std::string_view code : {kSunExport.code, kMoonExport.code}) {
    std::string& bytes = exports[std::string(code)];
    bytes = Repeated(bytes, firstDataLine(bytes), rows);
  }
  const std::string planetLine = firstDataLine(exports["_ME"]) + "\t5.9\"";
  for (const PlanetExport& planet : kPlanetExports) {
    std::string& bytes = exports[std::string(planet.code)];
    bytes = Repeated(bytes, planetLine, rows);
  }
  return exports;
}

TEST(RunConversion, ConvertsTheWorkedExampleInMemory) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  EXPECT_EQ(RunConversion(platform), 0);
  EXPECT_EQ(platform.files, (std::map<std::string, std::string>{{"_2000.TXT", WorkedYearFile()}}));
  ASSERT_EQ(platform.boxes.size(), 1u);
  // A day of each kind is no year: the first four exports that lack days are named, in the
  // order they are read, and the rest counted.
  EXPECT_EQ(platform.boxes[0].text, Cp1252("Konvertierung abgeschlossen\n"
                                           "_2000.TXT geschrieben, die 13 Exporte gelöscht.\n"
                                           "Hinweis: _SO2000.TXT hat 1 Tag, das Jahr 366.\n"
                                           "Hinweis: _MO2000.TXT hat 1 Tag, das Jahr 366.\n"
                                           "Hinweis: _ME2000.TXT hat 2 Tage, das Jahr 366.\n"
                                           "Hinweis: _VE2000.TXT hat 0 Tage, das Jahr 366.\n"
                                           "Hinweis: 6 weitere Exporte unvollständig."));
  EXPECT_EQ(platform.boxes[0].title, "Info");
  EXPECT_EQ(platform.boxes[0].kind, BoxKind::Information);
}

// The end box says what was written, whether the exports went, and which exports seem not to
// hold their year.
TEST(RunConversion, TheEndBoxNamesTheYearFileAndTheExportsThatLackDays) {
  const struct {
    const char* what;
    std::string year;
    int rows;                                    // in every day export
    std::map<std::string, std::string> changes;  // export code -> bytes
    bool keep;
    std::vector<std::string> lines;  // after "Konvertierung abgeschlossen"
  } cases[] = {
      {"a whole leap year",
       "2000",
       366,
       {},
       false,
       {"_2000.TXT geschrieben, die 13 Exporte gelöscht."}},
      {"kept", "2000", 366, {}, true, {"_2000.TXT geschrieben, die 13 Exporte behalten."}},
      {"a common year", "1999", 365, {}, true, {"_1999.TXT geschrieben, die 13 Exporte behalten."}},
      {"Mars cut to 300 days",
       "1999",
       365,
       {{"_MA", WorkedExportsWithRows(300).at("_MA")}},
       false,
       {"_1999.TXT geschrieben, die 13 Exporte gelöscht.",
        "Hinweis: _MA1999.TXT hat 300 Tage, das Jahr 365."}},
      {"a year text that names no year",
       "abc",
       3,
       {},
       false,
       {"_abc.TXT geschrieben, die 13 Exporte gelöscht."}},
      {"no Red Spot transit at night, no satellite event",
       "2000",
       366,
       {{"_JG", CrlfLines({"Datum\tZeit", "01.01.2000\t12:00\t92"})},
        {"_JM", CrlfLines({"Datum\tZeit\tMond, Ereignis", "", "05.01.2000\t22:10\tII,"})}},
       true,
       {"_2000.TXT geschrieben, die 13 Exporte behalten.", "Hinweis: _JG2000.TXT ohne Durchgänge.",
        "Hinweis: _JM2000.TXT ohne Ereignisse."}},
      {"five exports cut: one counted in the singular",
       "2000",
       366,
       {{"_MA", WorkedExportsWithRows(300).at("_MA")},
        {"_JU", WorkedExportsWithRows(300).at("_JU")},
        {"_SA", WorkedExportsWithRows(300).at("_SA")},
        {"_UR", WorkedExportsWithRows(300).at("_UR")},
        {"_NE", WorkedExportsWithRows(1).at("_NE")}},
       true,
       {"_2000.TXT geschrieben, die 13 Exporte behalten.",
        "Hinweis: _MA2000.TXT hat 300 Tage, das Jahr 366.",
        "Hinweis: _JU2000.TXT hat 300 Tage, das Jahr 366.",
        "Hinweis: _SA2000.TXT hat 300 Tage, das Jahr 366.",
        "Hinweis: _UR2000.TXT hat 300 Tage, das Jahr 366.",
        "Hinweis: 1 weiterer Export unvollständig."}},
      {"366 days in a common year",
       "2001",
       366,
       {},
       true,
       {"_2001.TXT geschrieben, die 13 Exporte behalten.",
        "Hinweis: _SO2001.TXT hat 366 Tage, das Jahr 365.",
        "Hinweis: _MO2001.TXT hat 366 Tage, das Jahr 365.",
        "Hinweis: _ME2001.TXT hat 366 Tage, das Jahr 365.",
        "Hinweis: _VE2001.TXT hat 366 Tage, das Jahr 365.",
        "Hinweis: 6 weitere Exporte unvollständig."}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = {c.year};
    if (c.keep) platform.arguments.push_back("keep");
    std::map<std::string, std::string> exports = WorkedExportsWithRows(c.rows);
    for (const auto& [code, bytes] : c.changes) exports[code] = bytes;
    PutExports(platform, c.year, exports);
    EXPECT_EQ(RunConversion(platform), 0) << c.what;
    ASSERT_EQ(platform.boxes.size(), 1u) << c.what;
    std::string expected = "Konvertierung abgeschlossen";
    for (const std::string& line : c.lines) expected += "\n" + Cp1252(line);
    EXPECT_EQ(platform.boxes[0].text, expected) << c.what;
    EXPECT_EQ(platform.files.size(), c.keep ? kExportCount + 1 : 1u) << c.what;
  }
}

// The readers get the decimal separator of the user's settings from the run.
// The line of advice for a number with the other separator names the setting to change: on
// Windows "Region", elsewhere the locale of the numbers and the variable that sets it.
#ifdef _WIN32
const std::string kPointHint =
    "\nHinweis: Die Zahl hat einen Punkt, die Windows-Einstellung „Region“ verlangt ein Komma.";
const std::string kCommaHint =
    "\nHinweis: Die Zahl hat ein Komma, die Windows-Einstellung „Region“ verlangt einen Punkt.";
#else
const std::string kPointHint =
    "\nHinweis: Die Zahl hat einen Punkt, LC_NUMERIC (de_DE.UTF-8) verlangt ein Komma; mit "
    "LC_NUMERIC=C.UTF-8 gilt der Punkt.";
const std::string kCommaHint =
    "\nHinweis: Die Zahl hat ein Komma, LC_NUMERIC (de_DE.UTF-8) verlangt einen Punkt; mit "
    "LC_NUMERIC=de_DE.UTF-8 gilt das Komma.";
#endif

TEST(RunConversion, ReadsNumbersWithTheSeparatorOfTheSettings) {
  MemoryPlatform platform;
  platform.arguments = {"2000", "keep"};
  platform.separator = ',';
  platform.separatorSetting = {"LC_NUMERIC", "de_DE.UTF-8"};
  PutExports(platform, "2000");
  EXPECT_EQ(RunConversion(platform), 1);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            Cp1252("\n'62.318' ist kein gültiger Fließkommawert.\n"
                   "Datei _MO2000.TXT, Zeile 2, Spalte 13 (-)" +
                   kPointHint));
}

#ifndef _WIN32
// Where LC_ALL decides the locale, LC_NUMERIC would change nothing: the advice names LC_ALL.
TEST(RunConversion, TheSeparatorAdviceNamesTheVariableThatDecides) {
  MemoryPlatform platform;
  platform.arguments = {"2000", "keep"};
  platform.separator = ',';
  platform.separatorSetting = {"LC_ALL", "de_AT.UTF-8"};
  PutExports(platform, "2000");
  EXPECT_EQ(RunConversion(platform), 1);
  ASSERT_EQ(platform.boxes.size(), 1u);
  const std::string& text = platform.boxes[0].text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1),
            "Hinweis: Die Zahl hat einen Punkt, LC_NUMERIC (de_AT.UTF-8) verlangt ein Komma; mit "
            "LC_ALL=C.UTF-8 gilt der Punkt.");
}
#endif

// A cell that the other decimal separator would make a number gets a line that says so; any
// other cell does not.
TEST(RunConversion, NamesTheDecimalSeparatorWhereItIsTheCause) {
  const std::string& pointHint = kPointHint;
  const std::string& commaHint = kCommaHint;
  const struct {
    char separator;
    std::string cell;  // the moon's phase (field 15)
    std::string message, hint;
  } cases[] = {
      {',', "0.27", "'0.27' ist kein gültiger Fließkommawert.", pointHint},
      {'.', "0,27", "'0,27' ist kein gültiger Fließkommawert.", commaHint},
      {'.', "-1,5e3", "'-1,5e3' ist kein gültiger Fließkommawert.", commaHint},
      {'.', "abc", "'abc' ist kein gültiger Fließkommawert.", ""},
      {'.', "0,2,7", "'0,2,7' ist kein gültiger Fließkommawert.", ""},
      {',', "1.000,5", "'1.000,5' ist kein gültiger Fließkommawert.", ""},
      {',', "1e99999", "'1e99999' ist kein gültiger Fließkommawert.", ""},
      {'.', "", "'' ist kein gültiger Fließkommawert.", ""},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = {"2000", "keep"};
    platform.separator = c.separator;
    platform.separatorSetting = {"LC_NUMERIC", "de_DE.UTF-8"};
    std::map<std::string, std::string> exports = WorkedExports();
    // The moon's phase, with every other number of the row in the user's form.
    std::map<int, std::string> cells = WorkedMoonCells();
    for (auto& [field, cell] : cells) cell = WithDecimalSeparator(cell, c.separator);
    cells[15] = c.cell;
    exports["_MO"] = WorkedMoonExport(cells);
    PutExports(platform, "2000", exports);
    EXPECT_EQ(RunConversion(platform), 1) << c.cell;
    ASSERT_EQ(platform.boxes.size(), 1u) << c.cell;
    EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
              Cp1252("\n" + c.message + "\nDatei _MO2000.TXT, Zeile 2, Spalte 15 (-)" + c.hint))
        << c.cell;
  }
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

// The steps of a run that reach the disk, in order: the folder locked first, the year file
// created (with the old year file's permission bits) and on the disk before it replaces
// anything, every export compared with the file read, its content read again, before the rename;
// the rename made durable before the first deletion; then every export opened for its removal
// before the first is compared (on Windows none can be written into from then on), each compared
// again, the folder checked, each marked before the first is removed; the folder unlocked last.
TEST(RunConversion, MakesTheYearFileDurableAndComparesTheExportsBeforeDeletingAnything) {
  for (const bool keep : {false, true}) {
    MemoryPlatform platform;
    platform.arguments =
        keep ? std::vector<std::string>{"2000", "keep"} : std::vector<std::string>{"2000"};
    PutExports(platform, "2000");
    platform.files["_2000.TXT"] = "old year file";
    EXPECT_EQ(RunConversion(platform), 0);
    const auto compared = [&](std::vector<std::string>& steps) {
      for (const std::string& name : InputFileNames("2000")) {
        steps.push_back("compare " + name);
        steps.push_back("reread " + name);
      }
    };
    std::vector<std::string> expected = {"lock folder", "create _2000.TXT.1.tmp",
                                         "sync _2000.TXT.1.tmp", "close _2000.TXT.1.tmp"};
    compared(expected);
    expected.insert(
        expected.end(),
        {"hold signals", "rename _2000.TXT.1.tmp -> _2000.TXT (write-through)", "sync folder"});
    if (!keep) {
      const auto each = [&](const std::string& step) {
        for (const std::string& name : InputFileNames("2000")) expected.push_back(step + name);
      };
      each("open ");
      each("reread ");
      expected.emplace_back("check folder");
      each("mark ");
      each("remove ");
    }
    expected.insert(expected.end(), {"release signals", "unlock folder"});
    EXPECT_EQ(platform.steps, expected) << (keep ? "keep" : "delete");
    EXPECT_EQ(platform.createdLike["_2000.TXT.1.tmp"], "_2000.TXT");
    EXPECT_EQ(platform.files.size(), keep ? kExportCount + 1 : 1u);
    EXPECT_EQ(platform.files["_2000.TXT"].substr(0, 4), "V2\r\n");
  }
}

// A run started in a folder in which another run converts: the FEHLER box that says so and names
// the folder (as the system gives its path), exit code 2, nothing read (every read would fail),
// written or deleted. A file system that refuses the lock lets the run go on as without one.
TEST(RunConversion, RefusesToRunInAFolderInWhichAnotherRunConverts) {
  for (const auto lock : {Platform::FolderLock::Busy, Platform::FolderLock::Refused}) {
    const bool busy = lock == Platform::FolderLock::Busy;
    MemoryPlatform platform;
    platform.arguments = {"2000"};
    PutExports(platform, "2000");
    platform.files["_2000.TXT"] = "old year file";
    platform.folderLock = lock;
    if (busy) {
      for (const std::string& name : InputFileNames("2000")) platform.readFailsAfter[name] = 0;
    }
    const std::map<std::string, std::string> before = platform.files;
    EXPECT_EQ(RunConversion(platform), busy ? 2 : 0);
    ASSERT_EQ(platform.boxes.size(), 1u);
    if (!busy) {
      EXPECT_EQ(platform.boxes[0].title, "Info");
      EXPECT_EQ(platform.files.size(), 1u) << "converted, the exports deleted";
      EXPECT_TRUE(platform.StepsStartingWith("unlock").empty()) << "no lock to give back";
      continue;
    }
    const std::string text = "JAHRTAB wandelt in diesem Ordner schon um.\nOrdner: /Astro/2000";
    EXPECT_EQ(platform.boxes[0].text, text);
    EXPECT_EQ(platform.boxes[0].title, "FEHLER");
    EXPECT_EQ(platform.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(platform.boxes[0].part.kind, SystemPart::Kind::Path);
    EXPECT_EQ(text.substr(platform.boxes[0].part.from, platform.boxes[0].part.size), "/Astro/2000");
    EXPECT_EQ(platform.steps, std::vector<std::string>{"lock folder"});
    EXPECT_EQ(platform.files, before);
  }
}

// An export that another program changes after it was read, found at either comparison: appended
// to, replaced by another file of the same size, turned into a folder, or rewritten in place with
// the same size and its time put back (the same identity: only its content tells). The run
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
      // As a copy that keeps the file times does, or a deletion and a creation into the freed
      // file index with the time put back, or any rewrite on FAT, which keeps no change time.
      {"rewritten at the same size with its time put back",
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
      const std::string when = afterRename ? "sync folder" : "close _2000.TXT.1.tmp";
      platform.onStep = [&](const std::string& step) {
        if (step == when) change.change(platform, name);
      };
      EXPECT_EQ(RunConversion(platform), 2) << what;
      ASSERT_EQ(platform.boxes.size(), 1u) << what;
      EXPECT_EQ(platform.boxes[0].title, "FEHLER");
      EXPECT_EQ(platform.boxes[0].kind, BoxKind::Error);
      // After the rename the box says that the year file is written, while the thirteen
      // exports are all there (not when one became a folder).
      const bool allThere = change.change != changes[2].change;
      EXPECT_EQ(platform.boxes[0].text,
                Cp1252("Export _JM2000.TXT hat sich beim Umwandeln geändert. Evtl. "
                       "Warteschleife verlängern, siehe abruf.txt") +
                    (afterRename && allThere
                         ? "\n_2000.TXT ist geschrieben; die 13 Exporte sind behalten."
                         : ""))
          << what;
      EXPECT_TRUE(platform.removed.empty() ||
                  platform.removed == std::vector<std::string>{"_2000.TXT.1.tmp"})
          << what << ": " << ::testing::PrintToString(platform.removed);
      EXPECT_EQ(platform.files.count("_2000.TXT.1.tmp"), 0u) << what;
      EXPECT_EQ(platform.files.size(),
                change.change == changes[2].change ? kExportCount : kExportCount + 1)
          << what;
      EXPECT_EQ(platform.files["_2000.TXT"].substr(0, 4) == "V2\r\n", afterRename) << what;
      EXPECT_EQ(platform.StepsStartingWith("rename").size(), afterRename ? 1u : 0u) << what;
      EXPECT_EQ(platform.steps.back(), "unlock folder") << what;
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
  EXPECT_EQ(platform.files.size(), kExportCount + 1);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].title, "Anwendungsfehler");
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            Cp1252("\nZu viele Dateien geöffnet.\nDatei _MO2000.TXT\n"
                   "_2000.TXT ist geschrieben; die 13 Exporte sind behalten."));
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
  EXPECT_EQ(platform.boxes[0].text,
            Cp1252("Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt\n"
                   "Es fehlen: _OR2000.TXT, _SO2000.TXT, _MO2000.TXT, _JM2000.TXT\n"
                   "Ordner: /Astro/2000"));
  EXPECT_EQ(platform.files.count("_2000.TXT.1.tmp"), 0u) << "its own file removed";
  EXPECT_EQ(platform.files["_2000.TXT"], "the other run's year file");
  EXPECT_TRUE(platform.StepsStartingWith("rename").empty());
}

// An export that cannot be deleted, found by its mark (as Windows finds a read-only file when it
// sets the delete disposition): the marks set before are taken back, none is deleted, the box
// names it. A folder that lets no file be removed names the first export. Only a removal that
// fails after its mark (what the check of a POSIX system cannot foresee) leaves the exports
// after it.
TEST(RunConversion, DeletesAllThirteenExportsOrNone) {
  const std::vector<std::string> names = InputFileNames("2000");
  const std::vector<std::string> allButLast(names.begin(), names.end() - 1);
  const std::vector<std::string> beforeMars = {"_OR2000.TXT", "_SO2000.TXT", "_ME2000.TXT",
                                               "_VE2000.TXT"};
  const struct {
    const char* what;
    std::vector<std::string> undeletable, failsWhenRemoved;
    int folderFails;
    std::vector<std::string> unmarked, removed;
    std::string lines;  // after the message: the place, the folder (access denied), and
                        // that the year file is written while all exports are there
  } cases[] = {
      {"one cannot be deleted",
       {"_MA2000.TXT"},
       {},
       0,
       beforeMars,
       {},
       "Datei _MA2000.TXT\nOrdner: /Astro/2000\n"
       "_2000.TXT ist geschrieben; die 13 Exporte sind behalten."},
      {"the last cannot be deleted",
       {"_JM2000.TXT"},
       {},
       0,
       allButLast,
       {},
       "Datei _JM2000.TXT\nOrdner: /Astro/2000\n"
       "_2000.TXT ist geschrieben; die 13 Exporte sind behalten."},
      {"the folder lets none be removed",
       {},
       {},
       5,
       {},
       {},
       "Datei _OR2000.TXT\nOrdner: /Astro/2000\n"
       "_2000.TXT ist geschrieben; die 13 Exporte sind behalten."},
      // What the check of a POSIX system cannot see: the exports before it are gone.
      {"a deletion fails after the check",
       {},
       {"_MA2000.TXT"},
       0,
       {},
       beforeMars,
       "Datei _MA2000.TXT\nOrdner: /Astro/2000"},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = {"2000"};
    PutExports(platform, "2000");
    platform.undeletable = c.undeletable;
    platform.failsWhenRemoved = c.failsWhenRemoved;
    platform.removalFolderFails = c.folderFails;
    EXPECT_EQ(RunConversion(platform), 1) << c.what;
    EXPECT_EQ(platform.removed, c.removed) << c.what;
    EXPECT_EQ(platform.files.size(), kExportCount + 1 - c.removed.size()) << c.what;
    EXPECT_EQ(platform.files["_2000.TXT"].substr(0, 4), "V2\r\n") << c.what << ": complete";
    std::vector<std::string> unmarked;
    for (const std::string& name : c.unmarked) unmarked.push_back("unmark " + name);
    EXPECT_EQ(platform.StepsStartingWith("unmark "), unmarked) << c.what;
    EXPECT_EQ(platform.StepsStartingWith("mark ").size(), c.folderFails != 0 ? 0
                                                          : c.undeletable.empty()
                                                              ? kExportCount
                                                              : c.unmarked.size() + 1)
        << c.what << ": marked up to the one that failed";
    ASSERT_EQ(platform.boxes.size(), 1u) << c.what << ": no end message";
    EXPECT_EQ(platform.boxes[0].title, "Anwendungsfehler");
    EXPECT_EQ(platform.boxes[0].kind, BoxKind::RuntimeError);
    EXPECT_NE(platform.boxes[0].text.find(" im Modul jahrtab bei "), std::string::npos);
    EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
              std::string("\nDateizugriff verweigert.\n") + c.lines)
        << c.what;
    // The folder's path is the system's text.
    const ShownBox& box = platform.boxes[0];
    EXPECT_EQ(box.part.kind, SystemPart::Kind::Path) << c.what;
    EXPECT_EQ(box.text.substr(box.part.from, box.part.size), "/Astro/2000") << c.what;
    EXPECT_EQ(platform.steps.back(), "unlock folder") << c.what;
  }
}

// Another run of the year deletes _VE after the rename, before this one opens it for its removal
// (it is then neither marked nor removed) or while this one deletes: counted as deleted.
TEST(RunConversion, CountsAnExportGoneBeforeItsDeletionAsDeleted) {
  for (const char* when : {"sync folder", "remove _OR2000.TXT"}) {
    MemoryPlatform platform;
    platform.arguments = {"2000"};
    PutExports(platform, "2000");
    platform.onStep = [&](const std::string& step) {
      if (step == when) platform.files.erase("_VE2000.TXT");
    };
    EXPECT_EQ(RunConversion(platform), 0) << when;
    EXPECT_EQ(platform.files.size(), 1u) << when;
    EXPECT_EQ(platform.removed.size(), kExportCount - 1) << when;
    EXPECT_EQ(platform.StepsStartingWith("mark ").size(),
              std::string(when) == "sync folder" ? kExportCount - 1 : kExportCount)
        << when;
    ASSERT_EQ(platform.boxes.size(), 1u) << when;
    EXPECT_EQ(
        platform.boxes[0].text.substr(0, platform.boxes[0].text.find('\n', 28)),
        Cp1252("Konvertierung abgeschlossen\n_2000.TXT geschrieben, die 13 Exporte gelöscht."))
        << when;
  }
}

TEST(RunConversion, AFullDiskLeavesNoYearFileAndDeletesNothing) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.writeLimit = 0;
  EXPECT_EQ(RunConversion(platform), 1);
  EXPECT_EQ(platform.removed, std::vector<std::string>{"_2000.TXT.1.tmp"})
      << "only the unfinished file";
  EXPECT_EQ(platform.files.size(), kExportCount);
  ASSERT_EQ(platform.boxes.size(), 1u);
  // The temporary file is gone when the user reads the box: the year file is named, and what
  // the code means.
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            Cp1252("\nI/O-Fehler 112.\nDatei _2000.TXT\n"
                   "Hinweis: Kein Platz (Datenträger voll, Kontingent oder Dateigröße erreicht)."));
}

TEST(RunConversion, ALineTooLongStopsTheRunAndTouchesNothing) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.files["_JG2000.TXT"] += std::string(70000, '9') + "\r\n";
  platform.files["_2000.TXT"] = "old year file";
  const auto given = platform.files;
  EXPECT_EQ(RunConversion(platform), 2);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].title, "FEHLER");
  EXPECT_EQ(platform.boxes[0].text, "Zeile zu lang in _JG2000.TXT\nDatei _JG2000.TXT, Zeile 7");
  EXPECT_EQ(platform.files, given);
}

// The missing-exports box names what is missing, where it looked (the folder as the system
// gives its path) and the years of the exports that are there.
TEST(RunConversion, TheMissingExportsBoxNamesTheExportsTheFolderAndOtherYears) {
  const std::string missing =
      "Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt\n";
  const struct {
    const char* what;
    std::vector<std::string> removed;     // exports of 2000 taken away
    std::vector<std::string> otherFiles;  // put beside them
    bool anyCase;
    std::string lines;  // after the first line
  } cases[] = {
      {"two missing",
       {"_NE2000.TXT", "_JU2000.TXT"},
       {},
       false,
       "Es fehlen: _JU2000.TXT, _NE2000.TXT\nOrdner: /Astro/2000"},
      {"in the order of the check: the moon after the planets",
       {"_MO2000.TXT", "_OR2000.TXT", "_PL2000.TXT"},
       {},
       false,
       "Es fehlen: _OR2000.TXT, _PL2000.TXT, _MO2000.TXT\nOrdner: /Astro/2000"},
      {"all missing, exports of other years there",
       {"*"},
       {"_SO2027.TXT", "_JM2025.TXT", "_SO2025.TXT", "notiz.TXT", "_XX1999.TXT", "_SO.TXT",
        "_SO1998.txt", "_so1997.TXT"},
       false,
       "Keiner der 13 Exporte für 2000 ist da.\nOrdner: /Astro/2000\n"
       "Im Ordner liegen Exporte für: 2025, 2027"},
      {"names in any letter case where the system has them so",
       {"*"},
       {"_SO1998.txt", "_so1997.TXT", "_So2000.txt"},
       true,
       "Keiner der 13 Exporte für 2000 ist da.\nOrdner: /Astro/2000\n"
       "Im Ordner liegen Exporte für: 1997, 1998"},
      {"a second run: the year file is there, no export",
       {"*"},
       {"_2000.TXT"},
       false,
       "Keiner der 13 Exporte für 2000 ist da.\n"
       "_2000.TXT liegt schon da (geschrieben am 04.01.2001 um 21:52).\nOrdner: /Astro/2000"},
      {"at most five years",
       {"_JM2000.TXT"},
       {"_SO2001.TXT", "_SO2006.TXT", "_SO2002.TXT", "_SO2005.TXT", "_SO2003.TXT", "_SO2004.TXT",
        "_SO20\x01"
        "07.TXT"},
       false,
       "Es fehlt: _JM2000.TXT\nOrdner: /Astro/2000\n"
       "Im Ordner liegen Exporte für: 2001, 2002, 2003, 2004, 2005, …"},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = {"2000"};
    platform.anyCase = c.anyCase;
    platform.fileTime = {2001, 1, 4, 21, 52};
    PutExports(platform, "2000");
    for (const std::string& name : c.removed) {
      if (name == "*") {
        platform.files.clear();
      } else {
        platform.files.erase(name);
      }
    }
    for (const std::string& name : c.otherFiles) platform.files[name] = "x";
    const auto given = platform.files;
    EXPECT_EQ(RunConversion(platform), 2) << c.what;
    ASSERT_EQ(platform.boxes.size(), 1u) << c.what;
    EXPECT_EQ(platform.boxes[0].title, "FEHLER");
    EXPECT_EQ(platform.boxes[0].text, Cp1252(missing + c.lines)) << c.what;
    // The folder's path is the system's text, shown as the system gave it.
    const ShownBox& box = platform.boxes[0];
    EXPECT_EQ(box.part.kind, SystemPart::Kind::Path) << c.what;
    EXPECT_EQ(box.text.substr(box.part.from, box.part.size), "/Astro/2000") << c.what;
    EXPECT_EQ(platform.files, given) << c.what;
  }
}

// Of the lines with an invalid satellite number the first three have a box each, the others one
// box together; an export in which not one line has a valid number stops the run.
TEST(RunConversion, ShowsAtMostThreeInvalidSatelliteLinesAndCountsTheRest) {
  const auto lines = [](int invalid, bool valid) {
    std::string text = "Datum\tZeit\tMond, Ereignis\r\n";
    if (valid) text += "05.01.2000\t22:10\tII, BA\r\n";
    for (int k = 0; k < invalid; ++k)
      text += "05.01.2000\t23:00\t" + std::to_string(k % 4 + 1) + ", BA\r\n";
    if (valid) text += "06.01.2000\t01:40\tII, BE\r\n";
    return text;
  };
  const std::string bad = Cp1252("Ungültige Jupiter-Mond-Nummer!\n");
  const struct {
    const char* what;
    int invalid;
    bool valid;
    int exitCode;
    std::vector<std::string> boxes;  // the satellite boxes, then the last box's first line
  } cases[] = {
      {"three among valid lines",
       3,
       true,
       0,
       {"Datei _JM2000.TXT, Zeile 3", "Datei _JM2000.TXT, Zeile 4", "Datei _JM2000.TXT, Zeile 5",
        "Konvertierung abgeschlossen"}},
      {"four among valid lines",
       4,
       true,
       0,
       {"Datei _JM2000.TXT, Zeile 3", "Datei _JM2000.TXT, Zeile 4", "Datei _JM2000.TXT, Zeile 5",
        "Datei _JM2000.TXT: 1 weitere Zeile übergangen.", "Konvertierung abgeschlossen"}},
      {"five among valid lines",
       5,
       true,
       0,
       {"Datei _JM2000.TXT, Zeile 3", "Datei _JM2000.TXT, Zeile 4", "Datei _JM2000.TXT, Zeile 5",
        "Datei _JM2000.TXT: 2 weitere Zeilen übergangen.", "Konvertierung abgeschlossen"}},
      {"three and nothing else",
       3,
       false,
       0,
       {"Datei _JM2000.TXT, Zeile 2", "Datei _JM2000.TXT, Zeile 3", "Datei _JM2000.TXT, Zeile 4",
        "Konvertierung abgeschlossen"}},
      {"four and nothing else: the export was made with other settings",
       4,
       false,
       2,
       {"Datei _JM2000.TXT, Zeile 2", "Datei _JM2000.TXT, Zeile 3", "Datei _JM2000.TXT, Zeile 4",
        "Keine Zeile von _JM2000.TXT hat eine gültige Nummer (I, II, III, IV)."}},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = {"2000"};
    PutExports(platform, "2000");
    platform.files["_JM2000.TXT"] = lines(c.invalid, c.valid);
    const auto given = platform.files;
    EXPECT_EQ(RunConversion(platform), c.exitCode) << c.what;
    ASSERT_EQ(platform.boxes.size(), c.boxes.size()) << c.what;
    for (std::size_t k = 0; k + 1 < c.boxes.size(); ++k) {
      EXPECT_EQ(platform.boxes[k].text, bad + Cp1252(c.boxes[k])) << c.what << ", box " << k;
      EXPECT_EQ(platform.boxes[k].title, "FEHLER");
    }
    const ShownBox& last = platform.boxes.back();
    if (c.exitCode == 0) {
      EXPECT_EQ(last.text.substr(0, last.text.find('\n')), c.boxes.back()) << c.what;
      EXPECT_EQ(last.title, "Info");
      EXPECT_EQ(platform.files.size(), 1u) << c.what;
    } else {
      EXPECT_EQ(last.text, bad + Cp1252(c.boxes.back())) << c.what;
      EXPECT_EQ(last.title, "FEHLER");
      EXPECT_EQ(platform.files, given) << c.what << ": nothing written, nothing deleted";
    }
  }
}

// The command line as a drag-and-drop user gives it: an export in any letter case where the
// system's names are so, "keep" in front of it from a shortcut; and a year text the code page of
// the file names lacks a character of.
TEST(RunConversion, TakesADroppedExportAsTheSystemNamesIt) {
  const std::string badYear = Cp1252("Ungültige Jahresangabe: ");
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool anyCase;
    int exitCode;
    std::size_t filesLeft;  // beside the dropped file
    std::string firstLine;
  } cases[] = {
      {"a dropped export", {"/Astro/2000/_SO2000.TXT"}, false, 0, 1, "Konvertierung abgeschlossen"},
      {"keep in front of it",
       {"keep", "/Astro/2000/_SO2000.TXT"},
       false,
       0,
       kExportCount + 1,
       "Konvertierung abgeschlossen"},
      {"KEEP in front of it",
       {"KEEP", "/Astro/2000/_JM2000.TXT"},
       false,
       0,
       kExportCount + 1,
       "Konvertierung abgeschlossen"},
      {"keep in front of a year",
       {"keep", "2000"},
       false,
       2,
       kExportCount,
       "Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt"},
      {"lower case where names match in any case",
       {"/Astro/2000/_so2000.txt"},
       true,
       0,
       1,
       "Konvertierung abgeschlossen"},
      {"lower case where names are exact: no export",
       {"/Astro/2000/_so2000.txt"},
       false,
       2,
       kExportCount,
       "Kein Export: _so2000.txt"},
      {"a year text outside the code page",
       {"2000\xC5\x81"},
       false,
       2,
       kExportCount,
       "Ungültige Jahresangabe: 2000\xC5\x81"},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = c.arguments;
    platform.anyCase = c.anyCase;
    platform.notInCodePage = "\xC5\x81";  // "Ł"
    PutExports(platform, "2000");
    // The dropped file as the system finds it (the files held here are found by exact names).
    platform.files[c.arguments.back()] = "x";
    platform.files.erase("_2000.TXT");
    EXPECT_EQ(RunConversion(platform), c.exitCode) << c.what;
    ASSERT_FALSE(platform.boxes.empty()) << c.what;
    const ShownBox& box = platform.boxes.back();
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), Cp1252(c.firstLine)) << c.what;
    EXPECT_EQ(platform.files.size() - 1, c.filesLeft) << c.what << " (the dropped file aside)";
    if (box.text.rfind(badYear, 0) == 0) {
      // The argument is shown as it was typed.
      EXPECT_EQ(box.part.kind, SystemPart::Kind::Argument) << c.what;
      EXPECT_EQ(box.text.substr(box.part.from, box.part.size), c.arguments.back()) << c.what;
    }
  }
}

#ifdef _WIN32
const char kUsageBox[] =
    "Aufruf: JAHRTAB {Jahr}\n"
    "Ziehen Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner auf JAHRTAB.EXE.\n"
    "Oder doppelklicken Sie „Jahrbuch umwandeln.bat“: Sie fragt nach dem Ordner.\n"
    "In der Eingabeaufforderung: JAHRTAB Jahr [keep] im Ordner der Exporte; mehr mit JAHRTAB "
    "--help.";
const char kDropAdvice[] =
    "Ziehen Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner auf JAHRTAB.EXE.";
const char kDropOne[] = "Hinweis: Ziehen Sie einen Export des gewünschten Jahres auf JAHRTAB.EXE.";
#else
const char kUsageBox[] =
    "Aufruf: JAHRTAB {Jahr}\n"
    "Geben Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner als Argument an.\n"
    "Im Ordner der Exporte: jahrtab Jahr [keep]; mehr mit jahrtab --help.";
const char kDropAdvice[] =
    "Geben Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner als Argument an.";
const char kDropOne[] = "Hinweis: Geben Sie den Pfad eines Exports des gewünschten Jahres an.";
#endif

// Without arguments: how to start it by a drop first, then on the command line. An argument that
// begins with '-' and is no option of the program gets the same box after its own line, in any
// place, and nothing is read or touched; a known option in any place is answered.
TEST(RunConversion, TheUsageBoxSaysHowToStartAndUnknownOptionsGetIt) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string option;  // the unknown one; empty: the box of no argument, or an answer
    std::string text;
    BoxKind kind;
  } cases[] = {
      {{}, 2, "", kUsageBox, BoxKind::Error},
      {{"-V"}, 2, "-V", std::string("Unbekannte Option: -V\n") + kUsageBox, BoxKind::Error},
      {{"2000", "--dry-run", "-v"},
       2,
       "--dry-run",
       std::string("Unbekannte Option: --dry-run\n") + kUsageBox,
       BoxKind::Error},
      {{"2000", "keep", "-2000"},
       2,
       "-2000",
       std::string("Unbekannte Option: -2000\n") + kUsageBox,
       BoxKind::Error},
      {{"-"}, 2, "-", std::string("Unbekannte Option: -\n") + kUsageBox, BoxKind::Error},
      {{"2000", "--version"}, 0, "", "jahrtab ", BoxKind::Notice},
      {{"keep", "-h"}, 0, "", texts::kHelp, BoxKind::Notice},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = c.arguments;
    PutExports(platform, "2000");
    const auto before = platform.files;
    const std::string what = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(RunConversion(platform), c.exitCode) << what;
    ASSERT_EQ(platform.boxes.size(), 1u) << what;
    const ShownBox& box = platform.boxes[0];
    if (c.kind == BoxKind::Notice) {
      EXPECT_EQ(box.text.rfind(c.text, 0), 0u) << what << ": " << box.text;
    } else {
      EXPECT_EQ(box.text, Cp1252(c.text)) << what;
    }
    EXPECT_EQ(box.kind, c.kind) << what;
    EXPECT_EQ(platform.files, before) << what << ": nothing written or deleted";
    EXPECT_TRUE(platform.steps.empty()) << what << ": no file opened";
    if (!c.option.empty()) {
      // The option as it was typed.
      EXPECT_EQ(box.part.kind, SystemPart::Kind::Argument) << what;
      EXPECT_EQ(box.text.substr(box.part.from, box.part.size), c.option) << what;
    }
  }
}

// What a file manager passes for what is dropped: a folder converts the one year of its
// exports; several exports of one year from one folder act as one (kept only after "keep" in
// front); any other file is named with the advice how to drop; mixed drops touch nothing.
TEST(RunConversion, TakesWhatIsDroppedAsOneRunOrExplainsWhy) {
  const std::string missing =
      "Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt\n";
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> otherFiles;  // beside the exports of 2000 in the folder
    bool noExports;                       // the exports of 2000 taken away
    int exitCode;
    std::size_t exportsLeft;  // of 2000
    std::string text;         // the whole box, or its first line for the end box
  } cases[] = {
      {"a folder with the exports of one year",
       {"/Astro/2000"},
       {},
       false,
       0,
       0,
       "Konvertierung abgeschlossen"},
      {"a folder and keep",
       {"/Astro/2000", "keep"},
       {},
       false,
       0,
       kExportCount,
       "Konvertierung abgeschlossen"},
      {"keep and a folder",
       {"keep", "/Astro/2000"},
       {},
       false,
       0,
       kExportCount,
       "Konvertierung abgeschlossen"},
      {"a folder whose other year is not complete",
       {"/Astro/2000"},
       {"_SO2001.TXT"},
       false,
       0,
       0,
       "Konvertierung abgeschlossen"},
      {"a folder with one year's exports, not all",
       {"/Astro/2000"},
       {"_SO2001.TXT", "_JM2001.TXT"},
       true,
       2,
       0,
       missing + "Es fehlen: _OR2001.TXT, _ME2001.TXT, _VE2001.TXT, _MA2001.TXT, _JU2001.TXT, "
                 "_SA2001.TXT, _UR2001.TXT, _NE2001.TXT, _PL2001.TXT, _MO2001.TXT, "
                 "_JG2001.TXT\nOrdner: /Astro/2000"},
      {"a folder without exports",
       {"/Astro/2000"},
       {"notiz.TXT"},
       true,
       2,
       0,
       missing + "Im Ordner liegt keiner der 13 Exporte.\nOrdner: /Astro/2000"},
      {"a folder with exports of several years",
       {"/Astro/2000"},
       {"_SO1999.TXT", "_JM2001.TXT"},
       true,
       2,
       0,
       std::string("Im Ordner liegen Exporte mehrerer Jahre: 1999, 2001.\nOrdner: /Astro/2000\n") +
           kDropOne},
      {"two exports dropped",
       {"/Astro/2000/_SO2000.TXT", "/Astro/2000/_JM2000.TXT"},
       {},
       false,
       0,
       0,
       "Konvertierung abgeschlossen"},
      {"two exports dropped onto keep",
       {"keep", "/Astro/2000/_SO2000.TXT", "/Astro/2000/_JM2000.TXT"},
       {},
       false,
       0,
       kExportCount,
       "Konvertierung abgeschlossen"},
      {"exports of two years",
       {"/Astro/2000/_SO2000.TXT", "/Astro/2000/_SO2001.TXT"},
       {"_SO2001.TXT"},
       false,
       2,
       kExportCount,
       "Bitte nur Exporte eines Jahres aus einem Ordner ziehen."},
      {"exports of two folders",
       {"/Astro/2000/_SO2000.TXT", "/Astro/alt/_MO2000.TXT"},
       {},
       false,
       2,
       kExportCount,
       "Bitte nur Exporte eines Jahres aus einem Ordner ziehen."},
      {"an export and its folder",
       {"/Astro/2000/_SO2000.TXT", "/Astro/2000"},
       {},
       false,
       2,
       kExportCount,
       "Bitte nur Exporte eines Jahres aus einem Ordner ziehen."},
      {"the year file dropped",
       {"/Astro/2000/_2000.TXT"},
       {},
       false,
       2,
       kExportCount,
       std::string("Kein Export: _2000.TXT\n") + kDropAdvice},
      {"a copy of an export",
       {"/Astro/2000/_SO2000 (1).TXT"},
       {},
       false,
       2,
       kExportCount,
       std::string("Kein Export: _SO2000 (1).TXT\n") + kDropAdvice},
      {"all of the folder, the year file too",
       {"/Astro/2000/_SO2000.TXT", "/Astro/2000/_2000.TXT", "/Astro/2000/_JM2000.TXT"},
       {},
       false,
       2,
       kExportCount,
       std::string("Kein Export: _2000.TXT\n") + kDropAdvice},
      {"a year text stays one where a folder of that name exists",
       {"2000"},
       {},
       false,
       0,
       0,
       "Konvertierung abgeschlossen"},
  };
  // The files of a case other than the exports of 2000 and their year file.
  const auto others = [](std::map<std::string, std::string> files) {
    for (const std::string& name : InputFileNames("2000")) files.erase(name);
    files.erase("_2000.TXT");
    return files;
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.arguments = c.arguments;
    if (!c.noExports) PutExports(platform, "2000");
    // The files dropped as the system finds them (the files held here are found by exact names;
    // the working folder, "/Astro/2000", lists them all).
    for (const std::string& name : c.otherFiles) platform.files[name] = "x";
    for (const std::string& argument : c.arguments) {
      if (argument.find(".TXT") != std::string::npos) platform.files[argument] = "x";
    }
    platform.directories = {"/Astro/2000", "2000", "/Astro/alt"};
    const auto before = others(platform.files);
    EXPECT_EQ(RunConversion(platform), c.exitCode) << c.what;
    ASSERT_EQ(platform.boxes.size(), 1u) << c.what;
    const ShownBox& box = platform.boxes[0];
    if (c.exitCode == 0) {
      EXPECT_EQ(box.text.substr(0, box.text.find('\n')), c.text) << c.what;
      EXPECT_EQ(platform.files.count("_2000.TXT"), 1u) << c.what;
    } else {
      EXPECT_EQ(box.text, Cp1252(c.text)) << c.what;
      EXPECT_EQ(box.title, "FEHLER") << c.what;
      EXPECT_TRUE(platform.StepsStartingWith("create").empty()) << c.what << ": nothing written";
    }
    std::size_t left = 0;
    for (const std::string& name : InputFileNames("2000")) left += platform.files.count(name);
    EXPECT_EQ(left, c.exportsLeft) << c.what;
    EXPECT_EQ(others(platform.files), before) << c.what << ": the other files stay";
  }
}

// A drop out of a zip archive that is only opened: every box of the run ends with the hint to
// unpack it first.
TEST(RunConversion, TellsThatADropFromAnOpenedArchiveIsNotUnpacked) {
  MemoryPlatform platform;
  platform.arguments = {"/Temp/Temp1_jahrtab.zip/Beispiel/2026/_SO2026.TXT"};
  platform.files[platform.arguments[0]] = "x";
  platform.inArchive = true;
  EXPECT_EQ(RunConversion(platform), 2);
  ASSERT_EQ(platform.boxes.size(), 1u);
  const std::string& text = platform.boxes[0].text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1),
            "Hinweis: Die Exporte liegen noch im ZIP-Archiv; bitte erst entpacken.");
  EXPECT_EQ(text.rfind("Nicht alle Dateien gefunden.", 0), 0u) << text;
}

// Code 32, another program holding a file: the advice to close it there; after the rename the
// box says that the year file is written and the exports kept.
TEST(RunConversion, AHeldExportGetsAdviceAndTheBoxSaysWhatIsWritten) {
  MemoryPlatform platform;
  platform.arguments = {"2000"};
  PutExports(platform, "2000");
  platform.checkFails["_MO2000.TXT"] = 32;
  EXPECT_EQ(RunConversion(platform), 1);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text.substr(platform.boxes[0].text.find('\n')),
            Cp1252("\nI/O-Fehler 32.\nDatei _MO2000.TXT\n"
                   "_2000.TXT ist geschrieben; die 13 Exporte sind behalten.\n"
                   "Hinweis: Die Datei ist in einem anderen Programm geöffnet (etwa einer "
                   "Tabellenkalkulation); bitte dort schließen und erneut starten."));
  EXPECT_EQ(platform.files.size(), kExportCount + 1);
}

}  // namespace
}  // namespace jahrtab::testing
