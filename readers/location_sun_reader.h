// The location export ("_OR": its first line only) and the sun export ("_SO").
//
// Given: the read context and the tables.
// Returns: the observer's place, latitude and longitude as read; the rows of the sun table.
// Fails: as every reader does (ReadDataLines, readers/export_file.h); the sun export without its
// twilight columns with the Stop "Sonnenephemeriden ohne Dämmerung. ...".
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
