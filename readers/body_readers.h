// The moon export, the eight planet exports and the transits of Jupiter's Great Red Spot.
//
// Given: the read context (the platform, the year text, the decimal separator) and the tables.
// Returns: the rows of the moon, the planet and the Red Spot tables, each with its line (Zeile).
// Fails: as every reader does (ReadDataLines, readers/export_file.h).
//
// The moon's and the planets' columns are listed once each, in kMoonColumns and kPlanetColumns
// (body_readers.cpp, read by readers/column_table.h); the Red Spot export names its fields at the
// top of its reader.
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
