// The angular distance of the planets from the moon.
#include "derive/moon_separation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

#include "output/number_form.h"
#include "output/year_file_writer.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

TEST(AngularSeparation, FollowsTheSphericalLawOfCosines) {
  const struct {
    long double ra1, dec1, ra2, dec2, degrees;
  } cases[] = {
      {100, 23, 130, 18, 28.489283L},
      {100, 23, 280, -18, 175},
      {0, 0, 120, 0, 120},
      {350, 0, 10, 0, 20},
      {10, 20, 10, -20, 40},
      {0, 0, 90, 0, 90},
      {0, 0, 135, 0, 135},
      {45, 10, 225, -10, 180},
      {45, 10, 45, 10, 0},
      {123.456L, -67.8L, 123.456L, -67.8L, 0},
  };
  for (const auto& c : cases) {
    const long double d = AngularSeparation(c.ra1, c.dec1, c.ra2, c.dec2);
    EXPECT_TRUE(NearLd(d, c.degrees, 5e-7L)) << c.ra1 << " " << c.dec1 << " " << c.ra2;
    EXPECT_FALSE(std::isnan(d));
  }
  EXPECT_EQ(ArcCosine(1), 0);
  EXPECT_TRUE(NearLd(ArcCosine(-1), 3.14159265358979323846L, 1e-18L));
}

// The double path's arc cosine stays within its stated bound of the 80-bit one (itself within
// 1e-18 of the exact value) on a grid of a million points of [-1, 1], each also one ulp either
// side, and finer near the ends and the halves, where its three formulas meet.
TEST(DistanceArcCosine, StaysWithinItsBoundOnADenseGrid) {
  constexpr int kSteps = 1000000;
  long double largest = 0;
  const auto check = [&](double x) {
    if (x < -1 || x > 1) return;
    const long double error =
        std::fabs(DistanceArcCosine(x) - std::acos(static_cast<long double>(x)));
    largest = std::max(largest, error);
  };
  for (int n = 0; n <= kSteps; ++n) {
    const double x = -1 + 2.0 * n / kSteps;
    for (const double y : {x, std::nextafter(x, -2.0), std::nextafter(x, 2.0)}) check(y);
  }
  for (const double edge : {-1.0, -0.5, 0.5, 1.0}) {
    for (int n = 0; n <= kSteps / 4; ++n) {
      const double d = 4e-3 * n / kSteps;
      check(edge - d);
      check(edge + d);
    }
  }
  std::printf("largest error %.3Lg rad\n", largest);
  EXPECT_LE(largest, kDistanceArcCosineBound);
}

