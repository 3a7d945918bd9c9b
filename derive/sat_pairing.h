// Joining the begins and ends of the satellite phenomena into one record per phenomenon, and
// completing the records that still lack a begin or an end with the placeholder times.
#pragma once

#include "vocabulary/year_tables.h"

namespace jahrtab {

// Largest distance (exclusive) from a begin to the end it may be joined with: 7 h 12 min.
inline constexpr long double PairWindowDays = 0.3L;

// The instants of a record's begin and end: JulianDate of the date pieces (characters 1-2, 4-5,
// 7-10) and the time pieces (1-2, 4-5). A piece that is no whole number ends the run with the
// integer conversion failure, placed on the satellite export's line of that begin or end
// (ZeileA, ZeileE).
long double BeginJulianDate(const SatEvent& event);
long double EndJulianDate(const SatEvent& event);

// In each satellite table: joins every begin with the first later end of the same kind less than
// PairWindowDays after it, then open "B" begins with "V" ends and open "V" begins with "B" ends;
// removes the absorbed records; gives every record without a begin the begin 15:00 and every
// record without an end the end 09:00, on the neighbouring date where that keeps begin <= end.
void PairSatEvents(YearTables& tables);

}  // namespace jahrtab
