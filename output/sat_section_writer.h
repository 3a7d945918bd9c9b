// The rows of the year file's satellite section.
//
// Given: the year file's output and the tables as the pairing left them.
// Returns: the section written: the records of the four satellite tables in the time order the
// pairing gave them (derive/sat_pairing.h: OrderSatEvents).
// Fails: only as a write of the year file does (FileFailure). It works out no date.
#pragma once

#include "output/year_file_writer.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// Writes the section's heading line and every satellite record as DatumA, ZeitA, satellite number,
// Vorgang, DatumE, ZeitE, in the order of the list that starts at YearTables::FirstSat (each
// record names the satellite of the next, SatEvent::NextSat), each table walked from its first
// record to its last.
void WriteSatSection(YearFileOut& out, const YearTables& tables);

}  // namespace jahrtab
