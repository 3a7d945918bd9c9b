// What the boxes tell the user beyond their first line, with the real program on the bundled year
// and variants of it: which exports are missing and where the program looked, what the end box
// says was written and which exports seem incomplete, the satellite lines it skipped, and an
// export dropped from a folder of any name or depth.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "vocabulary/exports.h"

namespace jahrtab::e2e {
namespace {

const char kBadSatellite[] = "FEHLER: Ungültige Jupiter-Mond-Nummer!\n";

// Rewrites the export `name` line by line: change(number, line) gets each line without its line
// end (the heading is line 1) and may change it; line ends stay as they were.
void EditLines(const ScratchFolder& folder, const std::string& name,
               const std::function<void(int number, std::string& line)>& change) {
  const std::string bytes = folder.Read(name);
  std::string edited;
  int number = 0;
  for (std::size_t from = 0; from < bytes.size();) {
    std::size_t end = bytes.find('\n', from);
    end = end == std::string::npos ? bytes.size() : end + 1;
    std::string line = bytes.substr(from, end - from);
    std::size_t content = line.size();
    while (content > 0 && (line[content - 1] == '\n' || line[content - 1] == '\r')) --content;
    const std::string ending = line.substr(content);
    line.erase(content);
    change(++number, line);
    edited += line + ending;
    from = end;
  }
  folder.Write(name, edited);
}

// A satellite line's moon written as an Arabic numeral ("II, BA" becomes "2, BA").
void ArabicNumeral(std::string& line) {
  const std::size_t cell = line.find('\t', line.find('\t') + 1) + 1;
  const std::size_t comma = line.find(',', cell);
  if (cell == 0 || comma == std::string::npos) return;
  const std::string numeral = line.substr(cell, comma - cell);
  const char* arabic = numeral == "I" ? "1" : numeral == "II" ? "2" : numeral == "III" ? "3" : "4";
  line.replace(cell, comma - cell, arabic);
}

bool IsDataLine(int number, const std::string& line) {
  return number > 1 && line.find_first_not_of(" \t") != std::string::npos;
}

TEST(Boxes, TheMissingExportsBoxNamesThemAndTheFolder) {
  const struct {
    const char* what;
    std::vector<std::string> removed;  // codes, or "*" for all thirteen
    std::vector<std::string> otherYears;
    std::string missing, more;
  } cases[] = {
      {"two missing", {"_NE", "_JU"}, {}, "Es fehlen: _JU2026.TXT, _NE2026.TXT", ""},
      {"all missing, exports of other years there",
       {"*"},
       {"2027", "2025"},
       "Keiner der 13 Exporte für 2026 ist da.",
       "Im Ordner liegen Exporte für: 2025, 2027\n"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    for (const std::string& year : c.otherYears) {
      ASSERT_EQ(Shell("cd '" + folder.Path() + "' && cp _SO2026.TXT _SO" + year +
                      ".TXT && cp _JM2026.TXT _JM" + year + ".TXT"),
                0);
    }
    for (const std::string& code : c.removed) {
      if (code == "*") {
        for (const std::string_view each : kExportCodes)
          Shell("rm '" + folder / InputFileName(each, "2026") + "'");
      } else {
        Shell("rm '" + folder / InputFileName(code, "2026") + "'");
      }
    }
    const auto given = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, MissingExportsBox(c.missing, folder.Path(), c.more)) << c.what;
    EXPECT_EQ(folder.Snapshot(), given) << c.what;
  }
}

// The folder's path is shown as the system gives it: its own letters, whatever the code page of
// the program's texts; a control character in it cannot reach the terminal.
TEST(Boxes, TheFolderIsShownWithItsOwnLetters) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"Łódź 2026", "Łódź 2026"},
      {"Jahr\x1b[31m rot\x7f", "Jahr�[31m rot�"},
  };
  for (const auto& c : cases) {
    ScratchFolder root;
    const std::string folder = root / c.name;
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const RunResult run = RunProgram(folder, {"2026"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, MissingExportsBox("Keiner der 13 Exporte für 2026 ist da.",
                                         root.Path() + "/" + c.shown));
  }
}