// The year file prints the distance with two decimals: the faster double path must print as the
// 80-bit angle does, at random positions and where the angle lies just beside a rounding edge.
TEST(PrintedDistance, PrintsTheTwoDecimalsOfThe80BitAngle) {
  std::mt19937_64 random(3);
  const auto uniform = [&](long double from, long double to) {
    return from + (to - from) * (static_cast<long double>(random()) / 18446744073709551616.0L);
  };
  long long checked = 0, inDouble = 0;
  const auto check = [&](long double ra1, long double dec1, long double ra2, long double dec2) {
    PackedReal p[4];  // the coordinates as the rows hold them
    p[0] = ra1, p[1] = dec1, p[2] = ra2, p[3] = dec2;
    const Number printed =
        PrintedDistance(p[0], p[1], FastSinesOf(p[0], p[1]), p[2], p[3], FastSinesOf(p[2], p[3]));
    const long double exact = AngularSeparation(ra1, dec1, ra2, dec2);
    ASSERT_EQ(FormatNumber(printed, kMondAbstDecimals),
              FormatNumber(NumberOf(exact), kMondAbstDecimals))
        << std::setprecision(21) << ra1 << " " << dec1 << " " << ra2 << " " << dec2;
    ++checked;
    if (IsDecimal(printed)) {
      ++inDouble;
    } else {
      ASSERT_EQ(RealOf(printed), exact);
    }
  };
  for (int n = 0; n < 300000; ++n) {
    check(uniform(0, 360), uniform(-90, 90), uniform(0, 360), uniform(-90, 90));
  }
  // Along the equator and along a meridian the angle is the difference of the coordinates: put it
  // a little beside every half of a hundredth, from 1e-6 to 1e-15 degrees off, on both sides: of
  // every seventh hundredth, and of those where the double path's arc cosine changes its form
  // (60 and 120 degrees) and where the double path ends (2.56 and 177.44 degrees).
  std::vector<int> edges = {255, 256, 5999, 6000, 11999, 12000, 17743, 17744};
  for (int hundredths = 0; hundredths < 18000; hundredths += 7) edges.push_back(hundredths);
  for (const int hundredths : edges) {
    const long double edge = (hundredths + 0.5L) / 100;
    for (const long double off :
         {1e-6L, 3e-7L, 1.5e-7L, 1e-8L, 1e-10L, 1e-12L, 1e-13L, 1e-14L, 1e-15L, 0.0L}) {
      for (const long double angle : {edge - off, edge + off}) {
        const long double ra = uniform(0, 180);
        check(ra, 0, ra + angle, 0);
        if (angle <= 90) check(ra, 45 - angle, ra, 45);
      }
    }
  }
  // Right ascensions over the whole range the bound covers (differences up to 720 degrees, taken
  // off in half turns), also where the difference lies just beside an odd number of quarter turns
  // (the half turns' count rounds there) and beside +-360 and +-720.
  for (int n = 0; n < 100000; ++n) {
    check(uniform(-360, 360), uniform(-90, 90), uniform(-360, 360), uniform(-90, 90));
  }
  for (const long double turns :
       {-7.0L, -5.0L, -3.0L, -1.0L, 1.0L, 3.0L, 5.0L, 7.0L, 4.0L, -8.0L}) {
    for (const long double off : {-1e-9L, -1e-13L, 0.0L, 1e-13L, 1e-9L}) {
      for (int n = 0; n < 20; ++n) {
        const long double ra =
            turns > 0 ? uniform(-360, 360 - 90 * turns) : uniform(-360 - 90 * turns, 360);
        check(ra, uniform(-90, 90), ra + 90 * turns + off, uniform(-90, 90));
      }
    }
  }
  // Outside the ranges that the bound covers, and near 0 and 180 degrees.
  check(500, 10, 20, 30);
  check(10, 95, 20, 30);
  check(10, 20, 10.001L, 20);
  check(45, 10, 225, -10.001L);
  // Exactly at the change of form: 60 and 120 degrees along the equator (the cosine +-0.5).
  for (const long double ra : {0.0L, 17.25L, 200.0L}) {
    check(ra, 0, ra + 60, 0);
    check(ra, 0, ra + 120, 0);
  }
  EXPECT_GT(checked, 450000);
  // The double path took most of them.
  EXPECT_GT(inDouble, checked / 2);
}

