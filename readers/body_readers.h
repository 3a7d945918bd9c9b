// The moon export, the eight planet exports and the transits of Jupiter's Great Red Spot.
#pragma once

#include "readers/read_context.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// One MoonRow per data line, of the columns that kMoonColumns lists (body_readers.cpp).
void ReadMoon(const ReadContext& context, YearTables& tables);

// The planet tables 1 (Mercury) to 8 (Pluto), one PlanetRow per data line, of the columns that
// kPlanetColumns lists (the diameter in the column of the planet's PlanetExport).
void ReadPlanets(const ReadContext& context, YearTables& tables);

// The night transits (clock hour 0 to 5 or 19 to 23), gathered per date from consecutive lines.
void ReadSpotTransits(const ReadContext& context, YearTables& tables);

}  // namespace jahrtab
