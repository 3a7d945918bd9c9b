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

TEST(CommandLine, TakesTheAskingWordsAsAYearTextBesideOtherArguments) {
  DropFolders folders;
  const std::string more = "Im Ordner liegen Exporte für: 2026\n";
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--version", "keep"},
       MissingExportsBox("Keiner der 13 Exporte für --version ist da.", folders.exports, more)},
      {{"--help", "keep"},
       MissingExportsBox("Keiner der 13 Exporte für --help ist da.", folders.exports, more)},
      {{"-h", "a", "b"},
       MissingExportsBox("Keiner der 13 Exporte für -h ist da.", folders.exports, more)},
      {{"/?", "keep"}, std::string(kBadYear) + "/?\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunProgram(folders.exports, c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments[0];
    EXPECT_EQ(run.out, "") << c.arguments[0];
    EXPECT_EQ(run.err, c.err) << c.arguments[0];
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

TEST(DroppedExport, AnythingElseKeepsTheBoxOfTheYearText) {
  DropFolders folders;
  for (const char* name : {"notiz.TXT", "_XX2026.TXT", "_SO.TXT", "_SO2026.txt", "_so2026.TXT",
                           "_SO20\x01"
                           "26.TXT"}) {
    std::ofstream(folders.Export(name)) << "x";
  }
  ::mkdir(folders.Export("_SO2027.TXT").c_str(), 0755);
  const std::string e = folders.exports;
  const struct {
    const char* what;
    std::string argument;
    std::string err;
  } cases[] = {
      {"a file that is no export", e + "/notiz.TXT", kBadYear + e + "/notiz.TXT\n"},
      {"an unknown code", e + "/_XX2026.TXT", kBadYear + e + "/_XX2026.TXT\n"},
      {"no year in the name", e + "/_SO.TXT", kBadYear + e + "/_SO.TXT\n"},
      {"a lower-case ending", e + "/_SO2026.txt", kBadYear + e + "/_SO2026.txt\n"},
      {"a lower-case code", e + "/_so2026.TXT", kBadYear + e + "/_so2026.TXT\n"},
      {"an export that is not there", e + "/_SO2025.TXT", kBadYear + e + "/_SO2025.TXT\n"},
      {"a folder of an export's name", e + "/_SO2027.TXT", kBadYear + e + "/_SO2027.TXT\n"},
      {"a control character in the year (shown as U+FFFD)",
       e + "/_SO20\x01"
           "26.TXT",
       kBadYear + e + "/_SO20�26.TXT\n"},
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
