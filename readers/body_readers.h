// The moon export ("_MO"), the eight planet exports ("_ME" to "_PL") and the transits of
// Jupiter's Great Red Spot ("_JG").
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// One MoonRow per data line (at least 23 columns).
void ReadMoon(Platform& platform, std::string_view yearText, YearTables& tables);

// The planet tables 1 (Mercury) to 8 (Pluto), one PlanetRow per data line (at least 23 columns,
// 24 for Jupiter and Saturn, whose diameter stands in column 24).
void ReadPlanets(Platform& platform, std::string_view yearText, YearTables& tables);

// The night transits (clock hour 0 to 5 or 19 to 23), gathered per date from consecutive lines.
void ReadSpotTransits(Platform& platform, std::string_view yearText, YearTables& tables);

}  // namespace jahrtab