TEST(Boxes, TheEndBoxNamesTheYearFileAndWhatSeemsIncomplete) {
  const struct {
    const char* what;
    std::function<void(const ScratchFolder&)> change;
    std::string hints;  // the lines after the year file's
  } cases[] = {
      {"the whole year", [](const ScratchFolder&) {}, ""},
      {"Mars cut to 300 days",
       [](const ScratchFolder& folder) {
         int rows = 0;
         EditLines(folder, "_MA2026.TXT", [&](int number, std::string& line) {
           if (IsDataLine(number, line) && ++rows > 300) line.clear();
         });
       },
       "Hinweis: _MA2026.TXT hat 300 Tage, das Jahr 365.\n"},
      {"a satellite export without a phenomenon",
       [](const ScratchFolder& folder) {
         EditLines(folder, "_JM2026.TXT", [](int number, std::string& line) {
           if (number > 1) line.clear();
         });
       },
       "Hinweis: _JM2026.TXT ohne Ereignisse.\n"},
  };
  for (const auto& c : cases) {
    for (const bool keep : {false, true}) {
      ScratchFolder folder;
      folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
      c.change(folder);
      const RunResult run =
          RunProgram(folder.Path(), keep ? std::vector<std::string>{"2026", "keep"}
                                         : std::vector<std::string>{"2026"});
      EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
      EXPECT_EQ(run.out, DoneLines("2026", keep) + c.hints) << c.what;
      EXPECT_EQ(run.err, "") << c.what;
      EXPECT_EQ(folder.List().size(), keep ? kExportCount + 1 : 1u) << c.what;
    }
  }
}