// The moon distances are worked out for the decimals that the year file prints them with: written
// by the writer, every distance of the double path and of the 80-bit path is the 80-bit angle
// rounded to those decimals (a writer with other decimals than the distances' fails here).
TEST(ComputeMoonDistances, GiveTheYearFileTheDistancesWithItsDecimals) {
  std::mt19937_64 random(9);
  const auto uniform = [&](long double from, long double to) {
    return from + (to - from) * (static_cast<long double>(random()) / 18446744073709551616.0L);
  };
  YearTables tables;
  std::vector<std::string> expected;
  for (int k = 1; k <= MaxDays; ++k) {
    MoonRow& moon = tables.MoonTable.Append();
    PlanetRow& planet = tables.PlanetTable(1).Append();
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.2000", 1 + k % 28, 1 + k / 28);
    moon.Datum = planet.Datum = date;
    const long double ra[2] = {uniform(0, 360), uniform(0, 360)},
                      dec[2] = {uniform(-30, 30), uniform(-30, 30)};
    moon.RaDeg = ra[0], moon.DecDeg = dec[0], planet.RaDeg = ra[1], planet.DecDeg = dec[1];
    moon.Aufg = moon.Unterg = planet.Aufg = planet.Kulm = planet.Unterg = kNoTime;
    moon.Phase = moon.Alter = moon.mvis = moon.Durchm = moon.Elong = NumberOf(0.0L);
    planet.mvis = planet.Durchm = planet.Elong = planet.Phase = planet.Entf = NumberOf(0.0L);
    expected.push_back(
        FormatNumber(NumberOf(AngularSeparation(ra[1], dec[1], ra[0], dec[0])), kMondAbstDecimals));
  }
  ComputeMoonDistances(tables);
  MemoryPlatform platform;
  WriteYearFile(platform, "2000", tables, Location{});
  const std::string& yearFile = platform.files["_2000.TXT"];
  std::size_t at = yearFile.find("\r\n", yearFile.find("-MERKUR-\r\n") + 10) + 2;
  for (const std::string& distance : expected) {
    const std::size_t end = yearFile.find("\r\n", at);
    const std::string row = yearFile.substr(at, end - at);
    ASSERT_EQ(row.substr(row.rfind('\t') + 1), distance) << row;
    at = end + 2;
  }
}

TEST(ComputeMoonDistances, UsesTheFirstMoonRowOfTheSameDateText) {
  YearTables tables;
  auto moon = [&](const char* date, long double ra, long double dec) {
    MoonRow& row = tables.MoonTable.Append();
    row.Datum = date;
    row.RaDeg = ra;
    row.DecDeg = dec;
  };
  moon("01.01.2000", 130, 18);
  moon("02.01.2000", 280, -18);
  moon("02.01.2000", 100, 23);  // a second row of the same date is never used
  auto planet = [&](int index, const char* date) {
    PlanetRow& row = tables.PlanetTable(index).Append();
    row.Datum = date;
    row.RaDeg = 100;
    row.DecDeg = 23;
    row.MondAbst = NumberOf(-1.0L);
  };
  planet(1, "01.01.2000");
  planet(8, "02.01.2000");
  planet(3, "1.1.2000");
  planet(3, "01.01.200 ");
  planet(3, "03.01.2000");
  // Row 3 has the date of moon row 3, which is not the first moon row of that date.
  for (const char* date : {"01.01.2000", "02.01.2000", "02.01.2000"}) planet(5, date);
  ComputeMoonDistances(tables);
  const auto distance = [&](int index, int k) {
    return FormatNumber(tables.PlanetTable(index).At(k).MondAbst, kMondAbstDecimals);
  };
  EXPECT_EQ(distance(1, 1), "28.49");
  EXPECT_EQ(distance(8, 1), "175.00");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(distance(3, k), "0.00") << k;
  EXPECT_EQ(distance(5, 1), "28.49");
  EXPECT_EQ(distance(5, 2), "175.00");
  EXPECT_EQ(distance(5, 3), "175.00");

  YearTables noMoon;
  noMoon.PlanetTable(2).Append() = tables.PlanetTable(1).At(1);
  ComputeMoonDistances(noMoon);
  EXPECT_EQ(FormatNumber(noMoon.PlanetTable(2).At(1).MondAbst, kMondAbstDecimals), "0.00");
}

