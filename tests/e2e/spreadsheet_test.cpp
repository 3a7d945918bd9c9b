// Exports that went through a spreadsheet program, one cell of the bundled year changed as such a
// program changes it: the year file of the original exports, or a "FEHLER" box that says what was
// found, where, what was expected and where the guide says how to keep an export, with every
// export kept.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_run.h"
#include "tests/saved_as.h"
#include "vocabulary/exports.h"

namespace jahrtab::e2e {
namespace {

const char kHint[] =
    "Hinweis: Mit einer Tabellenkalkulation gespeichert? LIESMICH.TXT, Abschnitt „Exporte "
    "bearbeiten“, sagt wie.";

// The bytes of an export with cell `field` of line `line` (both counted from 1; the heading is
// line 1; field 0: the whole line) replaced by `cell`; lines end at LF, with or without a CR in
// front.
std::string WithCell(const std::string& bytes, int line, int field, const std::string& cell) {
  std::size_t from = 0;
  for (int k = 1; k < line; ++k) from = bytes.find('\n', from) + 1;
  std::size_t end = bytes.find('\n', from);
  if (end > from && bytes[end - 1] == '\r') --end;
  std::size_t cellFrom = from;
  for (int k = 1; k < field; ++k) cellFrom = bytes.find('\t', cellFrom) + 1;
  std::size_t cellEnd = field == 0 ? end : bytes.find('\t', cellFrom);
  if (cellEnd == std::string::npos || cellEnd > end) cellEnd = end;
  return bytes.substr(0, cellFrom) + cell + bytes.substr(cellEnd);
}

std::string SampleExport(const std::string& code) {
  return ReadFile(std::string(JAHRTAB_SAMPLE_DIR) + "/" + code + "2026.TXT");
}

struct CellChange {
  const char* what;
  const char* code;
  int line, field;
  std::string cell;  // Windows-1252
  // The box's four lines (UTF-8) after "FEHLER: "; empty: the year file of the originals.
  std::string box;
};

TEST(Spreadsheet, OneCellChangedAsASpreadsheetProgramChangesIt) {
  const std::string hint = std::string("\n") + kHint + "\n";
  const CellChange cases[] = {
      // Read as the original.
      {"a declination quoted, its quote doubled", "_MA", 2, 9, "\"-23\xB0 43' 23.6\"\"\"", ""},
      {"the latitude quoted", "_OR", 1, 2,
       "\"51\xB0"
       "03'00\"\" N\"",
       ""},
      {"the twilight heading quoted", "_SO", 1, 15, "\"Naut. Anf.\"", ""},
      {"a magnitude quoted for its blank", "_MO", 2, 16, "\"-12.67 mag\"", ""},
      {"a satellite cell quoted", "_JM", 2, 3, "\"II, SA\"", ""},
      {"a sunset in the 12-hour form", "_SO", 2, 11, "04:23:00 PM", ""},
      {"the same without seconds", "_SO", 2, 11, "4:23 PM", ""},
      {"the same in small letters without a blank", "_SO", 2, 11, "4:23pm", ""},
      {"a moonrise after noon", "_MO", 2, 9, "01:46:00 PM", ""},
      {"a culmination at noon", "_MA", 2, 13, "12:32 PM", ""},
      {"a Red Spot transit after midnight", "_JG", 2, 2, "12:32:00 AM", ""},
      {"a satellite time", "_JM", 2, 2, "03:02:00 am", ""},
      {"two cells more than the sun's headings", "_SO", 2, 22, "-3m 33s\tx\ty", ""},
      {"four empty cells after the sun's last (a column once used, emptied again)", "_SO", 2, 22,
       "-3m 33s\t\t\t\t", ""},
      {"a satellite line quoted whole (opened without the tab as separator)", "_JM", 2, 0,
       "\"01.01.2026\t03:02\tII, SA\t54\xB0\t-48\xB0\"", ""},
      // Refused.
      {"a sun date rewritten", "_SO", 2, 1, "01/01/26",
       "Ungültiges Datum: 01/01/26\nDatei _SO2026.TXT, Zeile 2, Spalte 1 (Datum)\nErwartet: ein "
       "Datum wie 01.01.2026." +
           hint},
      {"a Red Spot date rewritten", "_JG", 2, 1, "2026/01/01",
       "Ungültiges Datum: 2026/01/01\nDatei _JG2026.TXT, Zeile 2, Spalte 1 (Datum)\nErwartet: ein "
       "Datum wie 01.01.2026." +
           hint},
      {"a satellite date rewritten", "_JM", 2, 1, "1-Jan-2026",
       "Ungültiges Datum: 1-Jan-2026\nDatei _JM2026.TXT, Zeile 2, Spalte 1 (Datum)\nErwartet: ein "
       "Datum wie 01.01.2026." +
           hint},
      {"a planet date with more behind it", "_ME", 3, 1, "02.01.2026 ",
       "Ungültiges Datum: 02.01.2026 \nDatei _ME2026.TXT, Zeile 3, Spalte 1 (Datum)\nErwartet: "
       "ein Datum wie 01.01.2026." +
           hint},
      {"a planet date of the other form", "_VE", 5, 1, "04.01.26",
       "Die Daten von _VE2026.TXT passen nicht zu denen von _MO2026.TXT.\nDatei _VE2026.TXT, "
       "Zeile 5\nErwartet: 01.01.2026 wie in _MO2026.TXT." +
           hint},
      {"the moon phase read with the point as thousands separator", "_MO", 2, 15, "913",
       "Unmögliche Phase: 913\nDatei _MO2026.TXT, Zeile 2, Spalte 15 (Phase)\nErwartet: eine Zahl "
       "von 0 bis 1 mit dem Dezimaltrennzeichen der Exporte." +
           hint},
      {"a planet phase below 0", "_JU", 2, 18, "-0.9997",
       "Unmögliche Phase: -0.9997\nDatei _JU2026.TXT, Zeile 2, Spalte 18 (Phase)\nErwartet: eine "
       "Zahl von 0 bis 1 mit dem Dezimaltrennzeichen der Exporte." +
           hint},
      {"a satellite cell split at its comma", "_JM", 2, 3, "II\t SA",
       "Geteilte Jupiter-Mond-Zelle: II\nDatei _JM2026.TXT, Zeile 2, Spalte 3 (Mond, "
       "Ereignis)\nErwartet: Mond und Ereignis in einer Zelle, etwa „II, SA“." +
           hint},
      // The sun line of a comma export opened with the comma as a separator too: its seven
      // decimals split, its times would come from other columns.
      {"a sun line split at its decimal commas", "_SO", 2, 0,
       "01.01.2026\t0:00\t2461041\t45833\t6h 22m 58s\t18h 45m 47\t7s\t-23\xB0 01' 18''\t348\t9\xB0"
       "\t-61\t6\xB0\t8:23\t127\t1\xB0\t16:23\t232\t9\xB0\t6:21\t18:25\t7:01\t17:45\t7:44\t17:03\t"
       "12:23\t16\t0\xB0\t8:00\t-3m 33s",
       "Mehr Zellen als Überschriften in _SO2026.TXT\nDatei _SO2026.TXT, Zeile 2, Spalte 23\n"
       "Erwartet: 22 Zellen wie die Überschriften, nur durch Tabulatoren getrennt." +
           hint},
      {"a heading's letter lost, its U+FFFD saved in Windows-1252", "_MO", 1, 8, "H\xEF\xBF\xBDhe",
       "Unlesbares Zeichen in _MO2026.TXT\nDatei _MO2026.TXT, Zeile 1, Spalte 8\nErwartet: "
       "Windows-1252, UTF-8 oder UTF-16 wie beim Export." +
           hint},
  };
  for (const CellChange& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    const std::string name = c.code + std::string("2026.TXT");
    folder.Write(name, WithCell(SampleExport(c.code), c.line, c.field, c.cell));
    const auto before = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    if (c.box.empty()) {
      EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.err;
      EXPECT_EQ(run.err, "") << c.what;
      EXPECT_EQ(folder.List(), std::vector<std::string>{"_2026.TXT"}) << c.what;
      EXPECT_TRUE(folder.Read("_2026.TXT") == BundledYearFile()) << c.what << ": another year file";
    } else {
      EXPECT_EQ(run.exitCode, 2) << c.what;
      EXPECT_EQ(run.err, "FEHLER: " + c.box) << c.what;
      EXPECT_TRUE(folder.Snapshot() == before) << c.what << ": nothing written or deleted";
    }
  }
}

// A character lost to the wrong character set and saved in UTF-8 or UTF-16: the U+FFFD the file
// holds is named where it stands (the lost degree sign of the latitude).
TEST(Spreadsheet, AnExportWithTheCharacterOfALostOneIsRefused) {
  const std::u32string location =
      U"Sternwarte Musterhausen\t51\uFFFD03'00\" N\t10\uFFFD07'12\" O\r\n";
  for (const testing::SavedAs form : {testing::SavedAs::Utf8, testing::SavedAs::Utf16LeMarked}) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write("_OR2026.TXT", testing::Encoded(location, form));
    const auto before = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(run.exitCode, 2) << testing::SavedAsName(form);
    EXPECT_EQ(
        run.err,
        std::string("FEHLER: Unlesbares Zeichen in _OR2026.TXT\nDatei _OR2026.TXT, Zeile 1, "
                    "Spalte 2\nErwartet: Windows-1252, UTF-8 oder UTF-16 wie beim Export.\n") +
            kHint + "\n")
        << testing::SavedAsName(form);
    EXPECT_TRUE(folder.Snapshot() == before) << testing::SavedAsName(form);
  }
}

// The text with every date dd.mm.yyyy (two digits, a point, two digits, a point, four digits) of
// the 21st century written dd.mm.yy; `atLineStart`: only those that begin a line.
std::string TwoDigitYears(std::string text, bool atLineStart) {
  const auto digits = [&text](std::size_t at, std::size_t count) {
    for (std::size_t k = at; k < at + count; ++k) {
      if (k >= text.size() || text[k] < '0' || text[k] > '9') return false;
    }
    return true;
  };
  for (std::size_t at = 0; at + 10 <= text.size(); ++at) {
    const bool start = at == 0 || text[at - 1] == '\n';
    if ((start || (!atLineStart && !digits(at - 1, 1) && text[at - 1] != '.')) && digits(at, 2) &&
        text[at + 2] == '.' && digits(at + 3, 2) && text[at + 5] == '.' &&
        text.compare(at + 6, 2, "20") == 0 && digits(at + 8, 2) && !digits(at + 10, 1)) {
      text.erase(at + 6, 2);
    }
  }
  return text;
}

// All thirteen exports with the dates dd.mm.yy (as a spreadsheet program saves them all) are a
// year of such dates: the year file of the originals, every date with the two-digit year.
TEST(Spreadsheet, AYearOfTwoDigitYearsIsReadAsWritten) {
  ScratchFolder folder;
  for (const std::string& name : InputFileNames("2026")) {
    folder.Write(name, TwoDigitYears(SampleExport(name.substr(0, 3)), true));
  }
  const RunResult run = RunProgram(folder.Path(), {"2026"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string expected = TwoDigitYears(BundledYearFile(), false);
  EXPECT_TRUE(folder.Read("_2026.TXT") == expected) << "another year file";
  EXPECT_NE(expected.find("\r\n01.01.26\t"), std::string::npos) << "the dates were shortened";
}

}  // namespace
}  // namespace jahrtab::e2e
