// The angular distance of the planets from the moon.
#include "derive/moon_separation.h"

#include <gtest/gtest.h>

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
    row.MondAbst = -1;
  };
  planet(1, "01.01.2000");
  planet(8, "02.01.2000");
  planet(3, "1.1.2000");
  planet(3, "01.01.200 ");
  planet(3, "03.01.2000");
  ComputeMoonDistances(tables);
  EXPECT_TRUE(NearLd(tables.PlanetTable(1).At(1).MondAbst, 28.489283L, 5e-7L));
  EXPECT_TRUE(NearLd(tables.PlanetTable(8).At(1).MondAbst, 175, 5e-7L));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(tables.PlanetTable(3).At(k).MondAbst, 0) << k;

  YearTables noMoon;
  noMoon.PlanetTable(2).Append() = tables.PlanetTable(1).At(1);
  ComputeMoonDistances(noMoon);
  EXPECT_EQ(noMoon.PlanetTable(2).At(1).MondAbst, 0);
}

TEST(ComputeMoonDistances, EndsTheRunWhenADistanceIsNoReal) {
  // Right ascensions so far apart that their difference overflows: the cosine of an infinite
  // angle is NaN, which would be written as a distance.
  YearTables tables;
  MoonRow& moon = tables.MoonTable.Append();
  moon.Datum = "01.01.2000";
  moon.RaDeg = -4.5e4930L * 15;
  moon.DecDeg = 0;
  PlanetRow& planet = tables.PlanetTable(5).Append();
  planet.Datum = "01.01.2000";
  planet.RaDeg = 7e4930L * 15;
  planet.DecDeg = 0;
  EXPECT_EQ(ConversionMessage([&] { ComputeMoonDistances(tables); }),
            Cp1252("'7e+4930' ist kein gültiger Fließkommawert"));
}

}  // namespace
}  // namespace jahrtab::testing
