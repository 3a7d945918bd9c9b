// The rows of the year file's satellite section: the records of the four satellite tables merged
// into one list by time.
#pragma once

#include "output/year_file_writer.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// Begins less than this far apart are ordered by their ends: one minute.
inline constexpr long double TieWindowDays = 1.0L / 1440;
static_assert(TieWindowDays * 1440 > 1 - 1e-9L && TieWindowDays * 1440 < 1 + 1e-9L);

// The satellite (1 to 4) whose first remaining record comes first: the earliest begin; of begins
// less than TieWindowDays apart the earlier end; the lower number when that ties too. Needs at
// least one non-empty table.
int NextSatTable(YearTables& tables);

// Writes the section's heading line and every satellite record as DatumA, ZeitA, satellite number,
// Vorgang, DatumE, ZeitE, in the order NextSatTable gives, removing each record as it is written.
void WriteSatSection(YearFileOut& out, YearTables& tables);

}  // namespace jahrtab
