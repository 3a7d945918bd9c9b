#include "derive/moon_separation.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "vocabulary/failures.h"

namespace jahrtab {

namespace {
const long double kPi = std::acos(-1.0L);
const long double kRadiansPerDegree = kPi / 180;
const long double kDegreesPerRadian = 180 / kPi;
}  // namespace

MoonDates IndexMoonDates(const YearTables& tables) {
  MoonDates dates;
  dates.reserve(static_cast<std::size_t>(tables.MoonTable.count) * 2);
  for (int k = 1; k <= tables.MoonTable.count; ++k) {
    dates.emplace(tables.MoonTable.At(k).Datum.View(), k);  // keeps the first row of a date
  }
  return dates;
}

int FindMoonRow(const MoonDates& dates, std::string_view dateText) {
  const auto found = dates.find(dateText);
  return found == dates.end() ? -1 : found->second;
}

long double ArcCosine(long double x) {
  return std::acos(x);
}

namespace {

// A position with the sine and cosine of its declination, which every separation from it needs.
struct SkyPoint {
  long double ra, sinDec, cosDec;
};

SkyPoint PointAt(long double ra, long double dec) {
  const long double d = dec * kRadiansPerDegree;
  return {ra, std::sin(d), std::cos(d)};
}

long double Separation(const SkyPoint& p1, const SkyPoint& p2) {
  const long double dra = (p2.ra - p1.ra) * kRadiansPerDegree;
  long double c = p1.sinDec * p2.sinDec + p1.cosDec * p2.cosDec * std::cos(dra);
  // Rounding can put the cosine of (nearly) identical or opposite positions just outside [-1, 1].
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  return ArcCosine(c) * kDegreesPerRadian;
}

// Right ascensions so far apart that their difference is no real: the conversion failure, naming
// the larger one in hours as it was read.
[[noreturn]] void RaiseNotFiniteDistance(long double planetRa, long double moonRa) {
  const long double ra = std::fabs(planetRa) > std::fabs(moonRa) ? planetRa : moonRa;
  char text[64];
  std::snprintf(text, sizeof text, "%.18Lg", ra / 15);
  RaiseNotReal(text);
}

}  // namespace

long double AngularSeparation(long double ra1, long double dec1, long double ra2,
                              long double dec2) {
  return Separation(PointAt(ra1, dec1), PointAt(ra2, dec2));
}

void ComputeMoonDistances(YearTables& tables) {
  const MoonDates dates = IndexMoonDates(tables);
  // Each moon row's position is needed by eight planets: its sine and cosine are taken once.
  std::vector<SkyPoint> moonPoints;
  moonPoints.reserve(static_cast<std::size_t>(tables.MoonTable.count));
  for (int k = 1; k <= tables.MoonTable.count; ++k) {
    const MoonRow& m = tables.MoonTable.At(k);
    moonPoints.push_back(PointAt(m.RaDeg, m.DecDeg));
  }
  for (PlanetRows& table : tables.PlanetTables) {
    for (int k = 1; k <= table.count; ++k) {
      PlanetRow& row = table.At(k);
      row.MondAbst = 0;
      const int moon = FindMoonRow(dates, row.Datum.View());
      if (moon > 0) {
        const SkyPoint& m = moonPoints[static_cast<std::size_t>(moon - 1)];
        row.MondAbst = Separation(PointAt(row.RaDeg, row.DecDeg), m);
        if (!std::isfinite(row.MondAbst)) RaiseNotFiniteDistance(row.RaDeg, m.ra);
      }
    }
  }
}

}  // namespace jahrtab
