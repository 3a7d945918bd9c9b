// The angular distance of every planet from the moon on the same date.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "vocabulary/year_tables.h"

namespace jahrtab {

// The moon rows (date text, row number), ordered by date text and, for the same date, by row.
using MoonDates = std::vector<std::pair<std::string_view, int>>;
MoonDates IndexMoonDates(const YearTables& tables);

// The number of the first moon row whose date equals `dateText` (same length, same characters),
// or -1.
int FindMoonRow(const MoonDates& dates, std::string_view dateText);

// The arc cosine in radians, 0 to pi.
long double ArcCosine(long double x);

// The angle in degrees (0 to 180) between two positions given by right ascension and declination
// in degrees, by the spherical law of cosines.
long double AngularSeparation(long double ra1, long double dec1, long double ra2, long double dec2);

// The same angle, for printing with two decimals: worked out in double precision where an error
// bound shows that its two decimals are those of AngularSeparation, by AngularSeparation
// elsewhere (near every rounding edge, near 0 and 180 degrees, outside the usual ranges).
long double PrintedSeparation(long double ra1, long double dec1, long double ra2, long double dec2);

// Sets MondAbst of every planet row: the distance to the moon row of its date as
// PrintedSeparation gives it (planet first), 0 without a moon row.
void ComputeMoonDistances(YearTables& tables);

}  // namespace jahrtab
