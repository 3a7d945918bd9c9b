// The phenomena of Jupiter's four satellites ("_JM").
//
// Given: the read context and the tables.
// Returns: a begin-only or end-only record of its satellite's table for every data line with a
// valid satellite number and an event code, and the number of lines with a valid satellite
// number.
// Fails: as every reader does (ReadDataLines, readers/export_file.h). A line with an invalid
// satellite number is no failure: it is dropped with a notice.
//
// Every data line is the begin or the end of one phenomenon of one satellite; the pairing
// (derive/sat_pairing.h) joins them.
#pragma once

#include "readers/read_context.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// A line whose satellite text (field 3 in front of its comma) is none of I, II, III, IV is
// dropped with the notice "Ungültige Jupiter-Mond-Nummer!" (given to the context's notice sink
// before the next line is read); the reading goes on. A line whose event code is empty makes no
// record. Returns the number of data lines whose satellite number is valid.
int ReadSatEvents(const ReadContext& context, YearTables& tables);

}  // namespace jahrtab
