// The location export ("_OR": its first line only) and the sun export ("_SO").
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// "<place>, Breite <latitude>, Länge <longitude>" from the first three fields of the first line.
std::string ReadLocation(Platform& platform, std::string_view yearText);

// Appends one SunRow per data line. A heading line whose 15th heading is not "Naut. Anf." ends
// the run with the message that the export lacks its twilight columns.
void ReadSun(Platform& platform, std::string_view yearText, YearTables& tables);

}  // namespace jahrtab
