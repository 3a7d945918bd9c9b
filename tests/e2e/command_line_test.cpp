// The front of a run, with the real program: --help and --version, an export dropped onto the
// program (its full path as the only argument), and messages that repeat an argument.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/export_lines.h"
#include "vocabulary/exports.h"

namespace jahrtab::e2e {
namespace {

const char kBadYear[] = "FEHLER: Ungültige Jahresangabe: ";

// A scratch folder with the bundled year's exports in the subfolder "Jahr ö" (a blank and an
// umlaut, as Windows folder names have them) and an empty subfolder "anderswo" to start from.
struct DropFolders {
  ScratchFolder root;
  std::string exports = root / "Jahr ö";
  std::string elsewhere = root / "anderswo";

  DropFolders() {
    ::mkdir(exports.c_str(), 0755);
    ::mkdir(elsewhere.c_str(), 0755);
    if (Shell("cp '" JAHRTAB_SAMPLE_DIR "'/*.TXT '" + exports + "'/ && chmod u+w '" + exports +
              "'/*") != 0) {
      ADD_FAILURE() << "cannot copy the bundled year";
    }
  }
  std::string Export(const std::string& name) const { return exports + "/" + name; }
};

// The year file that a run started in a folder of the bundled year with `2026 keep` writes.
const std::string& YearFileRunInPlace() {
  static const std::string bytes = [] {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    const RunResult run = RunProgram(folder.Path(), {"2026", "keep"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return folder.Read("_2026.TXT");
  }();
  return bytes;
}

TEST(CommandLine, AnswersVersionAndHelpAsTheOnlyArgument) {
  DropFolders folders;  // exports around must not matter
  const std::string version = std::string("jahrtab ") + JAHRTAB_VERSION + "\n";
  std::string help;
  for (const char* asked : {"--version", "--help", "-h", "/?"}) {
    const RunResult run = RunProgram(folders.exports, {asked});
    EXPECT_EQ(run.exitCode, 0) << asked;
    EXPECT_EQ(run.err, "") << asked;
    EXPECT_EQ(ListFolder(folders.exports).size(), kExportCount)
        << asked << ": nothing converted or deleted";
    if (std::string(asked) == "--version") {
      EXPECT_EQ(run.out, version);
      continue;
    }
    if (help.empty()) help = run.out;
    EXPECT_EQ(run.out, help) << asked << " gives the same text as --help";
  }
  // German, in UTF-8 on the terminal, without the "Info: " of a box; the command as it is typed
  // here, a file manager in place of Windows; lines that fit a terminal.
  EXPECT_EQ(help.rfind("JAHRTAB wandelt die Ephemeriden-Exporte", 0), 0u) << help;
  for (const char* piece :
       {"Aufruf: jahrtab Jahr [keep]", "keep", "gelöscht", "Dateimanager", "Exitcodes: 0",
        "Pfad eines Exports", "jahrtab keep Pfad", "jahrtab --version"}) {
    EXPECT_NE(help.find(piece), std::string::npos) << piece;
  }
  EXPECT_EQ(help.find("Windows"), std::string::npos) << help;
  EXPECT_EQ(help.find("JAHRTAB Jahr"), std::string::npos) << help;
  for (std::size_t from = 0; from < help.size();) {
    std::size_t end = help.find('\n', from);
    if (end == std::string::npos) end = help.size();
    std::size_t characters = 0;  // UTF-8: the bytes that begin a character
    for (std::size_t k = from; k < end; ++k) characters += (help[k] & 0xC0) != 0x80;
    EXPECT_LE(characters, 72u) << help.substr(from, end - from);
    from = end + 1;
  }
}

const char kUsageLines[] =
    "Aufruf: JAHRTAB {Jahr}\n"
    "Geben Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner als Argument an.\n"
    "Im Ordner der Exporte: jahrtab Jahr [keep]; mehr mit jahrtab --help.\n";

// An option is answered in any place; one the program does not know (a year text never begins
// with '-') gets the usage box after its own line, and nothing is read, written or deleted.
TEST(CommandLine, AnswersOptionsAnywhereAndRefusesUnknownOnes) {
  DropFolders folders;
  const std::string version = std::string("jahrtab ") + JAHRTAB_VERSION + "\n";
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out, err;  // out: its first line for the help
  } cases[] = {
      {{"--version", "keep"}, 0, version, ""},
      {{"2026", "--help"}, 0, "JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine", ""},
      {{"-h", "a", "b"}, 0, "JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine", ""},
      {{"-V"}, 2, "", std::string("FEHLER: Unbekannte Option: -V\n") + kUsageLines},
      {{"2026", "--dry-run", "-v"},
       2,
       "",
       std::string("FEHLER: Unbekannte Option: --dry-run\n") + kUsageLines},
      {{"2026", "-2026"}, 2, "", std::string("FEHLER: Unbekannte Option: -2026\n") + kUsageLines},
      {{"/?", "keep"}, 2, "", std::string(kBadYear) + "/?\n"},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.arguments);
    const RunResult run = RunProgram(folders.exports, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << what;
    EXPECT_EQ(c.exitCode == 0 ? LineOf(run.out, 0) + "\n" : run.out,
              c.exitCode == 0 ? LineOf(c.out, 0) + "\n" : c.out)
        << what;
    EXPECT_EQ(run.err, c.err) << what;
    EXPECT_EQ(ListFolder(folders.exports).size(), kExportCount)
        << what << ": nothing converted or deleted";
  }
}

TEST(DroppedExport, ConvertsInTheExportsFolderAsARunStartedThere) {
  const struct {
    const char* what;
    std::string argument;  // "<exports>" stands for the exports' folder
    bool fromExports;      // started in the exports' folder instead of another one
    bool keep;
  } cases[] = {
      {"full path of the sun export", "<exports>/_SO2026.TXT", false, false},
      {"full path of the satellite export, keep", "<exports>/_JM2026.TXT", false, true},
      {"full path of the location export", "<exports>/_OR2026.TXT", false, false},
      {"path relative to the start folder", "../Jahr ö/_MO2026.TXT", false, true},
      {"a bare name in the exports' folder", "_PL2026.TXT", true, false},
  };
  for (const auto& c : cases) {
    DropFolders folders;
    std::string argument = c.argument;
    if (argument.rfind("<exports>", 0) == 0) argument.replace(0, 9, folders.exports);
    std::vector<std::string> arguments{argument};
    if (c.keep) arguments.push_back("keep");
    const RunResult run =
        RunProgram(c.fromExports ? folders.exports : folders.elsewhere, arguments);
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, DoneLines("2026", c.keep)) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(ReadFile(folders.Export("_2026.TXT")), YearFileRunInPlace()) << c.what;
    EXPECT_EQ(ListFolder(folders.exports).size(), c.keep ? kExportCount + 1 : 1u) << c.what;
    EXPECT_EQ(ListFolder(folders.elsewhere), std::vector<std::string>{}) << c.what;
  }
}

// A dropped file that is no export is named, with the advice how to drop; a path that names
// nothing is a year text (refused for its separator); a folder of an export's name is a folder.
TEST(DroppedExport, AnythingElseIsNamedWithAdvice) {
  DropFolders folders;
  for (const char* name :
       {"notiz.TXT", "_XX2026.TXT", "_SO.TXT", "_SO2026.txt", "_so2026.TXT", "_SO2026 (1).TXT",
        "_SO20\x01"
        "26.TXT"}) {
    std::ofstream(folders.Export(name)) << "x";
  }
  ::mkdir(folders.Export("_SO2027.TXT").c_str(), 0755);
  const std::string e = folders.exports;
  const auto noExport = [](const std::string& name) {
    return "FEHLER: Kein Export: " + name +
           "\nGeben Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner als Argument "
           "an.\n";
  };
  const struct {
    const char* what;
    std::string argument;
    std::string err;
  } cases[] = {
      {"a file that is no export", e + "/notiz.TXT", noExport("notiz.TXT")},
      {"an unknown code", e + "/_XX2026.TXT", noExport("_XX2026.TXT")},
      {"no year in the name", e + "/_SO.TXT", noExport("_SO.TXT")},
      {"a lower-case ending", e + "/_SO2026.txt", noExport("_SO2026.txt")},
      {"a lower-case code", e + "/_so2026.TXT", noExport("_so2026.TXT")},
      {"a copy of an export", e + "/_SO2026 (1).TXT", noExport("_SO2026 (1).TXT")},
      {"a control character in the year (shown as U+FFFD)",
       e + "/_SO20\x01"
           "26.TXT",
       noExport("_SO20�26.TXT")},
      {"an export that is not there", e + "/_SO2025.TXT", kBadYear + e + "/_SO2025.TXT\n"},
      {"a folder of an export's name, without exports", e + "/_SO2027.TXT",
       "FEHLER: Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt\n"
       "Im Ordner liegt keiner der 13 Exporte.\nOrdner: " +
           e + "/_SO2027.TXT\n"},
      {"a bare name that is no export", "_SO.TXT",
       MissingExportsBox("Keiner der 13 Exporte für _SO.TXT ist da.", e,
                         "Im Ordner liegen Exporte für: 2026\n")},
  };
  const auto given = ListFolder(folders.exports);
  for (const auto& c : cases) {
    const RunResult run = RunProgram(folders.exports, {c.argument});
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(ListFolder(folders.exports), given) << c.what << ": nothing written or deleted";
  }
}

// What a file manager passes for what is dropped onto the program (or a user gives): a folder
// converts the one year of its exports, several exports of one year from one folder act as one
// (kept only after keep in front), anything mixed touches nothing.
TEST(DroppedExport, AFolderOrSeveralExportsActAsOneDrop) {
  const std::string several = "FEHLER: Bitte nur Exporte eines Jahres aus einem Ordner ziehen.\n";
  const struct {
    const char* what;
    std::vector<std::string> arguments;  // "<e>" stands for the exports' folder
    bool otherYear;                      // exports of 2025 beside them
    int exitCode;
    std::string err;  // "<e>" again
    bool kept;
  } cases[] = {
      {"the folder", {"<e>"}, false, 0, "", false},
      {"the folder with a separator at its end, keep", {"<e>/", "keep"}, false, 0, "", true},
      {"keep, then the folder", {"keep", "<e>"}, false, 0, "", true},
      {"the folder of two years",
       {"<e>"},
       true,
       2,
       "FEHLER: Im Ordner liegen Exporte mehrerer Jahre: 2025, 2026.\nOrdner: <e>\n"
       "Hinweis: Geben Sie den Pfad eines Exports des gewünschten Jahres an.\n",
       true},
      {"an export of the folder of two years", {"<e>/_SO2026.TXT"}, true, 0, "", false},
      {"two exports", {"<e>/_SO2026.TXT", "<e>/_MO2026.TXT"}, false, 0, "", false},
      {"all thirteen exports and keep in front",
       {"keep", "<e>/_OR2026.TXT", "<e>/_SO2026.TXT", "<e>/_MO2026.TXT", "<e>/_ME2026.TXT",
        "<e>/_VE2026.TXT", "<e>/_MA2026.TXT", "<e>/_JU2026.TXT", "<e>/_SA2026.TXT",
        "<e>/_UR2026.TXT", "<e>/_NE2026.TXT", "<e>/_PL2026.TXT", "<e>/_JG2026.TXT",
        "<e>/_JM2026.TXT"},
       false,
       0,
       "",
       true},
      {"exports of two years", {"<e>/_SO2026.TXT", "<e>/_SO2025.TXT"}, true, 2, several, true},
      {"an export and its folder", {"<e>/_SO2026.TXT", "<e>"}, false, 2, several, true},
  };
  for (const auto& c : cases) {
    DropFolders folders;
    if (c.otherYear) {
      ASSERT_EQ(Shell("cd '" + folders.exports +
                      "' && for f in _*2026.TXT; do cp \"$f\" "
                      "\"${f%2026.TXT}2025.TXT\"; done"),
                0);
    }
    const auto fill = [&](std::string text) {
      for (std::size_t at; (at = text.find("<e>")) != std::string::npos;) {
        text.replace(at, 3, folders.exports);
      }
      return text;
    };
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(fill(argument));
    const auto before = ListFolder(folders.exports);
    const RunResult run = RunProgram(folders.elsewhere, arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
    EXPECT_EQ(run.err, fill(c.err)) << c.what;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.out, DoneLines("2026", c.kept)) << c.what;
      EXPECT_EQ(ReadFile(folders.Export("_2026.TXT")), YearFileRunInPlace()) << c.what;
      EXPECT_EQ(ListFolder(folders.exports).size(),
                (c.kept ? kExportCount + 1 : 1u) + (c.otherYear ? kExportCount : 0))
          << c.what;
    } else {
      EXPECT_EQ(ListFolder(folders.exports), before) << c.what << ": nothing written or deleted";
    }
    EXPECT_EQ(ListFolder(folders.elsewhere), std::vector<std::string>{}) << c.what;
  }
}

// The second run in a folder: no export is there any more, the year file of the first run is,
// and the box says when it was written.
TEST(DroppedExport, TheSecondRunIsToldOfTheYearFileThere) {
  DropFolders folders;
  const RunResult first = RunProgram(folders.exports, {"2026"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const RunResult second = RunProgram(folders.exports, {"2026"});
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_EQ(second.err, MissingExportsBox("Keiner der 13 Exporte für 2026 ist da.\n" +
                                              YearFileThereLine(folders.Export("_2026.TXT")),
                                          folders.exports));
}

// The terminal shows an argument as it was typed: UTF-8 stays UTF-8; a byte that is no UTF-8 is
// read as Windows-1252; a character that the program's code page lacks becomes '?'.
TEST(CommandLine, RepeatsAnArgumentWithItsOwnCharacters) {
  ScratchFolder folder;
  const struct {
    std::string argument, shown;
  } cases[] = {
      {"Jahr ö/2026", "Jahr ö/2026"},
      {"ÄÖÜäöüß€/x", "ÄÖÜäöüß€/x"},
      {"x/20\xF6", "x/20ö"},
      {"x/Ω2026", "x/?2026"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgram(folder.Path(), {c.argument});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, kBadYear + c.shown + "\n");
  }

  // A file name made of the year text, in the message for too many rows.
  std::string sun = testing::Columns(22, {{15, "Naut. Anf."}}) + "\r\n";
  for (int k = 0; k < 369; ++k) sun += "01.01.2000\r\n";
  for (const std::string_view code : kExportCodes) {
    folder.Write(InputFileName(code, "2000ö"), code == kSunExport.code ? sun : "x\r\n");
  }
  const RunResult run = RunProgram(folder.Path(), {"2000ö"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "FEHLER: Zu viele Einträge in _SO2000ö.TXT\n");
}

}  // namespace
}  // namespace jahrtab::e2e
