// The export readers, fed from files held in memory.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "readers/body_readers.h"
#include "readers/export_file.h"
#include "readers/location_sun_reader.h"
#include "readers/sat_reader.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

// A line of `count` fields, field k holding `values[k]` where given and "x<k>" elsewhere.
std::string Columns(int count, std::map<int, std::string> values) {
  // `values` is taken by value because operator[] on a map needs a non-const one. Keys above
  // `count` are never looked up, so Columns(18, ...) drops an entry for field 20.
  std::string line;
  for (int k = 1; k <= count; ++k) {
    if (k > 1) line += '\t';
    // The count() test comes first because operator[] alone would insert an empty string for a
    // missing key, and the field would lose its "x<k>" filler.
    line += values.count(k) ? values[k] : "x" + std::to_string(k);
  }
  return line;
}

// The last line gets its CR LF too, and an empty string becomes a blank line.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(ExportFile, EndsLinesAtCrCrLfAndLfAndStopsAtByte26) {
  MemoryPlatform platform;
  // The literal is split after \x1A because a hex escape takes every hex digit that follows:
  // joined to "after" it would swallow the "a" and the "f".
  platform.files["f"] = std::string("a\r\nb\rc\nd\r\n\r\ne") + "\x1A" + "after\r\n";
  ExportFile file(platform, "f");
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    file.ReadLine();
    lines.emplace_back(file.Line());
  }
  // The "" comes from the second of two adjacent CR LF pairs. Were CR and LF counted as two ends,
  // more empty lines would appear. Byte 26 ends "e" as a line, and nothing behind it is read.
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));

  platform.files["g"] = "last line without end";
  ExportFile g(platform, "g");
  g.ReadLine();
  EXPECT_EQ(g.Line(), "last line without end");
  EXPECT_TRUE(g.AtEnd());

  platform.files["h"] = "";
  ExportFile h(platform, "h");
  EXPECT_TRUE(h.AtEnd());
  // Reading at the end is allowed and gives an empty line.
  h.ReadLine();
  EXPECT_EQ(h.Line(), "");
}

TEST(ExportFile, SkipsBlankLinesForData) {
  MemoryPlatform platform;
  platform.files["f"] = "head\r\n\r\n \t \r\nrow\r\n\x01\r\n";
  ExportFile file(platform, "f");
  // The heading has to be consumed first, since NextDataLine would return "head" as data.
  file.ReadLine();
  ASSERT_TRUE(file.NextDataLine());
  EXPECT_EQ(file.Line(), "row");
  // The remaining line holds only byte 1, which counts as blank just as spaces and tabs do.
  EXPECT_FALSE(file.NextDataLine());
}

TEST(LocationReader, JoinsTheFirstThreeFieldsOfTheFirstLine) {
  // The labels stay when fields are missing, and blanks around a field are kept. \xE4 and \xB0 are
  // single bytes, as the exports hold them.
  const std::pair<std::string, std::string> cases[] = {
      {"Musterstadt\t52.5\t13.4\r\n", "Musterstadt, Breite 52.5, L\xE4nge 13.4"},
      {"Ort\t1\t2\t3\t4\r\nsecond\tline\tignored\r\n", "Ort, Breite 1, L\xE4nge 2"},
      {"Nur ein Feld\r\n", "Nur ein Feld, Breite , L\xE4nge "},
      {"", ", Breite , L\xE4nge "},
      {" Ort \t 50\xB0 N \t", " Ort , Breite  50\xB0 N , L\xE4nge "},
  };
  for (const auto& [file, expected] : cases) {
    MemoryPlatform platform;
    platform.files["_OR2000.TXT"] = file;
    EXPECT_EQ(ReadLocation(platform, "2000"), expected);
  }
}

std::string SunHeading(const std::string& heading15) {
  return Columns(22, {{15, heading15}});
}

