// The location export ("_OR": its first line only) and the sun export ("_SO").
#pragma once

#include "readers/read_context.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// The place, latitude and longitude: the first three fields of the first line, as read (missing
// fields are empty).
Location ReadLocation(const ReadContext& context);

// Appends one SunRow per data line. A heading line whose 15th heading is not "Naut. Anf." ends
// the run with the message that the export lacks its twilight columns.
void ReadSun(const ReadContext& context, YearTables& tables);

}  // namespace jahrtab
