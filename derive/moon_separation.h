// The angular distance of every planet from the moon on the same date.
#pragma once

#include <string_view>
#include <unordered_map>

#include "vocabulary/year_tables.h"

namespace jahrtab {

// The moon rows by their date text; of rows with the same date only the first is held.
using MoonDates = std::unordered_map<std::string_view, int>;
MoonDates IndexMoonDates(const YearTables& tables);

// The number of the first moon row whose date equals `dateText` (same length, same characters),
// or -1.
int FindMoonRow(const MoonDates& dates, std::string_view dateText);

// The arc cosine in radians, 0 to pi.
long double ArcCosine(long double x);

// The angle in degrees (0 to 180) between two positions given by right ascension and declination
// in degrees, by the spherical law of cosines.
long double AngularSeparation(long double ra1, long double dec1, long double ra2, long double dec2);

// Sets MondAbst of every planet row: the distance to the moon row of its date, 0 without one.
void ComputeMoonDistances(YearTables& tables);

}  // namespace jahrtab