// Fields 13 to 18 run astronomical, nautical, civil, each as begin and end, while SunRow is
// checked by name, so a swapped pair shows up here.
TEST(SunReader, MapsTheTwilightColumnsAndNormalizesTimes) {
  MemoryPlatform platform;
  platform.files["_SO2000.TXT"] = Lines({
      SunHeading("Naut. Anf."),
      Columns(22, {{1, "01.01.2000"}, {9, "8:23"}, {11, "16:34"}, {13, "6:22"}, {14, "18:35"},
                   {15, "7:02"}, {16, "17:55"}, {17, "7:44"}, {18, "17:13"}}),
      "",
      "02.01.2000 and more",  // only a date
      Columns(18, {{1, "03.01.2000"}, {9, "--"}, {11, " "}, {13, "12:34:56"}, {14, "-"}}),
  });
  YearTables tables;
  ReadSun(platform, "2000", tables);
  // Five lines follow the call, but the heading and the blank line make no row, which leaves
  // three.
  ASSERT_EQ(tables.SunTable.count, 3);
  const SunRow& a = tables.SunTable.At(1);
  EXPECT_EQ(a.Datum.View(), "01.01.2000");
  const std::pair<const TimeText*, const char*> expected[] = {
      {&a.Aufg, "08:23"},    {&a.Unter, "16:34"},   {&a.ZivAnf, "07:44"}, {&a.ZivEnde, "17:13"},
      {&a.NautAnf, "07:02"}, {&a.NautEnd, "17:55"}, {&a.AstrAnf, "06:22"}, {&a.AstrEnde, "18:35"},
  };
  for (const auto& [field, text] : expected) EXPECT_EQ(field->View(), text);
  const SunRow& b = tables.SunTable.At(2);
  EXPECT_EQ(b.Datum.View(), "02.01.2000") << "first 10 characters of the date";
  for (const TimeText* t : {&b.Aufg, &b.Unter, &b.ZivAnf, &b.ZivEnde, &b.NautAnf, &b.NautEnd,
                            &b.AstrAnf, &b.AstrEnde}) {
    EXPECT_EQ(t->View(), "--:--");
  }
  const SunRow& c = tables.SunTable.At(3);
  EXPECT_EQ(c.Aufg.View(), "--:--");
  EXPECT_EQ(c.Unter.View(), "--:--");
  EXPECT_EQ(c.AstrAnf.View(), "12:34") << "a time text holds 5 characters";
  EXPECT_EQ(c.AstrEnde.View(), "--:--");
}

TEST(SunReader, StopsWithoutTheTwilightHeading) {
  // The heading must match exactly and stand in field 15: a missing full stop, an extra blank,
  // lower case or a place in field 14 each stop the read.
  const std::string headings[] = {
      SunHeading("Naut. Anf"), SunHeading("Naut. Anf. "), SunHeading(" Naut. Anf."),
      SunHeading("naut. anf."), Columns(14, {{14, "Naut. Anf."}}), "",
  };
  for (const std::string& heading : headings) {
    MemoryPlatform platform;
    // A data row follows the heading so that a count of 0 shows the stop came before any row was
    // stored.
    platform.files["_SO2000.TXT"] = Lines({heading, Columns(18, {{1, "01.01.2000"}})});
    YearTables tables;
    try {
      ReadSun(platform, "2000", tables);
      ADD_FAILURE() << "no stop for heading line '" << heading << "'";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.text,
                Cp1252("Sonnenephemeriden ohne Dämmerung. Einschalten und nochmal von vorn!"));
      EXPECT_EQ(tables.SunTable.count, 0);
    }
  }
}

TEST(SunReader, TakesAFullTableAndRefusesRow369) {
  for (const int rows : {366, 368, 369}) {
    MemoryPlatform platform;
    std::string file = SunHeading("Naut. Anf.") + "\r\n";
    // The blank line after each row doubles the lines in the file, so the limit is shown to count
    // rows and not lines. Each row's date is its own number, which lets the last one prove the
    // order.
    for (int k = 1; k <= rows; ++k) file += Columns(18, {{1, std::to_string(k)}}) + "\r\n\r\n";
    platform.files["_SO2000.TXT"] = file;
    YearTables tables;
    if (rows <= MaxDays) {
      ReadSun(platform, "2000", tables);
      EXPECT_EQ(tables.SunTable.count, rows);
      EXPECT_EQ(tables.SunTable.At(rows).Datum.View(), std::to_string(rows)) << "file order";
    } else {
      try {
        ReadSun(platform, "2000", tables);
        ADD_FAILURE() << "369 rows accepted";
      } catch (const Stop& stop) {
        EXPECT_EQ(stop.text, Cp1252("Zu viele Einträge in _SO2000.TXT"));
        // The row too many is refused before it is counted, and the rows ahead of it stay in the
        // table.
        EXPECT_EQ(tables.SunTable.count, MaxDays);
      }
    }
  }
}

}  // namespace
}  // namespace jahrtab::testing
