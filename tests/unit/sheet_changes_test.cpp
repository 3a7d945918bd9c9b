// What a spreadsheet program changes in an export: the cells read as the original (quotes,
// 12-hour times) and the tests that refuse the others (dates, phases, split satellite cells,
// dates of two forms, lost characters), down to the reading of an export.
#include "readers/sheet_changes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "readers/body_readers.h"
#include "readers/export_file.h"
#include "readers/location_sun_reader.h"
#include "tests/saved_as.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/worked_example.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab::testing {
namespace {

TEST(SheetChanges, ReadsCellsAndLinesInQuotesAsTheirTexts) {
  const std::pair<std::string, std::string> cells[] = {
      {"\"21\xB0 58' 40.5\"\"\"", "21\xB0 58' 40.5\""},
      {"\"Naut. Anf.\"", "Naut. Anf."},
      {"\"\"", ""},
      {"\"a\"\"\"\"b\"", "a\"\"b"},
      // Not a cell in quotes: its own text.
      {"\"abc", "\"abc"},
      {"\"a\"b\"", "\"a\"b\""},
      {"\"a\" ", "\"a\" "},
      {"a\"", "a\""},
      {"12.5", "12.5"},
  };
  for (const auto& [cell, text] : cells) EXPECT_EQ(UnquotedCell(cell), text) << cell;

  const std::pair<std::string, std::string> lines[] = {
      {"\"01.01.2026\t0:00\t0\xB0 33' 37.0\"\"\"", "01.01.2026\t0:00\t0\xB0 33' 37.0\""},
      {"\"a\"\t\"b\t\"\"c\"\"\"\td\"e\t", "a\tb\t\"c\"\td\"e\t"},
      {"\"\"\t\t\"x\"", "\t\tx"},
  };
  for (const auto& [line, text] : lines) {
    std::string unquoted;
    EXPECT_TRUE(UnquoteLine(line, unquoted)) << line;
    EXPECT_EQ(unquoted, text) << line;
  }
  for (const std::string line : {"\"a\tb", "\"a\"b\tc", "x\t\"y\"z"}) {
    std::string unquoted;
    EXPECT_FALSE(UnquoteLine(line, unquoted)) << line << ": no closing quote, or text behind it";
  }
}

TEST(SheetChanges, ReadsTimesOfTheTwelveHourFormAsTheTimesTheyName) {
  const std::pair<const char*, const char*> named[] = {
      {"04:23:00 PM", "16:23"}, {"4:23 PM", "16:23"},     {"4:23pm", "16:23"},
      {"04:23:00pm", "16:23"},  {"12:32:00 AM", "00:32"}, {"12:05 PM", "12:05"},
      {"12:00 am", "00:00"},    {"11:59:59 Pm", "23:59"}, {"1:07 aM", "01:07"},
  };
  for (const auto& [cell, time] : named) {
    EXPECT_TRUE(MaybeTwelveHour(cell)) << cell;
    char hhmm[TimeText::kCapacity];
    ASSERT_TRUE(TwelveHourTime(cell, hhmm)) << cell;
    EXPECT_EQ(std::string(hhmm, sizeof hhmm), time) << cell;
  }
  for (const char* cell : {"13:00 PM", "0:30 AM", "4:60 PM", "4:23:60 PM", "4:23  PM", "4:23 PX",
                           "4:23 P", "4:2 PM", " 4:23 PM", "123:00 PM", "4:23:0 PM", "x:23 PM"}) {
    char hhmm[TimeText::kCapacity];
    EXPECT_FALSE(TwelveHourTime(cell, hhmm)) << cell;
  }
  // The cheap first test lets the times of the exports pass by, seconds or not.
  for (const char* cell : {"16:23", "7:44", " 7:44", "--", "", "16:23:00", "12:34:56"}) {
    EXPECT_FALSE(MaybeTwelveHour(cell)) << cell;
  }
}

TEST(SheetChanges, TakesTheTwoFormsOfADateAndNoOther) {
  for (const char* cell : {"01.01.2026", "31.12.99", "00.00.0000", "99.99.9999", "--.--.----",
                           "01,01,2026", "31,12,99"}) {
    EXPECT_TRUE(IsDateCell(cell)) << cell;
  }
  // Each byte of the forms replaced by its neighbours below '0' and above '9' ('/' and ':'), one
  // point of two by a comma, and the lengths around.
  const char* refused[] = {
      "",
      "1.1.2026",
      "01.01.2026 ",
      " 01.01.2026",
      "01.01.202",
      "01.01.26 ",
      "01/01/26",
      "2026/01/01",
      "1-Jan-2026",
      "2026-01-01",
      "01,01.2026",
      "01.01,2026",
      "01,01,26x",
      "01.01:2026",
      "/1.01.2026",
      ":1.01.2026",
      "0/.01.2026",
      "01.0:.2026",
      "01./1.2026",
      "01.01./026",
      "01.01.2/26",
      "01.01.20:6",
      "01.01.202/",
      "01.01.202:",
      "01.01.2\xB0"
      "26",
      "01.01.2\xFF"
      "26",
      "01.01.2/",
      "01.01.:6",
      "01.01.2:",
      "--.--.--",
      "--.--.2026",
      "01.01.26x",
  };
  for (const char* cell : refused) EXPECT_FALSE(IsDateCell(cell)) << cell;
}

TEST(SheetChanges, TakesAPhaseFromZeroToOne) {
  for (const char* cell : {"0", "1", "0.913", " 0.968", "1.0000", "-0.000", "0.000000000000000001",
                           "1e0", "2e-1", "0.5e0"}) {
    EXPECT_TRUE(IsPhase(ReadNumber(cell, '.'))) << cell;
  }
  for (const char* cell :
       {"913", "1000", "1.0001", "1.000000000000000001", "-0.1", "-1", "1.5e0", "-0.5e0", "2"}) {
    EXPECT_FALSE(IsPhase(ReadNumber(cell, '.'))) << cell;
  }
}

TEST(SheetChanges, KnowsAnEventCodeInTheCellBehindASplitSatelliteCell) {
  for (const char* cell : {" SA", "SA", "BE", "Ba", "ve ", "\" SA\""}) {
    EXPECT_TRUE(LooksLikeEventCode(cell)) << cell;
  }
  for (const char* cell : {"54\xB0", "", " ", "S", "SAX", "1A", "S1", "SB", "\"54\xB0\""}) {
    EXPECT_FALSE(LooksLikeEventCode(cell)) << cell;
  }
}

TEST(SheetChanges, CountsTheCellsOfALineAgainstItsHeadings) {
  EXPECT_FALSE(HasMoreCellsThanHeadings("a\tb\tc\td\te", "A\tB\tC"));
  EXPECT_TRUE(HasMoreCellsThanHeadings("a\tb\tc\td\te\tf", "A\tB\tC"));
  EXPECT_FALSE(HasMoreCellsThanHeadings("a\tb\tc\t\t\t\t", "A\tB\tC")) << "empty cells at the end";
  EXPECT_TRUE(HasMoreCellsThanHeadings("a\tb\tc\td", "A\t\t\t")) << "the headings' too";
}

// A date of the tables, the kind of the refusal of CheckDateForms (nothing: none) and its place.
struct Forms {
  std::string what;
  SheetChange::Kind kind;
  std::string_view code;
  int line;
};

std::optional<Forms> DateFormsFound(const YearTables& tables) {
  try {
    CheckDateForms(tables);
  } catch (const SheetChange& change) {
    return Forms{change.found, change.kind, change.place.exportCode, change.place.line};
  }
  return std::nullopt;
}

TEST(SheetChanges, RefusesExportsWhoseDatesAreNotOfTheMoonsForm) {
  const auto year = [](const char* moon2, const char* sun2, const char* first = "01.01.2026") {
    auto tables = std::make_unique<YearTables>();
    for (const char* date : {first, moon2}) {
      MoonRow& row = tables->MoonTable.Append();
      row.Datum = date;
      row.Zeile = tables->MoonTable.count + 1;
    }
    for (const char* date : {first, sun2}) {
      SunRow& row = tables->SunTable.Append();
      row.Datum = date;
      row.Zeile = tables->SunTable.count + 3;  // behind a blank line
    }
    return tables;
  };
  EXPECT_FALSE(DateFormsFound(*year("02.01.2026", "02.01.2026")));
  EXPECT_FALSE(DateFormsFound(*year("02.01.2026", "--.--.----"))) << "no date fits either form";
  const auto sunShort = DateFormsFound(*year("02.01.2026", "02.01.26"));
  ASSERT_TRUE(sunShort);
  EXPECT_EQ(sunShort->kind, SheetChange::Kind::OtherDates);
  EXPECT_EQ(sunShort->what, "01.01.2026") << "the moon's first date, which is expected";
  EXPECT_EQ(sunShort->code, "_SO");
  EXPECT_EQ(sunShort->line, 5);
  const auto moonShort = DateFormsFound(*year("02.01.26", "02.01.2026"));
  ASSERT_TRUE(moonShort);
  EXPECT_EQ(moonShort->code, "_MO");
  EXPECT_EQ(moonShort->line, 3);

  // The satellites: the first line of the other form among the four tables, begin or end.
  auto tables = year("02.01.2026", "02.01.2026");
  SatEvent& begin = tables->SatTable(2).Append();
  begin.DatumA = "05.01.26";
  begin.ZeitA = "03:12";
  begin.ZeitE = kNoTime;
  begin.ZeileA = 9;
  SatEvent& end = tables->SatTable(1).Append();
  end.DatumE = "06.01.26";
  end.ZeitA = kNoTime;
  end.ZeitE = "04:00";
  end.ZeileE = 7;
  const auto satellites = DateFormsFound(*tables);
  ASSERT_TRUE(satellites);
  EXPECT_EQ(satellites->code, "_JM");
  EXPECT_EQ(satellites->line, 7);

  // A planet of the same form but without one date of the moon export; one with a gap is read.
  tables = year("02.01.2026", "02.01.2026");
  for (const char* date : {"03.01.2026", "02.01.2026"}) {
    PlanetRow& row = tables->PlanetTable(2).Append();
    row.Datum = date;
    row.Zeile = tables->PlanetTable(2).count + 1;
  }
  EXPECT_FALSE(DateFormsFound(*tables));
  for (const char* date : {"01.01.2025", "02.01.2025"}) {
    PlanetRow& row = tables->PlanetTable(7).Append();
    row.Datum = date;
    row.Zeile = tables->PlanetTable(7).count + 1;
  }
  const auto otherYear = DateFormsFound(*tables);
  ASSERT_TRUE(otherYear);
  EXPECT_EQ(otherYear->code, "_NE");
  EXPECT_EQ(otherYear->line, 2);

  // A year of short dates only, and a year without moon rows, ask nothing.
  EXPECT_FALSE(DateFormsFound(*year("02.01.26", "02.01.26", "01.01.26")));
  auto noMoon = std::make_unique<YearTables>();
  noMoon->SunTable.Append().Datum = "01.01.26";
  EXPECT_FALSE(DateFormsFound(*noMoon));
}

// The cells of a column table in quotes are read as their texts, whatever their form; a failure
// names the field as for any cell.
TEST(SheetChanges, TheCellsOfAColumnTableInQuotesAreReadAsTheirTexts) {
  MemoryPlatform platform;
  platform.files["_OR2000.TXT"] =
      "Musterstadt\t\"52\xB0"
      "30'00\"\" N\"\t\"13\xB0"
      "24' O\"\t1\r\n";
  const Location location = ReadLocation(TestContext(platform));
  EXPECT_EQ(location.place, "Musterstadt");
  EXPECT_EQ(location.latitude,
            "52\xB0"
            "30'00\" N");
  EXPECT_EQ(location.longitude,
            "13\xB0"
            "24' O");

  std::map<int, std::string> cells = WorkedMoonCells();
  cells[6] = "\"18\xB0 0' 0''\"";
  cells[22] = "\"0\xB0 30' 56.25\"\"\"";
  platform.files["_MO2000.TXT"] = WorkedMoonExport(cells);
  YearTables tables;
  ReadMoon(TestContext(platform), tables);
  ASSERT_EQ(tables.MoonTable.count, 1);
  EXPECT_EQ(static_cast<long double>(tables.MoonTable.At(1).DecDeg), 18.0L);
  EXPECT_TRUE(SameNumber(tables.MoonTable.At(1).Durchm, NumberOf(1856.25L)));

  cells[16] = "abc";
  platform.files["_MO2000.TXT"] = WorkedMoonExport(cells);
  YearTables failing;
  const Place place = ConversionPlace([&] { ReadMoon(TestContext(platform), failing); });
  EXPECT_EQ(PlaceText(place), "Datei _MO2000.TXT, Zeile 2, Spalte 16 (-)");
}

// Reading an export: a line in quotes is read as its text before any rule sees it; U+FFFD (UTF-8,
// UTF-16) is refused where it stands, also beyond the first fill of the buffer, the bytes EF BF BD
// (Windows-1252) in the first line.
TEST(SheetChanges, ReadsALineInQuotesAndRefusesALostCharacterWhereItStands) {
  MemoryPlatform platform;
  platform.files["f"] = "\"Datum\tZeit\"\r\n\"a\tb\"\"c\"\"\"\td\r\n";
  ExportFile quoted(platform, "f");
  quoted.ReadLine();
  EXPECT_EQ(quoted.Line(), "Datum\tZeit");
  quoted.ReadLine();
  EXPECT_EQ(quoted.Line(), "a\tb\"c\"\td");

  std::string many;
  for (int k = 0; k < 3000; ++k) many += "01.01.2026\t03:02\tII, SA\t54\xB0\r\n";  // 80 KB
  const struct {
    std::string bytes;
    int line;
    unsigned field;
  } cases[] = {
      {SavedFrom1252("H\xF6he\r\n", SavedAs::Utf8) + "a\tb\t\xEF\xBF\xBD\r\n", 2, 3},
      {Encoded(U"Datum\r\n" + std::u32string(U"x\t\uFFFD\r\n"), SavedAs::Utf16BeMarked), 2, 2},
      {SavedFrom1252(many, SavedAs::Utf8Marked) + "x\ty\tz\t\xEF\xBF\xBD\r\n", 3001, 4},
      {"Datum\tH\xEF\xBF\xBDhe\r\n", 1, 2},    // UTF-8: its first byte above 7F begins U+FFFD
      {"H\xF6he\tH\xEF\xBF\xBDhe\r\n", 1, 2},  // Windows-1252: its first line
  };
  for (const auto& c : cases) {
    platform.files["g"] = c.bytes;
    ExportFile file(platform, "g");
    try {
      while (!file.AtEnd()) file.ReadLine();
      ADD_FAILURE() << "read to its end, line " << c.line;
    } catch (const SheetChange& change) {
      EXPECT_EQ(change.kind, SheetChange::Kind::Unreadable);
      EXPECT_EQ(change.place.file, "g");
      EXPECT_EQ(change.place.line, c.line);
      EXPECT_EQ(change.place.field, c.field);
    }
  }
  // Windows-1252: beyond the first line the bytes are looked for where a cell is no number.
  platform.files["h"] = "H\xF6he\r\n01.01.2026\tH\xEF\xBF\xBDhe\r\n";
  ExportFile h(platform, "h");
  h.ReadLine();
  h.ReadLine();
  EXPECT_EQ(h.Line(), "01.01.2026\tH\xEF\xBF\xBDhe");
}

// The reading loop names the place of a refusal: the export, its line, the field and its
// heading; after a cell that is no number, a lost character on the line is the cause, and a line
// of many more cells than its headings asks about a spreadsheet program.
TEST(SheetChanges, TheReadingLoopPlacesARefusalAndExplainsACellThatIsNoNumber) {
  MemoryPlatform platform;
  const auto read = [&platform](const std::string& bytes, unsigned field) {
    platform.files["r"] = bytes;
    ExportFile file(platform, "r");
    ReadFirstLine(file);
    ReadDataLines(file, [field](FieldCursor& line) { ReadNumber(line.Field(field), '.'); });
  };
  try {
    platform.files["r"] = "Datum\tZeit\r\n\r\n01.01.2026\tPM\r\n";
    ExportFile file(platform, "r");
    ReadFirstLine(file);
    ReadDataLines(file, [](FieldCursor& line) { RaiseBadDate(line.Field(2)); });
    ADD_FAILURE() << "no refusal";
  } catch (const SheetChange& change) {
    EXPECT_EQ(PlaceText(change.place), "Datei r, Zeile 3, Spalte 2 (Zeit)");
    EXPECT_EQ(change.found, "PM");
  }
  try {
    read("A\tB\r\n1\t2\xEF\xBF\xBD\r\n", 2);
    ADD_FAILURE() << "no refusal";
  } catch (const SheetChange& change) {
    EXPECT_EQ(change.kind, SheetChange::Kind::Unreadable);
    EXPECT_EQ(PlaceText(change.place), "Datei r, Zeile 2, Spalte 2");
  }
  for (const auto& [line, field, split] :
       {std::tuple<const char*, unsigned, bool>{"1\t2\t3\t4\t5\tx", 6, true},
        std::tuple<const char*, unsigned, bool>{"1\t2\t3\t4\tx", 5, false}}) {
    try {
      read(std::string("A\tB\tC\r\n") + line + "\r\n", field);
      ADD_FAILURE() << "no failure";
    } catch (const ConversionFailure& failure) {
      EXPECT_EQ(failure.lineSplit, split) << line;
    }
  }
}

}  // namespace
}  // namespace jahrtab::testing
