// The location and sun readers, fed from files held in memory.
#include "readers/location_sun_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/export_lines.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

// Blanks around a cell are kept, so " Ort " stays " Ort ". Fields the line lacks come out empty,
// and an empty file gives three empty texts instead of a stop.
TEST(LocationReader, TakesTheFirstThreeFieldsOfTheFirstLine) {
  const struct {
    std::string file;
    const char *place, *latitude, *longitude;
  } cases[] = {
      {"Musterstadt\t52.5\t13.4\r\n", "Musterstadt", "52.5", "13.4"},
      {"Ort\t1\t2\t3\t4\r\nsecond\tline\tignored\r\n", "Ort", "1", "2"},
      {"Nur ein Feld\r\n", "Nur ein Feld", "", ""},
      {"", "", "", ""},
      {" Ort \t 50\xB0 N \t", " Ort ", " 50\xB0 N ", ""},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    platform.files["_OR2000.TXT"] = c.file;
    const Location location = ReadLocation(TestContext(platform));
    EXPECT_EQ(location.place, c.place) << c.file;
    EXPECT_EQ(location.latitude, c.latitude) << c.file;
    EXPECT_EQ(location.longitude, c.longitude) << c.file;
  }
}

// Puts the text under test in column 15 and leaves the rest of a 22-column heading line to
// Columns.
std::string SunHeading(const std::string& heading15) {
  return Columns(22, {{15, heading15}});
}

// Four lines follow the heading but only three rows are expected: the blank line makes none. In
// the last line "--", a blank and "-" all have to come out as "--:--", the same text as a missing
// cell.
TEST(SunReader, MapsTheTwilightColumnsAndNormalizesTimes) {
  MemoryPlatform platform;
  platform.files["_SO2000.TXT"] = CrlfLines({
      SunHeading("Naut. Anf."),
      WorkedSunLine(),
      "",
      "02.01.2000",  // only a date
      Columns(18, {{1, "03.01.2000"}, {9, "--"}, {11, " "}, {13, "12:34:56"}, {14, "-"}}),
  });
  YearTables tables;
  ReadSun(TestContext(platform), tables);
  ASSERT_EQ(tables.SunTable.count, 3);
  const SunRow& a = tables.SunTable.At(1);
  EXPECT_EQ(a.Datum.View(), "01.01.2000");
  // The eight times all differ, so two columns mixed up by the reader would show.
  const std::pair<const TimeText*, const char*> expected[] = {
      {&a.Aufg, "08:23"},    {&a.Unter, "16:34"},   {&a.ZivAnf, "07:44"},  {&a.ZivEnde, "17:13"},
      {&a.NautAnf, "07:02"}, {&a.NautEnd, "17:55"}, {&a.AstrAnf, "06:22"}, {&a.AstrEnde, "18:35"},
  };
  for (const auto& [field, text] : expected) EXPECT_EQ(field->View(), text);
  const SunRow& b = tables.SunTable.At(2);
  EXPECT_EQ(b.Datum.View(), "02.01.2000");
  // Cells missing at the end of a short line are filled in too, not left empty.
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
  // The heading has to match exactly and in its column: a lost period, a blank before or behind,
  // small letters, column 14 instead of 15 and an empty line each have to stop the run.
  const std::string headings[] = {
      SunHeading("Naut. Anf"),  SunHeading("Naut. Anf. "),         SunHeading(" Naut. Anf."),
      SunHeading("naut. anf."), Columns(14, {{14, "Naut. Anf."}}), "",
  };
  for (const std::string& heading : headings) {
    MemoryPlatform platform;
    platform.files["_SO2000.TXT"] = CrlfLines({heading, Columns(18, {{1, "01.01.2000"}})});
    YearTables tables;
    try {
      ReadSun(TestContext(platform), tables);
      ADD_FAILURE() << "no stop for heading line '" << heading << "'";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.text,
                Cp1252("Sonnenephemeriden ohne Dämmerung. Einschalten und nochmal von vorn!"));
      // A data row follows the heading in the file, so a count of 0 shows that the heading is
      // checked before any row is taken.
      EXPECT_EQ(tables.SunTable.count, 0);
    }
  }
}

// 368 rows fill the table to its last place; the row after that has to raise the stop.
TEST(SunReader, TakesAFullTableAndRefusesRow369) {
  for (const int rows : {366, 368, 369}) {
    MemoryPlatform platform;
    std::string file = SunHeading("Naut. Anf.") + "\r\n";
    // The empty line behind each row must not use up a place: if it did, 366 rows would need 732
    // and the first case would already stop.
    for (int k = 1; k <= rows; ++k) file += Columns(18, {{1, RowDate(k)}}) + "\r\n\r\n";
    platform.files["_SO2000.TXT"] = file;
    YearTables tables;
    if (rows <= MaxDays) {
      ReadSun(TestContext(platform), tables);
      EXPECT_EQ(tables.SunTable.count, rows);
      EXPECT_EQ(tables.SunTable.At(rows).Datum.View(), RowDate(rows)) << "file order";
    } else {
      try {
        ReadSun(TestContext(platform), tables);
        ADD_FAILURE() << "369 rows accepted";
      } catch (const Stop& stop) {
        EXPECT_EQ(stop.text, Cp1252("Zu viele Einträge in _SO2000.TXT"));
        // The stop does not clear the table: the rows taken before the refused one are still
        // there.
        EXPECT_EQ(tables.SunTable.count, MaxDays);
      }
    }
  }
}

}  // namespace
}  // namespace jahrtab::testing
