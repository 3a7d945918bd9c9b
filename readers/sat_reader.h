// The phenomena of Jupiter's four satellites ("_JM"): every data line is the begin or the end of
// one phenomenon of one satellite and becomes a begin-only or end-only record of its table.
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