// Exports with decimal points under regional settings that want a comma (and the other way
// round): the runtime box says that the separator is the cause.
TEST(Boxes, TheRuntimeBoxNamesTheDecimalSeparatorAsTheCause) {
  if (Shell("locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'") != 0) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not generated (locale-gen de_DE.UTF-8)";
  }
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  const auto given = folder.Snapshot();
  // As a German desktop sets it (LANG alone): the advice names LC_NUMERIC.
  const RunResult run = RunProgram(folder.Path(), {"2026"}, {"LC_ALL=", "LANG=de_DE.UTF-8"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(RuntimeBoxMessage(run, "KonvertierungsFehler").find("ist kein gültiger"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(LineOf(run.err, 2).rfind("Datei _MO2026.TXT, Zeile ", 0), 0u) << run.err;
  EXPECT_EQ(LineOf(run.err, 3),
            "Hinweis: Die Zahl hat einen Punkt, LC_NUMERIC (de_DE.UTF-8) verlangt ein Komma; mit "
            "LC_NUMERIC=C.UTF-8 gilt der Punkt.");
  EXPECT_EQ(LineOf(run.err, 4), "");
  EXPECT_EQ(folder.Snapshot(), given);
  // Done as the advice says, the German desktop converts the exports.
  const RunResult advised = RunProgram(folder.Path(), {"2026", "keep"},
                                       {"LC_ALL=", "LANG=de_DE.UTF-8", "LC_NUMERIC=C.UTF-8"});
  EXPECT_EQ(advised.exitCode, 0) << advised.err;
  ASSERT_EQ(Shell("rm '" + (folder / "_2026.TXT") + "'"), 0);

  // Commas under settings that want a point.
  EditLines(folder, "_MO2026.TXT", [](int number, std::string& line) {
    if (number == 2) line.replace(line.find("\t0.913\t"), 7, "\t0,913\t");
  });
  // LC_ALL decides over LC_NUMERIC: the advice names it.
  const RunResult commas = RunProgram(folder.Path(), {"2026"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(commas.exitCode, 1);
  EXPECT_EQ(LineOf(commas.err, 3),
            "Hinweis: Die Zahl hat ein Komma, LC_NUMERIC (C.UTF-8) verlangt einen Punkt; mit "
            "LC_ALL=de_DE.UTF-8 gilt das Komma.")
      << commas.err;
}

// Up to three lines with an invalid satellite number have a box each; more are counted in one
// box after the export; an export in which no line has a valid number stops the run.
TEST(Boxes, InvalidSatelliteLinesAreShownThreeAtMost) {
  // Five data lines of the bundled export (the 10th, 20th, ... 50th) with an Arabic numeral.
  {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    std::vector<int> changed;
    int rows = 0;
    EditLines(folder, "_JM2026.TXT", [&](int number, std::string& line) {
      if (IsDataLine(number, line) && ++rows % 10 == 0 && rows <= 50) {
        ArabicNumeral(line);
        changed.push_back(number);
      }
    });
    ASSERT_EQ(changed.size(), 5u);
    const RunResult run = RunProgram(folder.Path(), {"2026", "keep"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string boxes;
    for (int k = 0; k < 3; ++k) {
      boxes += kBadSatellite + std::string("Datei _JM2026.TXT, Zeile ") +
               std::to_string(changed[static_cast<std::size_t>(k)]) + "\n";
    }
    boxes += kBadSatellite + std::string("Datei _JM2026.TXT: 2 weitere Zeilen übergangen.\n");
    EXPECT_EQ(run.err, boxes);
    EXPECT_EQ(run.out, DoneLines("2026", true));
  }
  // The whole export with Arabic numerals: made with other settings.
  {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    std::vector<int> lines;
    EditLines(folder, "_JM2026.TXT", [&](int number, std::string& line) {
      if (!IsDataLine(number, line)) return;
      ArabicNumeral(line);
      lines.push_back(number);
    });
    const auto given = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(run.exitCode, 2);
    std::string boxes;
    for (int k = 0; k < 3; ++k) {
      boxes += kBadSatellite + std::string("Datei _JM2026.TXT, Zeile ") +
               std::to_string(lines[static_cast<std::size_t>(k)]) + "\n";
    }
    boxes += kBadSatellite +
             std::string("Keine Zeile von _JM2026.TXT hat eine gültige Nummer (I, II, III, IV).\n");
    EXPECT_EQ(run.err, boxes);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.Snapshot(), given) << "nothing written, nothing deleted";
  }
}

// An export dropped from a folder of any name, however deep, with "keep" in front of it or
// behind it: the year file of a run started in that folder.
TEST(DroppedExport, ConvertsFromAFolderOfAnyNameAndDepth) {
  std::string deep;
  for (int k = 0; k < 12; ++k) deep += "/Ordner mit einem langen Namen " + std::to_string(k);
  const struct {
    const char* what;
    std::string folder;                  // below the scratch folder
    std::vector<std::string> arguments;  // "<export>" stands for the export's path
    bool kept;
  } cases[] = {
      {"a Polish folder name", "/Łódź 2026", {"<export>"}, false},
      {"a path of more than 260 characters", deep, {"<export>", "keep"}, true},
      {"keep in front of it", "/Łódź 2026", {"keep", "<export>"}, true},
      {"KEEP in front of it", "/Łódź 2026", {"KEEP", "<export>"}, true},
  };
  for (const auto& c : cases) {
    ScratchFolder root;
    const std::string folder = root.Path() + c.folder;
    ASSERT_GT(folder.size(), c.folder == deep ? 260u : 0u);
    ASSERT_EQ(Shell("mkdir -p '" + folder + "' && cp '" JAHRTAB_SAMPLE_DIR "'/*.TXT '" + folder +
                    "'/ && chmod u+w '" + folder + "'/*"),
              0);
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
      if (argument == "<export>") argument = folder + "/_JG2026.TXT";
    }
    const RunResult run = RunProgram(root.Path(), arguments);
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, DoneLines("2026", c.kept)) << c.what;
    EXPECT_EQ(ReadFile(folder + "/_2026.TXT"), BundledYearFile()) << c.what;
    EXPECT_EQ(ListFolder(folder).size(), c.kept ? kExportCount + 1 : 1u) << c.what;
  }
}

}  // namespace
}  // namespace jahrtab::e2e
