#include "derive/moon_separation.h"

#include <cmath>

namespace jahrtab {

namespace {
const long double kPi = std::acos(-1.0L);
const long double kRadiansPerDegree = kPi / 180;
const long double kDegreesPerRadian = 180 / kPi;
}  // namespace

int FindMoonRow(const YearTables& tables, std::string_view dateText) {
  for (int k = 1; k <= tables.MoonTable.count; ++k) {
    if (tables.MoonTable.At(k).Datum.View() == dateText) return k;
  }
  return -1;
}

long double ArcCosine(long double x) {
  return std::acos(x);
}

long double AngularSeparation(long double ra1, long double dec1, long double ra2,
                              long double dec2) {
  const long double d1 = dec1 * kRadiansPerDegree;
  const long double d2 = dec2 * kRadiansPerDegree;
  const long double dra = (ra2 - ra1) * kRadiansPerDegree;
  long double c = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(dra);
  // Rounding can put the cosine of (nearly) identical or opposite positions just outside [-1, 1].
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  return ArcCosine(c) * kDegreesPerRadian;
}

void ComputeMoonDistances(YearTables& tables) {
  for (PlanetRows& table : tables.PlanetTables) {
    for (int k = 1; k <= table.count; ++k) {
      PlanetRow& row = table.At(k);
      row.MondAbst = 0;
      const int moon = FindMoonRow(tables, row.Datum.View());
      if (moon > 0) {
        const MoonRow& m = tables.MoonTable.At(moon);
        row.MondAbst = AngularSeparation(row.RaDeg, row.DecDeg, m.RaDeg, m.DecDeg);
      }
    }
  }
}

}  // namespace jahrtab
