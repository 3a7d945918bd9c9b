// The moon export, the eight planet exports and the transits of Jupiter's Great Red Spot.
#pragma once

#include "readers/read_context.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// One MoonRow per data line (at least 23 columns).
void ReadMoon(const ReadContext& context, YearTables& tables);

// The planet tables 1 (Mercury) to 8 (Pluto), one PlanetRow per data line (at least 23 columns,
// 24 for Jupiter and Saturn, whose diameter stands in column 24).
void ReadPlanets(const ReadContext& context, YearTables& tables);

// The night transits (clock hour 0 to 5 or 19 to 23), gathered per date from consecutive lines.
void ReadSpotTransits(const ReadContext& context, YearTables& tables);

}  // namespace jahrtab
