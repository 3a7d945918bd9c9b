// The moon, planet and Red Spot readers, fed from files held in memory.
#include "readers/body_readers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "tests/export_lines.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"
#include "tests/worked_example.h"
#include "vocabulary/exports.h"

namespace jahrtab::testing {
namespace {

// A moon data line: the worked example's moon cells with the cells given in their place, of
// `count` columns (0: up to the last cell).
std::string MoonLine(std::map<int, std::string> cells, int count = 0) {
  // Overrides go in by assignment after the defaults, so an empty string in a test blanks a cell
  // of the worked example instead of leaving its valid value there.
  std::map<int, std::string> line = WorkedMoonCells();
  for (const auto& [k, cell] : cells) line[k] = Cp1252(cell);
  return count > 0 ? Columns(count, line) : CellsLine(line);
}

// The count check does not stop the test, so the row is fetched even when the count is wrong. Rows
// are numbered from 1, and the headings line must not become one.
MoonRow ReadOneMoonRow(const std::string& line) {
  MemoryPlatform platform;
  platform.files["_MO2000.TXT"] = CrlfLines({"headings", line});
  YearTables tables;
  ReadMoon(TestContext(platform), tables);
  EXPECT_EQ(tables.MoonTable.count, 1);
  return tables.MoonTable.At(1);
}

TEST(MoonReader, ConvertsEachColumn) {
  // The 30 columns reach past column 23, the last one checked here, so this also shows that extra
  // columns do no harm.
  const MoonRow row = ReadOneMoonRow(MoonLine({{5, "2h 30m"},
                                               {6, "12° 30'"},
                                               {9, "0:45"},
                                               {11, "--"},
                                               {13, "120.5° Ost"},
                                               {15, "0.27"},
                                               {16, "-12.7 mag"},
                                               {22, "0° 31' 12\""},
                                               {23, "24.9"}},
                                              30));
  EXPECT_EQ(row.Datum.View(), "01.01.2000");
  // Hours count 15 degrees each: 2h 30m is 2.5 hours, and 2.5 * 15 = 37.5.
  EXPECT_TRUE(NearLd(row.RaDeg, 37.5L));
  EXPECT_TRUE(NearLd(row.DecDeg, 12.5L));
  // A one-digit hour is padded to two places, and a lone "--" is widened to the five characters of
  // a time.
  EXPECT_EQ(row.Aufg.View(), "00:45");
  EXPECT_EQ(row.Unterg.View(), "--:--");
  // The cells' decimals as read; the diameter worked out in arc seconds, a real.
  EXPECT_TRUE(SameNumber(row.Elong, NumberOf(Decimal{1205, 1, false})))
      << "the moon reader does not look for Ost";
  EXPECT_TRUE(SameNumber(row.Phase, NumberOf(Decimal{27, 2, false})));
  EXPECT_TRUE(SameNumber(row.mvis, NumberOf(Decimal{127, 1, true})));
  // Minutes and seconds are combined by arithmetic (31 * 60 + 12 = 1872), so this value is
  // compared with a tolerance, unlike the decimals around it, which must match exactly.
  EXPECT_FALSE(IsDecimal(row.Durchm));
  EXPECT_TRUE(NearLd(RealOf(row.Durchm), 1872, 1e-12L));
  EXPECT_TRUE(SameNumber(row.Alter, NumberOf(Decimal{249, 1, false})));

  // The same columns in their sparse forms: seconds given, cells empty or blank, and a diameter
  // without its degrees part.
  const MoonRow other = ReadOneMoonRow(
      MoonLine({{5, "23h 59m 60s"}, {6, ""}, {9, " "}, {22, "31' 12\""}, {13, "120.5°"}}));
  // 23h 59m 60s adds up to 24 hours, and the reader leaves the result at 360 degrees instead of
  // wrapping it to 0.
  EXPECT_TRUE(NearLd(other.RaDeg, 360, 1e-12L));
  // An empty declination counts as 0, whereas an empty phase in column 15 ends the run (see the
  // next test).
  EXPECT_EQ(other.DecDeg, 0);
  EXPECT_EQ(other.Aufg.View(), "--:--");
  EXPECT_TRUE(NearLd(RealOf(other.Durchm), 1872, 1e-12L));
  EXPECT_TRUE(SameNumber(other.Elong, NumberOf(Decimal{1205, 1, false})));
  // A southern declination.
  EXPECT_TRUE(NearLd(ReadOneMoonRow(MoonLine({{6, "-19° 50' 44''"}})).DecDeg,
                     -(19 + 50 / 60.0L + 44 / 3600.0L)));
}

TEST(MoonReader, EndsTheRunOnCellsThatAreNoNumbers) {
  // The message quotes the piece that was being converted, not always the whole cell: "xh" is cut
  // at its unit and gives 'x', while "120.5 Ost" has no degree sign to cut at and is quoted whole.
  // A missing column reads as an empty cell. The large values assume an 80-bit long double, which
  // ends near 1.19e4932: 1e4931 hours fit, but times 15 they do not.
  const std::pair<std::string, const char*> cases[] = {
      {MoonLine({}, 22), "''"},
      {MoonLine({{13, "120.5 Ost"}}), "'120.5 Ost'"},
      {MoonLine({{15, ""}}), "''"},
      {MoonLine({{16, "hell"}}), "'hell'"},
      {MoonLine({{5, "xh"}}), "'x'"},
      {MoonLine({{23, "12 Tage"}}), "'12 Tage'"},
      // Values that are numbers but become too large for a real in degrees or arc seconds.
      {MoonLine({{5, "1e4931h 0m 0.0s"}}), "'1e4931'"},
      {MoonLine({{22, "1e4931° 0' 0\""}}), "'1e4931'"},
      {MoonLine({{22, "0° 1e4932' 1e4928\""}}), "' 1e4932'"},
  };
  for (const auto& [line, text] : cases) {
    MemoryPlatform platform;
    platform.files["_MO2000.TXT"] = CrlfLines({"headings", line});
    YearTables tables;
    EXPECT_EQ(ConversionMessage([&] { ReadMoon(TestContext(platform), tables); }),
              text + Cp1252(" ist kein gültiger Fließkommawert"));
  }
}

// A planet data line: the worked example's Mercury cells, with its diameter in column 24 too (as
// Jupiter and Saturn have it), and the cells given in their place, of `count` columns (0: up to
// the last cell).
std::string PlanetLine(std::map<int, std::string> cells, int count = 0) {
  std::map<int, std::string> line = WorkedMercuryCells();
  // This must come before the overrides: a test that spoils only column 23 then still has a valid
  // column 24, so a failure proves which of the two was read.
  line.emplace(24, line.at(23));
  for (const auto& [k, cell] : cells) line[k] = Cp1252(cell);
  return count > 0 ? Columns(count, line) : CellsLine(line);
}

TEST(PlanetReaders, ConvertEachColumn) {
  MemoryPlatform platform;
  // Every planet gets a file with headings only, which reads as an empty table; the tests then
  // replace just the files they are about.
  for (const PlanetExport& planet : kPlanetExports) {
    platform.files[InputFileName(planet.code, "2000")] = "headings\r\n";
  }
  platform.files["_ME2000.TXT"] =
      CrlfLines({"headings",
                 PlanetLine({{7, "1.8765432"},
                             {8, "5h 12m"},
                             {9, "-0° 22' 51.1\""},
                             {12, "6:05"},
                             {13, "11:58"},
                             {14, "--"},
                             {16, "45.3° Ost"},
                             {18, "0.9"},
                             {19, "-0.41 mag"},
                             {23, "5.9\""}},
                            23),
                 PlanetLine({{16, "45.3° West"}}), PlanetLine({{16, "45.3° ost"}})});
  // Jupiter and Saturn take the diameter from column 24; column 23 is not looked at.
  platform.files["_JU2000.TXT"] =
      CrlfLines({"headings", PlanetLine({{23, "pol. 43.4\""}, {24, "44.2\""}})});
  // The empty line between the headings and the data must not count as a row, which the count of 1
  // for table 8 checks.
  platform.files["_PL2000.TXT"] = CrlfLines({"headings", "", PlanetLine({{1, "31.12.2000"}})});
  YearTables tables;
  ReadPlanets(TestContext(platform), tables);
  const PlanetRow& me = tables.PlanetTable(1).At(1);
  EXPECT_TRUE(SameNumber(me.Entf, NumberOf(Decimal{18765432, 7, false})));
  // 5h 12m is 5.2 hours, and 5.2 * 15 = 78.
  EXPECT_TRUE(NearLd(me.RaDeg, 78));
  // The degrees are "-0", so the minus sign has to be taken from the text: a zero converted to a
  // whole number would lose it and put the planet north of the equator.
  EXPECT_TRUE(NearLd(me.DecDeg, -(22 / 60.0L + 51.1L / 3600)));
  EXPECT_EQ(me.Aufg.View(), "06:05");
  EXPECT_EQ(me.Kulm.View(), "11:58");
  EXPECT_EQ(me.Unterg.View(), "--:--");
  EXPECT_TRUE(SameNumber(me.Elong, NumberOf(Decimal{453, 1, true})))
      << "an eastern elongation is negative";
  EXPECT_TRUE(SameNumber(me.Phase, NumberOf(Decimal{9, 1, false})));
  EXPECT_TRUE(SameNumber(me.mvis, NumberOf(Decimal{41, 2, true})));
  // Without minutes to convert, a planet's diameter stays the decimal of its cell, unlike the
  // moon's.
  EXPECT_TRUE(SameNumber(me.Durchm, NumberOf(Decimal{59, 1, false})));
  EXPECT_TRUE(SameNumber(tables.PlanetTable(1).At(2).Elong, NumberOf(Decimal{453, 1, false})));
  EXPECT_TRUE(SameNumber(tables.PlanetTable(1).At(3).Elong, NumberOf(Decimal{453, 1, false})))
      << "Ost is case-sensitive";
  EXPECT_TRUE(SameNumber(tables.PlanetTable(4).At(1).Durchm, NumberOf(Decimal{442, 1, false})));
  for (int index : {2, 3, 5, 6, 7}) EXPECT_EQ(tables.PlanetTable(index).count, 0) << index;
  // An assertion that ends the test, because the next line would otherwise ask an empty table for
  // its first row.
  ASSERT_EQ(tables.PlanetTable(8).count, 1);
  EXPECT_EQ(tables.PlanetTable(8).At(1).Datum.View(), "31.12.2000");
}

TEST(PlanetReaders, EndTheRunOnMissingColumnsAndNonNumbers) {
  // "6mag" lacks the blank before its unit, so nothing is cut off and the whole cell is refused.
  // In the _PL case both parts fit a long double on their own: 1e4932 minutes are about 0.017e4932
  // degrees, and only the sum, about 1.197e4932, passes the limit. The message then names the
  // degrees.
  const struct {
    const char* code;
    std::string line;
    const char* text;
  } cases[] = {
      {"_MA", PlanetLine({{23, "pol. 43.4\""}}), "'pol. 43.4'"},
      {"_SA", PlanetLine({}, 23), "''"},
      {"_ME", PlanetLine({}, 22), "''"},
      {"_VE", PlanetLine({{7, "1,5"}}), "'1,5'"},
      {"_UR", PlanetLine({{19, "6mag"}}), "'6mag'"},
      {"_NE", PlanetLine({{9, "x° 1'"}}), "'x'"},
      {"_JU", PlanetLine({{8, "1e4931h 0m 0.0s"}}), "'1e4931'"},
      {"_PL", PlanetLine({{9, "1.18e4932° 1e4932'"}}), "'1.18e4932'"},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    for (const PlanetExport& planet : kPlanetExports) {
      platform.files[InputFileName(planet.code, "2000")] = "headings\r\n";
    }
    // The other exports hold headings only, so the message can come from this line alone.
    platform.files[c.code + std::string("2000.TXT")] = CrlfLines({"headings", c.line});
    YearTables tables;
    EXPECT_EQ(ConversionMessage([&] { ReadPlanets(TestContext(platform), tables); }),
              c.text + Cp1252(" ist kein gültiger Fließkommawert"))
        << c.code;
  }
}

// The Red Spot table as "date|time|time" rows.
std::vector<std::string> SpotRows(const std::string& file) {
  MemoryPlatform platform;
  platform.files["_JG2000.TXT"] = file;
  YearTables tables;
  ReadSpotTransits(TestContext(platform), tables);
  std::vector<std::string> rows;
  // Table rows count from 1, but the transits within a day from 0, and only the first TransitCount
  // of them are filled.
  for (int k = 1; k <= tables.SpotTable.count; ++k) {
    const SpotDay& day = tables.SpotTable.At(k);
    std::string row(day.Datum.View());
    for (int t = 0; t < day.TransitCount; ++t) row += "|" + std::string(day.Transit[t].View());
    rows.push_back(row);
  }
  return rows;
}

TEST(SpotReader, KeepsNightTransitsGatheredPerDate) {
  using Rows = std::vector<std::string>;
  // Both borders of the night: 05:59 and 19:00 are kept, 06:00 and 18:59 dropped.
  EXPECT_EQ(SpotRows(CrlfLines({"h", "01.01.2000\t05:59", "01.01.2000\t06:00", "02.01.2000\t18:59",
                                "02.01.2000\t19:00"})),
            (Rows{"01.01.2000|05:59", "02.01.2000|19:00"}));
  EXPECT_EQ(SpotRows(CrlfLines({"h", "03.01.2000\t02:10\t92", "03.01.2000\t21:58\t92"})),
            (Rows{"03.01.2000|02:10|21:58"}));
  // Neither the dropped daytime transit nor the empty line in between splits the date into two
  // rows.
  EXPECT_EQ(
      SpotRows(CrlfLines({"h", "04.01.2000\t03:05", "04.01.2000\t12:55", "", "04.01.2000\t22:50"})),
      (Rows{"04.01.2000|03:05|22:50"}));
  // A date whose transits all fall in the daytime leaves no row at all.
  EXPECT_EQ(SpotRows(CrlfLines({"h", "05.01.2000\t06:00", "05.01.2000\t18:59"})), Rows{});
  EXPECT_EQ(SpotRows(CrlfLines({"h"})), Rows{});
  // A time is cut to its first five characters, so seconds vanish, and a leading blank is kept as
  // it stands.
  EXPECT_EQ(SpotRows(CrlfLines({"h", "06.01.2000\t21:58:30", "07.01.2000\t 3:05"})),
            (Rows{"06.01.2000|21:58", "07.01.2000| 3:05"}));
  // Only consecutive lines are gathered.
  EXPECT_EQ(
      SpotRows(CrlfLines({"h", "08.01.2000\t01:00", "09.01.2000\t01:00", "08.01.2000\t23:00"})),
      (Rows{"08.01.2000|01:00", "09.01.2000|01:00", "08.01.2000|23:00"}));
}

TEST(SpotReader, RefusesAFourthTransitAndRow369) {
  // Four night hours on one date, since daytime ones would be dropped before they could fill the
  // day's three places.
  const std::string fourth = CrlfLines(
      {"h", "01.01.2000\t01:00", "01.01.2000\t02:00", "01.01.2000\t03:00", "01.01.2000\t04:00"});
  std::string days = "h\r\n";
  for (int k = 0; k < 369; ++k) days += RowDate(k) + "\t01:00\r\n";
  for (const std::string& file : {fourth, days}) {
    try {
      SpotRows(file);
      // Reached only when the reader accepts the file; the expected exception jumps past it.
      ADD_FAILURE() << "no stop";
    } catch (const Stop& stop) {
      EXPECT_EQ(stop.text, Cp1252("Zu viele Einträge in _JG2000.TXT"));
    }
  }
  // The counterpart to the refusal: 368 dates still fit, so the limit is not set too low.
  days = "h\r\n";
  for (int k = 0; k < 368; ++k) days += RowDate(k) + "\t01:00\r\n";
  EXPECT_EQ(SpotRows(days).size(), 368u);
}

TEST(SpotReader, EndsTheRunOnAnHourThatIsNoWholeNumber) {
  // The hour is the first two characters of the time, so "5:30" yields '5:' and is refused, while
  // " 3:05" with its blank passes in the test above. A line without a second column gives an empty
  // hour.
  const std::pair<const char*, const char*> cases[] = {
      {"01.01.2000\t5:30", "'5:'"},
      {"01.01.2000\t--:--", "'--'"},
      {"01.01.2000", "''"},
  };
  for (const auto& [line, text] : cases) {
    const std::string file = CrlfLines({"h", line});
    EXPECT_EQ(ConversionMessage([&file] { SpotRows(file); }),
              text + Cp1252(" ist kein gültiger Integerwert"));
  }
}

}  // namespace
}  // namespace jahrtab::testing
