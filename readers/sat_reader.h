// The phenomena of Jupiter's four satellites ("_JM"): every data line is the begin or the end of
// one phenomenon of one satellite and becomes a begin-only or end-only record of its table.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// A line whose satellite text (field 3 in front of its comma) is none of I, II, III, IV shows the
// message "Ungültige Jupiter-Mond-Nummer!" and is dropped; the reading goes on. A line whose
// event code is empty makes no record.
void ReadSatEvents(Platform& platform, std::string_view yearText, YearTables& tables);

}  // namespace jahrtab
