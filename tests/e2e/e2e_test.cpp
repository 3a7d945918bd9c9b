// The real program on real files: messages, exit codes, which files remain, and the year file's
// bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/e2e/program_run.h"
#include "tests/export_lines.h"
#include "tests/worked_example.h"
#include "vocabulary/exports.h"

namespace jahrtab::e2e {
namespace {

using testing::Columns;
using testing::CrlfLines;
using testing::kWorkedLocation;
using testing::WithDecimalSeparator;
using testing::WorkedExports;
using testing::WorkedYearFile;
using testing::YearFileBytes;

// Joins code and year into the file name, so "_SO" with "2000" becomes _SO2000.TXT. A code that is
// not in the map gets no file, which is how the tests below make an export missing.
void PutExports(const ScratchFolder& folder, const std::string& year,
                const std::map<std::string, std::string>& files) {
  for (const auto& [code, bytes] : files) folder.Write(code + year + ".TXT", bytes);
}

// Standard output is compared as a prefix only, because hints may follow the end message. Standard
// error must be empty. The folder listing must be exactly the year file, so an export left behind
// or a stray temporary file fails the test as well as a wrong byte.
TEST(Conversion, WritesTheWorkedExampleByteForByteAndDeletesTheExports) {
  ScratchFolder folder;
  PutExports(folder, "2000", WorkedExports());
  const RunResult run = RunProgram(folder.Path(), {"2000"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // (Then the hints: a day of each kind is no year.)
  EXPECT_EQ(run.out.rfind(DoneLines("2000", false), 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.List(), std::vector<std::string>{"_2000.TXT"});
  EXPECT_EQ(folder.Read("_2000.TXT"), WorkedYearFile());
}

TEST(Conversion, WritesTheSkeletonForExportsWithoutRows) {
  ScratchFolder folder;
  auto exports = WorkedExports();
  for (auto& [code, bytes] : exports) {
    // The +2 keeps the CRLF that ends the heading, so the export still has one complete line. This
    // relies on a CRLF being there: without one, npos + 2 wraps round to 1 and a single byte would
    // be left. The location export has no day rows and stays whole.
    if (code != "_OR") bytes = bytes.substr(0, bytes.find("\r\n") + 2);  // headings only
  }
  PutExports(folder, "2000", exports);
  const RunResult run = RunProgram(folder.Path(), {"2000"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The location still comes from its untouched export, while the five row texts are empty. The
  // year file therefore has its full frame even when there is nothing to put into it.
  EXPECT_EQ(folder.Read("_2000.TXT"), YearFileBytes(kWorkedLocation, "", "", "", "", ""));
}

TEST(Conversion, KeepsTheExportsWithExactlyTwoArguments) {
  // The number of arguments decides here, not the word: an empty second argument keeps the exports
  // just as "keep" does, while a third argument makes the run delete them again.
  const struct {
    std::vector<std::string> arguments;
    bool kept;
  } cases[] = {
      {{"1999"}, false},
      {{"1999", "keep"}, true},
      {{"1999", ""}, true},
      {{"1999", "x", "y"}, false},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    PutExports(folder, "1999", WorkedExports());
    // Taken before the run, so that the kept exports can be compared by content and not just by
    // name.
    const auto given = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), c.arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind(DoneLines("1999", c.kept), 0), 0u) << run.out;
    std::vector<std::string> expected{"_1999.TXT"};
    if (c.kept) {
      auto left = folder.Snapshot();
      // The year file is the one permitted addition. With it erased, the two snapshots must be
      // equal, which shows that no export was changed, removed or added.
      left.erase("_1999.TXT");
      EXPECT_EQ(left, given) << "the exports are untouched";
    } else {
      EXPECT_EQ(folder.List(), expected) << c.arguments.size() << " arguments";
    }
  }
}

// The year text serves to build file names and need not be a number: "abc" reads _SOabc.TXT and
// its companions and writes _abc.TXT.
TEST(Conversion, TakesAnyYearTextThatNamesFilesHere) {
  ScratchFolder folder;
  PutExports(folder, "abc", WorkedExports());
  const RunResult run = RunProgram(folder.Path(), {"abc"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.List(), std::vector<std::string>{"_abc.TXT"});
}

TEST(Conversion, ReplacesALongerOldYearFileCompletely) {
  ScratchFolder folder;
  PutExports(folder, "2000", WorkedExports());
  // The old file is made longer than the new one, so that writing over it without cutting it off
  // would leave a tail of x's and fail the byte comparison.
  folder.Write("_2000.TXT", std::string(200000, 'x'));
  const RunResult run = RunProgram(folder.Path(), {"2000"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Read("_2000.TXT"), WorkedYearFile());
}

// The new year file takes the permission bits of the one it replaces (whatever the umask says);
// without one it is made as any new file is.
TEST(Conversion, GivesTheYearFileThePermissionBitsOfTheOneItReplaces) {
  // 0600 is narrower and 0666 wider than what a umask of 022 gives a new file (0644). A program
  // that just created the file anew could not meet all three modes.
  for (const mode_t mode : {0600, 0640, 0666}) {
    ScratchFolder folder;
    PutExports(folder, "2000", WorkedExports());
    folder.Write("_2000.TXT", "old year file");
    // Set explicitly, since the mode a file gets at its creation is reduced by the umask of the
    // test process.
    ASSERT_EQ(::chmod((folder / "_2000.TXT").c_str(), mode), 0);
    const RunResult run = RunProgram(folder.Path(), {"2000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat status;
    ASSERT_EQ(::stat((folder / "_2000.TXT").c_str(), &status), 0);
    // The mask 0777 strips the file type bits that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, mode) << std::oct << mode;
    EXPECT_EQ(folder.Read("_2000.TXT"), WorkedYearFile());
  }
  ScratchFolder folder;
  PutExports(folder, "2000", WorkedExports());
  // The umask can only be read by setting it. The first call returns the old value and the next
  // one puts it back before the program starts, so that the program inherits the same umask the
  // expectation uses.
  const mode_t umask = ::umask(022);
  ::umask(umask);
  EXPECT_EQ(RunProgram(folder.Path(), {"2000"}).exitCode, 0);
  struct stat status;
  ASSERT_EQ(::stat((folder / "_2000.TXT").c_str(), &status), 0);
  // With a umask of 022 this is 0666 & ~022 = 0644.
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~umask);
}

// A run that a "FEHLER" box ends: exit code 2, the box's text on standard error, and no file
// touched.
struct StopCase {
  const char* what;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> changes;  // export code -> new bytes ("" removes it)
  // Written without the leading "FEHLER: " and the final newline, which the test adds to each
  // message. "<folder>" may occur once and is replaced by the path of the scratch folder.
  std::string message;                         // UTF-8
};

TEST(Conversion, StopsWithAMessageAndTouchesNothing) {
  // The heading has the twilight column, so the export gets past that check and the run reaches
  // the one for too many rows.
  std::string sunRows = Columns(22, {{15, "Naut. Anf."}}) + "\r\n";
  for (int k = 0; k < 369; ++k) sunRows += "01.01.2000\r\n";
  // "<folder>" stands for the folder of the run.
  const std::string missing =
      "Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt\n";
  // Each case starts from the complete worked exports of 2000 and alters just what it names. The
  // year text with the control character is split into two literals because a hex escape takes in
  // all hex digits that follow: "\x0100" would be one escape, not the character 1 and two zeros.
  const StopCase cases[] = {
      {"no argument",
       {},
       {},
       "Aufruf: JAHRTAB {Jahr}\nGeben Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren "
       "Ordner als Argument an.\nIm Ordner der Exporte: jahrtab Jahr [keep]; mehr mit jahrtab "
       "--help."},
      {"a missing satellite export",
       {"2000"},
       {{"_JM", ""}},
       missing + "Es fehlt: _JM2000.TXT\nOrdner: <folder>"},
      {"a missing location export",
       {"2000", "keep"},
       {{"_OR", ""}},
       missing + "Es fehlt: _OR2000.TXT\nOrdner: <folder>"},
      {"the year of other exports",
       {"2001"},
       {},
       missing + "Keiner der 13 Exporte für 2001 ist da.\nOrdner: <folder>\n"
                 "Im Ordner liegen Exporte für: 2000"},
      {"no twilight columns",
       {"2000"},
       {{"_SO", CrlfLines({Columns(22, {{15, "Naut. Anf"}})})}},
       "Sonnenephemeriden ohne Dämmerung. Einschalten und nochmal von vorn!"},
      {"369 sun rows", {"2000"}, {{"_SO", sunRows}}, "Zu viele Einträge in _SO2000.TXT"},
      {"a path in the year text", {"../2000"}, {}, "Ungültige Jahresangabe: ../2000"},
      {"a folder in the year text", {"x/2000"}, {}, "Ungültige Jahresangabe: x/2000"},
      {"a backslash in the year text", {"x\\2000"}, {}, "Ungültige Jahresangabe: x\\2000"},
      {"a drive in the year text", {"C:2000"}, {}, "Ungültige Jahresangabe: C:2000"},
      {"a control character in the year text, shown as U+FFFD",
       {"20\x01"
        "00"},
       {},
       "Ungültige Jahresangabe: 20�00"},
  };
  for (const StopCase& c : cases) {
    ScratchFolder folder;
    auto exports = WorkedExports();
    for (const auto& [code, bytes] : c.changes) {
      // Empty bytes mean "no such file", so this table cannot express an export that exists but is
      // empty.
      if (bytes.empty()) {
        exports.erase(code);
      } else {
        exports[code] = bytes;
      }
    }
    PutExports(folder, "2000", exports);
    // An old year file lies in the folder so that the snapshot also catches a run that empties or
    // replaces it before it stops.
    folder.Write("_2000.TXT", "old year file");
    const auto given = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.what;
    std::string message = c.message;
    if (message.find("<folder>") != std::string::npos) {
      // 8 is the length of "<folder>".
      message.replace(message.find("<folder>"), 8, folder.Path());
    }
    EXPECT_EQ(run.err, "FEHLER: " + message + "\n") << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // Compares names and contents, so neither a deleted export nor a rewritten year file gets
    // through.
    EXPECT_EQ(folder.Snapshot(), given) << c.what << ": nothing read is changed";
  }
}

// A folder under an export's name must count as a missing export, not as one that fails on
// reading: exit code 2 with the box for missing files, not the runtime error's 1.
TEST(Conversion, AFolderIsNoExport) {
  ScratchFolder folder;
  auto exports = WorkedExports();
  exports.erase("_MO");
  PutExports(folder, "2000", exports);
  ASSERT_EQ(::mkdir((folder / "_MO2000.TXT").c_str(), 0755), 0);
  const RunResult run = RunProgram(folder.Path(), {"2000"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, MissingExportsBox("Es fehlt: _MO2000.TXT", folder.Path()));
  // Twelve exports and the folder _MO2000.TXT make thirteen entries. A year file written by
  // mistake would be a fourteenth.
  EXPECT_EQ(folder.List().size(), kExportCount);
}

// These failures appear while cells are converted, after the files have been found, hence exit
// code 1 and not the 2 of the checks in front. A row that ends before column 23 behaves as if that
// cell were empty and is reported as ''. For 5:30 the message quotes '5:', the first two
// characters, where a two-digit hour is expected.
TEST(Conversion, ACellThatIsNoNumberEndsTheRunThroughTheRuntimeErrorBox) {
  const struct {
    const char* code;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"_MO",
       CrlfLines({Columns(23, {}),
                  Columns(23, {{1, "01.01.2000"}, {13, "1"}, {15, "1"}, {16, "abc"}, {23, "1"}})}),
       "'abc' ist kein gültiger Fließkommawert."},
      {"_MO",
       CrlfLines(
           {Columns(23, {}), Columns(22, {{1, "01.01.2000"}, {13, "1"}, {15, "1"}, {16, "1"}})}),
       "'' ist kein gültiger Fließkommawert."},
      {"_JG", CrlfLines({"h", "01.01.2000\t5:30"}), "'5:' ist kein gültiger Integerwert."},
      {"_JM", CrlfLines({"h", "01.01.2000\t9:05\tI, BA"}), "'9:' ist kein gültiger Integerwert."},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    auto exports = WorkedExports();
    exports[c.code] = c.bytes;
    PutExports(folder, "2000", exports);
    // The old year file must survive too, so a conversion error has to come before the year file
    // is replaced.
    folder.Write("_2000.TXT", "old year file");
    const auto given = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), {"2000"});
    EXPECT_EQ(run.exitCode, 1) << c.code;
    EXPECT_EQ(RuntimeBoxMessage(run, "KonvertierungsFehler"), c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.Snapshot(), given) << "no export deleted, the old year file intact";
  }
}

// The bytes of a bundled export (Windows-1252) with cell `field` of line `line` (counted from 1,
// the heading is line 1) replaced by `cell`.
std::string WithCell(const std::string& bytes, int line, int field, const std::string& cell) {
  std::size_t from = 0;
  for (int k = 1; k < line; ++k) from = bytes.find("\r\n", from) + 2;
  const std::size_t end = bytes.find("\r\n", from);
  std::size_t cellFrom = from;
  // Field 9 is reached by skipping eight tabs. The search does not stop at the end of the line, so
  // the field must exist in it, or the replacement would land in a later line.
  for (int k = 1; k < field; ++k) cellFrom = bytes.find('\t', cellFrom) + 1;
  std::size_t cellEnd = bytes.find('\t', cellFrom);
  // The last cell of a line has no tab of its own: the search finds one in a later line or none at
  // all. The cell then ends at the CRLF, which stays in place.
  if (cellEnd == std::string::npos || cellEnd > end) cellEnd = end;
  return bytes.substr(0, cellFrom) + cell + bytes.substr(cellEnd);
}

// The bundled year with one damage per kind of runtime failure: the terminal shows the runtime
// box's three lines (the message, then the place), nothing is deleted, the exit code is 1.
TEST(Conversion, EveryRuntimeFailureOfTheBundledYearNamesItsPlace) {
  const struct {
    const char* what;
    const char* code;  // the export damaged; nullptr: none
    // Both count from 1, as WithCell does and as the place in the message does.
    int line, field;
    // Raw Windows-1252 bytes as in the exports; \xB0 is the degree sign. The message quotes the
    // cell without what follows the number: "+18x\xB0 12' 00\"" is reported as '+18x' and "-1O.5
    // mag" as '-1O.5'.
    const char* cell;
    const char* failureClass;
    const char* message;
    // Most export cells are named by line, column and heading, the satellite export's by the line
    // alone, and the year file by its name alone.
    const char* place;
    bool dropped;  // started with the full path of an export from another folder
  } cases[] = {
      {"a planet cell", "_MA", 46, 9, "+18x\xB0 12' 00\"", "KonvertierungsFehler",
       "'+18x' ist kein gültiger Fließkommawert.", "Datei _MA2026.TXT, Zeile 46, Spalte 9 (Dekl.)",
       false},
      {"a planet cell, started with a dropped export", "_MA", 46, 9, "+18x\xB0 12' 00\"",
       "KonvertierungsFehler", "'+18x' ist kein gültiger Fließkommawert.",
       "Datei _MA2026.TXT, Zeile 46, Spalte 9 (Dekl.)", true},
      {"a heading with a letter beyond ASCII", "_JU", 100, 24, "4x\"", "KonvertierungsFehler",
       "'4x' ist kein gültiger Fließkommawert.",
       "Datei _JU2026.TXT, Zeile 100, Spalte 24 (Äq.-Durchm.)", false},
      {"a moon cell", "_MO", 10, 16, "-1O.5 mag", "KonvertierungsFehler",
       "'-1O.5' ist kein gültiger Fließkommawert.",
       "Datei _MO2026.TXT, Zeile 10, Spalte 16 (Helligkeit)", false},
      {"a Red Spot cell", "_JG", 5, 2, "5:30", "KonvertierungsFehler",
       "'5:' ist kein gültiger Integerwert.", "Datei _JG2026.TXT, Zeile 5, Spalte 2 (Zeit)", false},
      {"a satellite time cell", "_JM", 12, 2, "9:05", "KonvertierungsFehler",
       "'9:' ist kein gültiger Integerwert.", "Datei _JM2026.TXT, Zeile 12", false},
      {"a satellite date piece refused in pairing", "_JM", 20, 1, "--.--.----",
       "KonvertierungsFehler", "'--' ist kein gültiger Integerwert.", "Datei _JM2026.TXT, Zeile 20",
       false},
      {"a year file that cannot be written (a folder under its name)", nullptr, 0, 0, "",
       "DateiFehler", "Dateizugriff verweigert.", "Datei _2026.TXT", true},
  };
  for (const auto& c : cases) {
    ScratchFolder folder, elsewhere;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    if (c.code != nullptr) {
      const std::string name = c.code + std::string("2026.TXT");
      folder.Write(name, WithCell(folder.Read(name), c.line, c.field, c.cell));
    } else {
      // A folder under the year file's name lets the conversion succeed and makes the writing
      // fail, so this case reaches the file error and not a cell error.
      ASSERT_EQ(::mkdir((folder / "_2026.TXT").c_str(), 0755), 0);
    }
    const auto given = folder.Snapshot();
    // A dropped run names the sun export, whichever export is damaged, and starts in an empty
    // folder. The place in the message must still give the bare file name, as in a run started
    // beside the exports.
    const RunResult run = c.dropped ? RunProgram(elsewhere.Path(), {folder / "_SO2026.TXT"})
                                    : RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(RuntimeBoxMessage(run, c.failureClass), c.message) << c.what << "\n" << run.err;
    // Cuts off the first line of the box, so that the message, the place and the optional folder
    // line can be compared in full. Any additional line would fail the test.
    const std::string lines = run.err.substr(run.err.find('\n') + 1);
    // Access denied names the folder too, as the system gives its path.
    const std::string folderLine = std::string(c.message) == "Dateizugriff verweigert."
                                       ? "Ordner: " + folder.Path() + "\n"
                                       : "";
    EXPECT_EQ(lines, std::string(c.message) + "\n" + c.place + "\n" + folderLine) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // Compared as a plain truth value: EXPECT_EQ would print the contents of the whole bundled
    // year if it failed.
    EXPECT_TRUE(folder.Snapshot() == given) << c.what << ": nothing deleted or written";
  }
}

TEST(Conversion, ReadsTheDecimalSeparatorOfTheLocale) {
  // The exit status is that of grep, the last command of the pipe, and is 0 if the locale is
  // listed. Without the locale the comma cases below could not be told from a program that ignores
  // the locale.
  if (Shell("locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'") != 0) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not generated (locale-gen de_DE.UTF-8)";
  }
  // The worked exports with decimal commas in every number the readers convert (the location's
  // texts stay as they are).
  auto commas = WorkedExports();
  for (auto& [code, bytes] : commas) {
    // The location is copied as text and not converted to numbers, so changing its points would
    // change the expected year file.
    if (code != kLocationExport.code) bytes = WithDecimalSeparator(bytes, ',');
  }
  {
    ScratchFolder folder;
    PutExports(folder, "2000", commas);
    // Commas are accepted on reading, yet the result must equal the worked year file byte for
    // byte: the locale governs the input and not the output.
    const RunResult run = RunProgram(folder.Path(), {"2000"}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("_2000.TXT"), WorkedYearFile()) << "points in the year file";
  }
  {
    ScratchFolder folder;
    PutExports(folder, "2000", WorkedExports());
    // The reverse case: under a comma locale the same exports with points are refused, so the
    // program does not accept both separators side by side.
    const RunResult run = RunProgram(folder.Path(), {"2000"}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(RuntimeBoxMessage(run, "KonvertierungsFehler"),
              "'62.318' ist kein gültiger Fließkommawert.");
  }
  {
    ScratchFolder folder;
    PutExports(folder, "2000", commas);
    const RunResult run = RunProgram(folder.Path(), {"2000"}, {"LC_ALL=en_US.UTF-8"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(RuntimeBoxMessage(run, "KonvertierungsFehler"),
              "'62,318' ist kein gültiger Fließkommawert.");
  }
  // The first of LC_ALL, LC_NUMERIC and LANG that is set and not empty names the locale; the C
  // locale by any of its names has the point.
  const struct {
    // Always in the order LC_ALL, LC_NUMERIC, LANG; the failure text below reads entries 1 and 2.
    // An empty LC_ALL is passed over, so in the first choice LC_NUMERIC wins over LANG=C. In the
    // third, LC_ALL=C.UTF-8 overrides two German settings.
    std::vector<std::string> env;
    bool comma;
  } choices[] = {
      {{"LC_ALL=", "LC_NUMERIC=de_DE.UTF-8", "LANG=C"}, true},
      {{"LC_ALL=", "LC_NUMERIC=", "LANG=de_DE.UTF-8"}, true},
      {{"LC_ALL=C.UTF-8", "LC_NUMERIC=de_DE.UTF-8", "LANG=de_DE.UTF-8"}, false},
      {{"LC_ALL=", "LC_NUMERIC=POSIX", "LANG=de_DE.UTF-8"}, false},
      {{"LC_ALL=", "LC_NUMERIC=", "LANG=C"}, false},
  };
  for (const auto& choice : choices) {
    ScratchFolder folder;
    PutExports(folder, "2000", commas);
    const RunResult run = RunProgram(folder.Path(), {"2000"}, choice.env);
    // All choices use the exports with commas, so the exit code tells which separator was in
    // force: 0 for the comma, 1 for the point.
    EXPECT_EQ(run.exitCode, choice.comma ? 0 : 1) << choice.env[1] << " " << choice.env[2];
    if (!choice.comma) {
      EXPECT_EQ(RuntimeBoxMessage(run, "KonvertierungsFehler"),
                "'62,318' ist kein gültiger Fließkommawert.");
    }
  }
}

// chattr +i makes a file immutable even for root; tests that need a file the program cannot
// change use it and skip where the file system does not take it.
bool MakeImmutable(const std::string& path) {
  // False covers a missing chattr, a file system without the flag and a lack of rights; the
  // callers skip in each case. The path stands in single quotes and must not contain one itself.
  return Shell("chattr +i '" + path + "' 2>/dev/null") == 0;
}

TEST(Conversion, AnExportThatCannotBeDeletedLeavesAllThirteen) {
  for (const char* code : {"_OR", "_MA", "_JM"}) {
    ScratchFolder folder;
    PutExports(folder, "2000", WorkedExports());
    // The flag is set on one export per round, after all thirteen are written. GTEST_SKIP returns
    // from the test body, so the first refusal ends the whole test, not just this round.
    if (!MakeImmutable(folder / (code + std::string("2000.TXT")))) {
      GTEST_SKIP() << "chattr +i is not available here";
    }
    const RunResult run = RunProgram(folder.Path(), {"2000"});
    EXPECT_EQ(run.exitCode, 1) << code;
    EXPECT_EQ(RuntimeBoxMessage(run, "DateiFehler"), "Dateizugriff verweigert.") << code;
    EXPECT_EQ(run.out, "") << "no end message";
    auto names = SortedExportNames("2000");
    // Goes to the front because List is compared in sorted order and the digit 2 sorts before the
    // capital letters of the export codes.
    names.insert(names.begin(), "_2000.TXT");
    EXPECT_EQ(folder.List(), names) << code << ": every export kept";
    // The year file is finished before any export is deleted, so a failed deletion loses no data:
    // the results and all thirteen sources are there. The exit code is still 1, and the end
    // message is missing.
    EXPECT_EQ(folder.Read("_2000.TXT"), WorkedYearFile()) << "the year file is complete";
  }
}

TEST(Conversion, AWriteProtectedYearFileStaysAsItWas) {
  ScratchFolder folder;
  PutExports(folder, "2000", WorkedExports());
  folder.Write("_2000.TXT", "old year file");
  ::chmod((folder / "_2000.TXT").c_str(), 0444);
  // Permission bits do not stop root, so root needs the immutable flag. For other users the first
  // condition is false and chattr is not tried.
  if (::geteuid() == 0 && !MakeImmutable(folder / "_2000.TXT")) {
    GTEST_SKIP() << "root ignores the write protection and chattr +i is not available";
  }
  const RunResult run = RunProgram(folder.Path(), {"2000"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(RuntimeBoxMessage(run, "DateiFehler"), "Dateizugriff verweigert.");
  // Write protection has to hold even if the new bytes are prepared in another file: a rename over
  // a protected file needs rights on the folder, not on the file, and would go through.
  EXPECT_EQ(folder.Read("_2000.TXT"), "old year file");
  auto names = SortedExportNames("2000");
  names.insert(names.begin(), "_2000.TXT");
  EXPECT_EQ(folder.List(), names) << "no export deleted, no temporary file left";
}

// The lines of one section of a year file (without marker, heading and the empty line).
std::vector<std::string> SectionRows(const std::string& yearFile, const std::string& marker) {
  std::vector<std::string> rows;
  std::istringstream lines(yearFile);
  std::string line;
  // inside holds from the marker to the end of the section, heading just for the line after the
  // marker. The lines "-GRF-", a heading, one row and an empty line therefore give one row. A
  // marker that does not occur gives an empty list.
  bool inside = false, heading = false;
  while (std::getline(lines, line)) {
    // getline removes the "\n" alone. With the "\r" left on, neither the marker nor the empty line
    // at the end of a section would be recognised.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == marker) {
      inside = heading = true;
    } else if (inside && heading) {
      heading = false;
    } else if (inside && line.empty()) {
      break;
    } else if (inside) {
      rows.push_back(line);
    }
  }
  return rows;
}

// The markers of the sections with one row per day: the sun, the moon and the eight planets.
std::vector<std::string> DayMarkers() {
  std::vector<std::string> markers{std::string(kSunExport.marker), std::string(kMoonExport.marker)};
  for (const PlanetExport& planet : kPlanetExports) markers.emplace_back(planet.marker);
  return markers;
}

// Splits a row at its tabs and keeps empty cells, so that the indices stay equal to the columns.
// An empty row gives no cells at all.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
  // getline reports no empty piece after a final tab, so it is added here: "a\tb\t" gives three
  // cells, the last one empty.
  if (!row.empty() && row.back() == '\t') cells.push_back("");
  return cells;
}

// Converts the bundled year once and lets all tests of the suite look at the same result. They
// must only read it, since a change made by one test would be seen by the next. The run has no
// "keep", so the exports are gone from the scratch folder; a test that needs one reads it from the
// sample folder.
class BundledYear : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder;
    folder_->CopyFrom(JAHRTAB_SAMPLE_DIR);
    // The order matters: the exports must be there before the run, and the year file can be read
    // only after it.
    run_ = new RunResult(RunProgram(folder_->Path(), {"2026"}));
    yearFile_ = new std::string(folder_->Read("_2026.TXT"));
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete run_;
    delete yearFile_;
  }
  // Pointers, so that the objects are made in SetUpTestSuite and destroyed in TearDownTestSuite,
  // not at program start and end.
  static ScratchFolder* folder_;
  static RunResult* run_;
  static std::string* yearFile_;
};
ScratchFolder* BundledYear::folder_;
RunResult* BundledYear::run_;
std::string* BundledYear::yearFile_;

TEST_F(BundledYear, ConvertsWithOnlyTheEndMessage) {
  EXPECT_EQ(run_->exitCode, 0);
  // An exact comparison, unlike the prefix used for the worked exports: any hint after the end
  // message would fail here.
  EXPECT_EQ(run_->out, DoneLines("2026", false)) << "no hint: every export holds its year";
  EXPECT_EQ(run_->err, "");
  EXPECT_EQ(folder_->List(), std::vector<std::string>{"_2026.TXT"});
  EXPECT_EQ(yearFile_->substr(0, 4), "V2\r\n");
  for (const std::string& marker : DayMarkers()) {
    // 2026 is no leap year, so each daily section must have 365 rows. A skipped or doubled day
    // changes the count.
    EXPECT_EQ(SectionRows(*yearFile_, marker).size(), 365u) << marker;
  }
  EXPECT_FALSE(SectionRows(*yearFile_, "-GRF-").empty());
  EXPECT_FALSE(SectionRows(*yearFile_, "-JMONDE-").empty());
  EXPECT_EQ(*yearFile_, BundledYearFile()) << "the same year file when the exports are kept";
}

// Distances worked out independently from the right ascension and declination cells of the
// exports (spherical law of cosines in double precision, a minus sign applying to the whole
// angle), rounded to two decimals.
TEST_F(BundledYear, GivesEachPlanetItsDistanceFromTheMoon) {
  const struct {
    const char* marker;
    const char* date;
    const char* mondAbst;
  } cases[] = {
      {"-VENUS-", "01.01.2026", "146.30"},  {"-MARS-", "01.01.2026", "142.87"},
      {"-SATURN-", "01.01.2026", "69.78"},  {"-VENUS-", "08.03.2026", "141.02"},
      {"-MARS-", "08.03.2026", "113.64"},   {"-SATURN-", "08.03.2026", "141.53"},
      {"-VENUS-", "19.03.2026", "18.91"},   {"-MARS-", "19.03.2026", "13.98"},
      {"-SATURN-", "19.03.2026", "7.84"},   {"-VENUS-", "11.04.2026", "103.90"},
      {"-MARS-", "11.04.2026", "60.95"},    {"-SATURN-", "11.04.2026", "66.75"},
      {"-VENUS-", "31.12.2026", "41.07"},   {"-MARS-", "31.12.2026", "33.21"},
      {"-SATURN-", "31.12.2026", "172.18"},
  };
  for (const auto& c : cases) {
    // Makes a date without a row fail; otherwise the loop would pass without having compared
    // anything.
    bool found = false;
    for (const std::string& row : SectionRows(*yearFile_, c.marker)) {
      const std::vector<std::string> cells = Cells(row);
      if (cells[0] != c.date) continue;
      found = true;
      // The distance is the tenth and last cell. The assertion comes first because the index 9
      // below would be out of range in a shorter row.
      ASSERT_EQ(cells.size(), 10u) << row;
      EXPECT_EQ(cells[9], c.mondAbst) << c.marker << " " << c.date;
    }
    EXPECT_TRUE(found) << c.marker << " " << c.date;
  }
}

TEST_F(BundledYear, ListsTheNightTransitsOfTheRedSpot) {
  const std::vector<std::string> rows = SectionRows(*yearFile_, "-GRF-");
  // The export has 883 transits, of which 414 fall at hours 0-5 and 19-23 (counted with awk over
  // the export's time column).
  std::size_t transits = 0;
  // The first cell is the date and the others are times: "01.01.2026\t00:32\t20:24" has three
  // cells and counts as two transits.
  for (const std::string& row : rows) transits += Cells(row).size() - 1;
  EXPECT_EQ(transits, 414u);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "01.01.2026\t00:32\t20:24");  // 10:28 dropped
  EXPECT_EQ(rows[1], "03.01.2026\t02:10\t22:02");  // 2 January: 06:19 and 16:15, both day
}

TEST_F(BundledYear, MergesTheSatellitePhenomenaInTimeOrder) {
  const std::vector<std::string> rows = SectionRows(*yearFile_, "-JMONDE-");
  // Worked by hand from the first lines of the export.
  const std::vector<std::string> first = {
      "01.01.2026\t03:02\t2\tSS\t01.01.2026\t05:53",  // II shadow begin and end
      "01.01.2026\t03:30\t2\tDD\t01.01.2026\t06:22",
      "01.01.2026\t15:00\t1\tB\t01.01.2026\t19:16",   // an end alone: begin 15:00 the same day
      "01.01.2026\t21:24\t4\tVB\t02.01.2026\t03:14",  // V begin with B end, across midnight
      "02.01.2026\t21:14\t2\tVB\t03.01.2026\t00:26", "04.01.2026\t15:00\t2\tS\t04.01.2026\t19:11",
      "04.01.2026\t15:00\t2\tD\t04.01.2026\t19:28",
      "05.01.2026\t05:44\t1\tV\t05.01.2026\t09:00",  // a begin alone: end 09:00 the same day
  };
  // Stops the test before begin() + 8 can go past the end; 8 is the number of rows in first and
  // has to change with it.
  ASSERT_GE(rows.size(), first.size());
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 8), first);
  EXPECT_EQ(rows.back(), "28.12.2026\t15:00\t1\tB\t28.12.2026\t21:10");

  // Every instant of the export is in exactly one row, as the begin or the end of its satellite's
  // record; what a row has beyond the export's instants is a placeholder (15:00 begin, 09:00 end).
  std::vector<std::array<std::string, 6>> records;
  for (const std::string& row : rows) {
    // The cells are begin date, begin time, satellite number, code, end date and end time. The
    // code has the letter of the begin, then that of the end, or a single letter if just one of
    // them was in the export.
    const std::vector<std::string> c = Cells(row);
    ASSERT_EQ(c.size(), 6u) << row;
    records.push_back({c[0], c[1], c[2], c[3], c[4], c[5]});
  }
  // Two marks per row, since a row can account for two instants of the export, its begin and its
  // end. Without them one row could answer for several equal instants.
  std::vector<bool> beginUsed(records.size()), endUsed(records.size());
  std::ifstream exportFile(std::string(JAHRTAB_SAMPLE_DIR) + "/_JM2026.TXT", std::ios::binary);
  std::string line;
  std::getline(exportFile, line);  // headings
  int instants = 0;
  const char* const numerals[] = {"I", "II", "III", "IV"};
  while (std::getline(exportFile, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank
    const std::vector<std::string> c = Cells(line);
    // The third cell holds numeral and code, as in "I, BA": the numeral is what precedes the
    // comma, and the code loses the blank after it.
    const std::string numeral = c[2].substr(0, c[2].find(','));
    std::string code = c[2].substr(c[2].find(',') + 1);
    code.erase(0, code.find_first_not_of(' '));
    // A second letter A makes the instant a begin; anything else is taken as an end. "BA" is thus
    // the begin of a B phenomenon.
    const bool begin = code.size() > 1 && code[1] == 'A';
    const std::string satellite =
        std::to_string(std::find(std::begin(numerals), std::end(numerals), numeral) - numerals + 1);
    ++instants;
    bool matched = false;
    for (std::size_t r = 0; r < records.size() && !matched; ++r) {
      auto& used = begin ? beginUsed : endUsed;
      const auto& rec = records[r];
      // Passes over rows whose begin or end is already taken, so that two identical instants need
      // two rows.
      if (used[r] || rec[2] != satellite) continue;
      // A begin is compared with the first two cells and the first letter of the code, an end with
      // the last two cells and the last letter. The row 01.01.2026 21:24, 4, VB, 02.01.2026 03:14
      // takes a V begin at 21:24 and a B end at 03:14. With a one-letter code, front and back are
      // the same letter.
      if ((begin ? rec[0] : rec[4]) == c[0] && (begin ? rec[1] : rec[5]) == c[1] &&
          (begin ? rec[3].front() : rec[3].back()) == code[0]) {
        used[r] = matched = true;
      }
    }
    EXPECT_TRUE(matched) << "no row for " << line;
  }
  // Also guards the loop itself: if the export could not be opened, nothing would be read and no
  // comparison above would fail.
  EXPECT_EQ(instants, 583);
  for (std::size_t r = 0; r < records.size(); ++r) {
    // The check in the other direction: a time in the year file that no instant of the export
    // accounts for must be the placeholder.
    if (!beginUsed[r]) {
      EXPECT_EQ(records[r][1], "15:00") << rows[r];
    }
    if (!endUsed[r]) {
      EXPECT_EQ(records[r][5], "09:00") << rows[r];
    }
    // A row with neither side matched would consist of placeholders alone, a phenomenon the export
    // does not have.
    EXPECT_TRUE(beginUsed[r] || endUsed[r]) << rows[r];
  }
}

}  // namespace
}  // namespace jahrtab::e2e
