// The rows of the year file's satellite section: the records of the four satellite tables merged
// into one list by time.
#pragma once

#include <array>

#include "output/year_file_writer.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// Begins less than this far apart are ordered by their ends: one minute.
inline constexpr long double TieWindowDays = 1.0L / 1440;
static_assert(TieWindowDays * 1440 > 1 - 1e-9L && TieWindowDays * 1440 < 1 + 1e-9L);

// Where the merge stands in each satellite table (index 0 for satellite 1): the number of the
// table's first record not yet written, count + 1 once all are. The tables are only read.
using SatCursors = std::array<int, kSatelliteCount>;

// The satellite (1 to 4) whose first remaining record (the one at its cursor) comes first: the
// earliest begin; of begins less than TieWindowDays apart the earlier end; the lower number when
// that ties too. Needs a remaining record in at least one table.
int NextSatTable(const YearTables& tables, const SatCursors& next);

// Writes the section's heading line and every satellite record as DatumA, ZeitA, satellite number,
// Vorgang, DatumE, ZeitE, in the order NextSatTable gives, each table walked from its first
// record to its last by a cursor of the merge's own.
void WriteSatSection(YearFileOut& out, const YearTables& tables);

}  // namespace jahrtab
