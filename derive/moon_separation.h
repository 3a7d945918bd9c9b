// The angular distance of every planet from the moon on the same date.
//
// Given: the moon and planet rows (right ascension and declination in degrees).
// Returns: MondAbst of every planet row, the angle as the year file prints it with
// kMondAbstDecimals (0 without a moon row of its date).
// Fails: a distance that is not finite (a right ascension too large for the angle to be one)
// raises the ConversionFailure of the larger right ascension, placed on its row's export line.
//
// Most distances take a double path whose error bound shows that its printed digits are those of
// the 80-bit angle; the others, near a rounding edge or outside the bound's ranges, the 80-bit
// angle itself. The bound's proof stands with DistanceArcCosine (moon_separation.cpp); the
// coefficients are made and checked by tools/arcsine_fit.py and tested on a dense grid.
#pragma once

#include "vocabulary/year_tables.h"

namespace jahrtab {

// The arc cosine in radians, 0 to pi.
long double ArcCosine(long double x);

// The angle in degrees (0 to 180) between two positions given by right ascension and declination
// in degrees, by the spherical law of cosines.
long double AngularSeparation(long double ra1, long double dec1, long double ra2, long double dec2);

// The arc cosine in radians of the double path of PrintedDistance, within kDistanceArcCosineBound
// of the exact one for x in [-1, 1] (the proof stands with its definition).
double DistanceArcCosine(double x);
inline constexpr double kDistanceArcCosineBound = 2.5e-13;

// What the double path below needs of a position, worked out once for all its distances: the
// sine and cosine of its declination in double, and whether it lies in the range of the bound.
struct FastSines {
  double sinDec, cosDec;
  bool covered;
};
FastSines FastSinesOf(const PackedReal& ra, const PackedReal& dec);

// The angle between two positions (right ascension and declination in degrees, each with its
// FastSines) as the year file prints it, with kMondAbstDecimals: the decimal of those digits
// where a stated error bound shows, in double precision, that they are those of
// AngularSeparation; AngularSeparation itself elsewhere (near every rounding edge, near 0 and
// 180 degrees, outside the usual ranges).
Number PrintedDistance(const PackedReal& ra1, const PackedReal& dec1, const FastSines& fast1,
                       const PackedReal& ra2, const PackedReal& dec2, const FastSines& fast2);

// Sets MondAbst of every planet row: the distance to the moon row of its date as
// PrintedDistance gives it (planet first), 0 without a moon row.
void ComputeMoonDistances(YearTables& tables);

}  // namespace jahrtab
