// The angular distance of every planet from the moon on the same date.
#pragma once

#include <string_view>

#include "app/year_tables.h"

namespace jahrtab {

// The number of the first moon row whose date equals `dateText` (same length, same characters),
// or -1.
int FindMoonRow(const YearTables& tables, std::string_view dateText);

// The arc cosine in radians, 0 to pi.
long double ArcCosine(long double x);

// The angle in degrees (0 to 180) between two positions given by right ascension and declination
// in degrees, by the spherical law of cosines.
long double AngularSeparation(long double ra1, long double dec1, long double ra2, long double dec2);

// Sets MondAbst of every planet row: the distance to the moon row of its date, 0 without one.
void ComputeMoonDistances(YearTables& tables);

}  // namespace jahrtab
