#include "derive/moon_separation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "vocabulary/exports.h"
#include "vocabulary/failures.h"

namespace jahrtab {

namespace {
const long double kPi = std::acos(-1.0L);
const long double kRadiansPerDegree = kPi / 180;
const long double kDegreesPerRadian = 180 / kPi;

// The moon rows (date text, row number), ordered by date text and, for the same date, by row.
using MoonDates = std::vector<std::pair<std::string_view, int>>;
MoonDates IndexMoonDates(const YearTables& tables) {
  MoonDates dates;
  dates.reserve(static_cast<std::size_t>(tables.MoonTable.count));
  for (int k = 1; k <= tables.MoonTable.count; ++k) {
    dates.emplace_back(tables.MoonTable.At(k).Datum.View(), k);
  }
  // By date text, and of rows with the same date the first one in front.
  std::sort(dates.begin(), dates.end());
  return dates;
}

// The number of the first moon row whose date equals `dateText` (same length, same characters),
// or -1.
int FindMoonRow(const MoonDates& dates, std::string_view dateText) {
  const auto found = std::lower_bound(dates.begin(), dates.end(), std::make_pair(dateText, 0));
  return found != dates.end() && found->first == dateText ? found->second : -1;
}

// Whether the moon rows' dates rise from row to row in calendar order, compared as year, month
// and day (all ten characters, so that two rows compared as equal have the same text): then no
// two rows share a date, and every row is the first one of its date.
bool DatesRise(const MoonRows& moonTable) {
  const auto key = [](const DateText& date) {  // dd.mm.yyyy: yyyy, .mm., dd
    const std::string_view text = date.View();
    return std::make_tuple(text.substr(6, 4), text.substr(2, 4), text.substr(0, 2));
  };
  for (int k = 1; k <= moonTable.count; ++k) {
    if (moonTable.At(k).Datum.length != 10) return false;
    if (k > 1 && !(key(moonTable.At(k - 1).Datum) < key(moonTable.At(k).Datum))) return false;
  }
  return true;
}

// Right ascensions so far apart that their difference is no real: the conversion failure, naming
// the larger one in hours as it was read, and the line of the row it came from.
[[noreturn]] void RaiseNotFiniteDistance(const PlanetRow& planet, std::string_view planetCode,
                                         const MoonRow& moon) {
  const bool planetLarger = std::fabs(planet.RaDeg) > std::fabs(moon.RaDeg);
  const long double ra = planetLarger ? planet.RaDeg : moon.RaDeg;
  char text[64];
  std::snprintf(text, sizeof text, "%.18Lg", ra / 15);
  try {
    RaiseNotReal(text);
  } catch (ConversionFailure& failure) {
    GivePlace(failure.place, {{},
                              planetLarger ? planetCode : kMoonExport.code,
                              planetLarger ? planet.Zeile : moon.Zeile});
    throw;
  }
}

// ---- The two paths of a printed distance ----
//
// Most distances are worked out in double precision instead of 80 bits, where this bound shows
// that the printed decimals are those of the 80-bit result (u = 2^-53, the unit roundoff of a
// double):
// - For right ascensions within +-360 degrees and declinations within +-90, the degrees in double
//   (a declination, the 80-bit difference of right ascensions, up to 720) are off by at most u|x|,
//   1.4e-15 rad, the radians of CosineOfDegrees by 1.8e-15, each of the five factors of the cosine
//   c of the distance (TaylorSeries) by 7.8e-15; with the four roundings of the products and the
//   sum c by 4.3e-14 from the exact value of the formula, the 80-bit computation by under 1e-17.
// - Where |c| <= kFastCosineLimit (the distance between 2.56 and 177.44 degrees) the arc cosine
//   has a slope below 22.4 over the whole interval of error, so the two angles differ by less than
//   22.4 * 4.3e-14 rad plus the kDistanceArcCosineBound of DistanceArcCosine, less than 1.3e-12
//   rad; with the conversion to degrees less than 7.5e-11 degrees.
// - The double path is used only where the distance in hundredths of a degree lies farther than
//   kEdgeMargin (1e-5, that is 1e-7 degrees, 1300 times the bound, which also covers the 18-digit
//   rounding of the number form) from a half: there both values round to the same two decimals,
//   which the double's hundredths give. Everywhere else the 80-bit path decides.
constexpr double kFastCosineLimit = 0.999;
constexpr double kEdgeMargin = 1e-5;
constexpr double kRadiansPerDegreeInDouble = 3.14159265358979323846 / 180;
constexpr double kDegreesPerRadianInDouble = 180 / 3.14159265358979323846;
static_assert(kMondAbstDecimals == 2, "the bound is worked out for hundredths of a degree");

// Estrin's scheme, in short chains: the sum of p[i] w^i as pairs of terms p[2i] + p[2i+1] w, the
// last one alone when their number is odd, then pairs of pairs with w^2, and so on, each step
// spelled out when compiling.
template <std::size_t I, std::size_t M>
[[gnu::always_inline]] inline double EstrinPair(const std::array<double, M>& p, double w) {
  if constexpr (2 * I + 1 < M)
    return p[2 * I] + p[2 * I + 1] * w;
  else
    return p[2 * I];
}
template <std::size_t M, std::size_t... I>
[[gnu::always_inline]] inline std::array<double, sizeof...(I)> EstrinStep(
    const std::array<double, M>& p, double w, std::index_sequence<I...>) {
  return {EstrinPair<I>(p, w)...};
}
template <std::size_t M>
[[gnu::always_inline]] inline double Estrin(const std::array<double, M>& p, double w) {
  if constexpr (M == 1)
    return p[0];
  else
    return Estrin(EstrinStep(p, w, std::make_index_sequence<(M + 1) / 2>{}), w * w);
}

// Sine (First 1) or cosine (First 0) of t, |t| <= 1.58, by the Taylor series to t^19 or t^20: the
// first term left out (2.9e-16, 2.1e-17) bounds the series' error (its terms alternate and fall),
// the roundings of the 1/n! (of exact n!) and of the steps (at most nine a term) add less than 21u
// cosh(1.58), 5.9e-15; with an argument off by 1.8e-15 the value is off by less than 7.8e-15.
template <int First>
[[gnu::always_inline]] inline double TaylorSeries(double t) {
  constexpr int kTerms = 11 - First;  // (-1)^i t^(2i + First) / (2i + First)!
  constexpr auto k = [] {
    std::array<double, kTerms> c{1};
    double factorial = 1;  // (2i + First)!, exact up to 22!
    for (int i = 1; i < kTerms; ++i)
      c[i] = (i % 2 ? -1 : 1) / (factorial *= (2 * i + First - 1) * (2 * i + First));
    return c;
  }();
  const double sum = Estrin(k, t * t);
  return First == 1 ? t * sum : sum;
}

// The cosine of x degrees, |x| <= 720: x less its nearest number n of half turns, r = x - 180 n, is
// exact (180 n and x are multiples of the ulp of x; |r| <= 90 and a little), its radians t are off
// by 2u|t| (3.5e-16, |t| <= 1.58), (-1)^n is the sign. x / 180 plus 1.5 * 2^52 is rounded to an
// integer in the lowest bits of the double, the last one that of n: no branch.
double CosineOfDegrees(double x) {
  const double shifted = x * (1.0 / 180) + 6755399441055744.0, n = shifted - 6755399441055744.0;
  std::uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  const double sign = 1.0 - 2.0 * static_cast<double>(bits & 1);
  return sign * TaylorSeries<0>((x - n * 180) * kRadiansPerDegreeInDouble);
}

}  // namespace

// Within kDistanceArcCosineBound of the exact arc cosine on [-1, 1]. The arc sine of s in
// [0, 0.5] is s + s z P(z), z = s^2, with P the Chebyshev fit of degree 8 below of
// (asin sqrt z - sqrt z) / z^1.5 on [0, 0.25] (tools/arcsine_fit.py makes it, rounded to doubles,
// and checks the figures here): sampled at 20001 points of s its error is at most 1.16e-13 (the
// error's slope is below 1e-11, so it grows by less than 1e-16 between the points); the roundings
// of P, of the sum and of sqrt add less than 3e-16. With acos a = pi/2 - asin a for a <= 0.5,
// 2 asin sqrt((1 - a) / 2) above (1 - a and the halving exact) and acos -a = pi - acos a the error
// is below 2 * 1.17e-13 plus the roundings of pi and of the last difference, 4e-16. (A test checks
// the result against the 80-bit arc cosine on a dense grid.)
double DistanceArcCosine(double x) {
  constexpr double k[9] = {0.16666666666738633,  0.07499999953429712,  0.044642906474584965,
                           0.030379945210024933, 0.022412417726695433, 0.016902683886393575,
                           0.01686409027396012,  0.001067506315036312, 0.02834674523183333};
  constexpr double kPiInDouble = 3.14159265358979323846;
  const double a = std::fabs(x);
  const bool half = a > 0.5;
  const double z = half ? (1 - a) * 0.5 : a * a;
  const double s = half ? std::sqrt(z) : a;
  const double z2 = z * z, z4 = z2 * z2;  // P by Estrin's scheme: short chains of products
  const double p = (k[0] + k[1] * z) + z2 * (k[2] + k[3] * z) +
                   z4 * ((k[4] + k[5] * z) + z2 * (k[6] + k[7] * z) + z4 * k[8]);
  const double arcSine = s + s * z * p;
  const double ofA = half ? 2 * arcSine : kPiInDouble / 2 - arcSine;
  return x < 0 ? kPiInDouble - ofA : ofA;
}

FastSines FastSinesOf(const PackedReal& ra, const PackedReal& dec) {
  const double d = static_cast<double>(dec) * kRadiansPerDegreeInDouble;  // |d| <= 1.58 if covered
  return {TaylorSeries<1>(d), TaylorSeries<0>(d), std::fabs(ra) <= 360 && std::fabs(dec) <= 90};
}

long double ArcCosine(long double x) {
  return std::acos(x);
}

long double AngularSeparation(long double ra1, long double dec1, long double ra2,
                              long double dec2) {
  const long double d1 = dec1 * kRadiansPerDegree, d2 = dec2 * kRadiansPerDegree;
  const long double dra = (ra2 - ra1) * kRadiansPerDegree;
  long double c = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(dra);
  // Rounding can put the cosine of (nearly) identical or opposite positions just outside [-1, 1].
  return ArcCosine(std::clamp(c, -1.0L, 1.0L)) * kDegreesPerRadian;
}

Number PrintedDistance(const PackedReal& ra1, const PackedReal& dec1, const FastSines& fast1,
                       const PackedReal& ra2, const PackedReal& dec2, const FastSines& fast2) {
  if (fast1.covered && fast2.covered) {
    const double c = fast1.sinDec * fast2.sinDec +
                     fast1.cosDec * fast2.cosDec * CosineOfDegrees(static_cast<double>(ra2 - ra1));
    if (std::fabs(c) <= kFastCosineLimit) {
      const double hundredths = DistanceArcCosine(c) * kDegreesPerRadianInDouble * 100;
      // Above 256 hundredths (2.56 degrees): the integer cut is the floor.
      const double whole = static_cast<double>(static_cast<std::int64_t>(hundredths));
      if (std::fabs(hundredths - whole - 0.5) > kEdgeMargin) {
        const auto digits = static_cast<std::uint64_t>(whole) + (hundredths - whole > 0.5);
        return NumberOf(Decimal{digits, kMondAbstDecimals, false});
      }
    }
  }
  return NumberOf(AngularSeparation(ra1, dec1, ra2, dec2));
}

// Flattened: with the double path inlined into the row loop its chains overlap (the gain is in
// docs/performance.md).
[[gnu::flatten]] void ComputeMoonDistances(YearTables& tables) {
  const MoonRows& moonTable = tables.MoonTable;
  // Each moon row's declination is needed by eight planets: its sine and cosine are taken once.
  // Planet row k mostly has the date of moon row k (the same 11 bytes): where the moon dates rise
  // no other moon row has it, so FindMoonRow would find it; the index is made only when needed.
  std::vector<FastSines> moonSines;
  moonSines.reserve(static_cast<std::size_t>(moonTable.count));
  for (int k = 1; k <= moonTable.count; ++k) {
    moonSines.push_back(FastSinesOf(moonTable.At(k).RaDeg, moonTable.At(k).DecDeg));
  }
  std::optional<MoonDates> dates;
  const bool rise = DatesRise(moonTable);
  for (int planet = 1; planet <= kPlanetCount; ++planet) {
    PlanetRows& table = tables.PlanetTable(planet);
    for (int k = 1; k <= table.count; ++k) {
      PlanetRow& row = table.At(k);
      int moon = k;
      if (!rise || k > moonTable.count ||
          std::memcmp(&moonTable.At(k).Datum, &row.Datum, sizeof row.Datum) != 0) {
        if (!dates) dates = IndexMoonDates(tables);
        moon = FindMoonRow(*dates, row.Datum.View());
      }
      row.MondAbst = NumberOf(Decimal{0, 0, false});
      if (moon <= 0) continue;
      const MoonRow& moonRow = moonTable.At(moon);
      row.MondAbst =
          PrintedDistance(row.RaDeg, row.DecDeg, FastSinesOf(row.RaDeg, row.DecDeg), moonRow.RaDeg,
                          moonRow.DecDeg, moonSines[static_cast<std::size_t>(moon - 1)]);
      if (IsDecimal(row.MondAbst) || std::isfinite(RealOf(row.MondAbst))) continue;
      RaiseNotFiniteDistance(row, kPlanetExports[planet - 1].code, moonRow);
    }
  }
}

}  // namespace jahrtab