// Moon tables whose dates rise in calendar order (across a month and a year, where the texts do
// not sort so) and tables that do not; planet rows in step with the moon rows, shifted, and with
// dates the moon export lacks. Every distance is the one of the first moon row of the same text.
TEST(ComputeMoonDistances, FindsTheMoonRowWhetherOrNotItsDatesRise) {
  const std::vector<std::vector<const char*>> moonTables = {
      {"30.12.1999", "31.12.1999", "01.01.2000", "31.01.2000", "01.02.2000"},
      {"01.01.2000", "31.12.1999", "02.01.2000"},
      {"01.01.2000", "02.01.2000", "01.01.2000", "03.01.2000"},
      {"--.--.----", "--.--.----", "01.01.2000"},
  };
  const std::vector<const char*> planetDates = {"31.12.1999", "01.01.2000", "01.02.2000",
                                                "02.01.2000", "--.--.----", "05.05.2005"};
  for (std::size_t t = 0; t < moonTables.size(); ++t) {
    YearTables tables;
    for (std::size_t k = 0; k < moonTables[t].size(); ++k) {
      MoonRow& row = tables.MoonTable.Append();
      row.Datum = moonTables[t][k];
      row.RaDeg = 40.0L * static_cast<long double>(k) + 3;
      row.DecDeg = 20 - 9.0L * static_cast<long double>(k);
    }
    // Planet 1 in step with the moon rows, planet 2 shifted by one, planet 3 the other dates.
    for (std::size_t k = 0; k < moonTables[t].size(); ++k) {
      tables.PlanetTable(1).Append().Datum = moonTables[t][k];
      if (k + 1 < moonTables[t].size()) tables.PlanetTable(2).Append().Datum = moonTables[t][k + 1];
    }
    for (const char* date : planetDates) tables.PlanetTable(3).Append().Datum = date;
    for (int index = 1; index <= 3; ++index) {
      for (int k = 1; k <= tables.PlanetTable(index).count; ++k) {
        PlanetRow& row = tables.PlanetTable(index).At(k);
        row.RaDeg = 250 - 17.0L * k;
        row.DecDeg = -15 + 4.0L * k;
      }
    }
    ComputeMoonDistances(tables);
    for (int index = 1; index <= 3; ++index) {
      for (int k = 1; k <= tables.PlanetTable(index).count; ++k) {
        const PlanetRow& row = tables.PlanetTable(index).At(k);
        Number expected = NumberOf(Decimal{0, 0, false});
        for (int m = 1; m <= tables.MoonTable.count; ++m) {
          const MoonRow& moon = tables.MoonTable.At(m);
          if (moon.Datum.View() != row.Datum.View()) continue;
          expected = PrintedDistance(row.RaDeg, row.DecDeg, FastSinesOf(row.RaDeg, row.DecDeg),
                                     moon.RaDeg, moon.DecDeg, FastSinesOf(moon.RaDeg, moon.DecDeg));
          break;
        }
        EXPECT_TRUE(SameNumber(row.MondAbst, expected))
            << "table " << t << ", planet " << index << ", row " << k;
      }
    }
    // Every table has a date in common with planet 3 that a shifted lookup must find.
    EXPECT_NE(FormatNumber(tables.PlanetTable(3).At(2).MondAbst, 2), "0.00") << t;
  }
}

TEST(ComputeMoonDistances, EndsTheRunWhenADistanceIsNoReal) {
  // Right ascensions so far apart that their difference overflows: the cosine of an infinite
  // angle is NaN, which would be written as a distance. The larger one is named, with the line
  // of its row.
  const struct {
    long double moonHours, planetHours;
    const char* message;
    const char* code;
    int line;
  } cases[] = {
      {-4.5e4930L, 7e4930L, "'7e+4930' ist kein gültiger Fließkommawert", "_SA", 9},
      {-7e4930L, 4.5e4930L, "'-7e+4930' ist kein gültiger Fließkommawert", "_MO", 4},
  };
  for (const auto& c : cases) {
    YearTables tables;
    MoonRow& moon = tables.MoonTable.Append();
    moon.Datum = "01.01.2000";
    moon.RaDeg = c.moonHours * 15;
    moon.DecDeg = 0;
    moon.Zeile = 4;
    PlanetRow& planet = tables.PlanetTable(5).Append();
    planet.Datum = "01.01.2000";
    planet.RaDeg = c.planetHours * 15;
    planet.DecDeg = 0;
    planet.Zeile = 9;
    EXPECT_EQ(ConversionMessage([&] { ComputeMoonDistances(tables); }), Cp1252(c.message));
    const Place place = ConversionPlace([&] { ComputeMoonDistances(tables); });
    EXPECT_EQ(place.exportCode, c.code);
    EXPECT_EQ(place.line, c.line);
  }
}

}  // namespace
}  // namespace jahrtab::testing
