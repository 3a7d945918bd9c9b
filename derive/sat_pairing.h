// Joining the begins and ends of the satellite phenomena, and their order in the year file.
//
// Given: the four satellite tables as read (begin-only and end-only records).
// Returns: the tables rewritten: one record per phenomenon, those without a begin or an end
// completed with the placeholder times, each with its instants in minutes where they are clock
// times, and the order of the year file as a list through the records (FirstSat, NextSat).
// Fails: a date or time piece that is no whole number raises the integer ConversionFailure,
// placed on the satellite export's line of that begin or end.
//
// The windows of the joining and of the order are decided in whole minutes wherever those decide
// as the 80-bit Julian dates would (ShorterThan says why), and by the Julian dates elsewhere.
#pragma once

#include <array>
#include <cstdint>

#include "vocabulary/year_tables.h"

namespace jahrtab {

// Largest distance (exclusive) from a begin to the end it may be joined with: 7 h 12 min.
inline constexpr long double PairWindowDays = 0.3L;
inline constexpr std::int64_t kPairWindowMinutes = 432;
static_assert(PairWindowDays * 1440 > kPairWindowMinutes - 1e-9L &&
              PairWindowDays * 1440 < kPairWindowMinutes + 1e-9L);

// The instants of a record's begin and end: JulianDate of the date pieces (characters 1-2, 4-5,
// 7-10) and the time pieces (1-2, 4-5). A piece that is no whole number ends the run with the
// integer conversion failure, placed on the satellite export's line of that begin or end
// (ZeileA, ZeileE).
long double BeginJulianDate(const SatEvent& event);
long double EndJulianDate(const SatEvent& event);

// The instant of a date and a time in whole minutes (InstantMinutes), for a date whose day, month
// and year pieces are digits and a clock time hh:mm from 00:00 to 23:59; false for any other.
bool ClockMinutes(const DateText& date, const TimeText& time, std::int64_t& minutes);

// Whether the Julian date of the instant `to` lies less than `windowDays` after that of `from`,
// both instants in whole minutes from ClockMinutes, as the difference of their 80-bit Julian dates
// decides it, for a window of `windowMinutes` whole minutes. Two such instants of other minutes
// lie at least a minute apart, and their Julian dates (below 2^23 days) are each within 5e-13 days
// of the exact ones: their difference is on the same side of the window as the difference of the
// minutes, which decide. Only where the difference is the window exactly (as 7 h 12 min is for
// 1152 of the 1440 begin minutes of a day) the 80-bit difference itself decides.
bool ShorterThan(std::int64_t from, std::int64_t to, std::int64_t windowMinutes,
                 const long double& windowDays);

// In each satellite table: joins every begin with the first later end of the same kind less than
// PairWindowDays after it, then open "B" begins with "V" ends and open "V" begins with "B" ends;
// removes the absorbed records; gives every record without a begin the begin 15:00 and every
// record without an end the end 09:00, on the neighbouring date where that keeps begin <= end.
// Last it orders the records of the four tables for the year file (OrderSatEvents).
void PairSatEvents(YearTables& tables);

// Begins less than this far apart are ordered by their ends: one minute.
inline constexpr long double TieWindowDays = 1.0L / 1440;
static_assert(TieWindowDays * 1440 > 1 - 1e-9L && TieWindowDays * 1440 < 1 + 1e-9L);

// Where the merge stands in each satellite table (index 0 for satellite 1): the number of the
// table's first record not yet placed, count + 1 once all are.
using SatCursors = std::array<int, kSatelliteCount>;

// The satellite (1 to 4) whose first remaining record (the one at its cursor) comes first: the
// earliest begin; of begins less than TieWindowDays apart the earlier end; the lower number when
// that ties too. In whole minutes where both records have their instants (instantsKnown), else by
// the Julian dates of their texts (a piece that is no number fails as BeginJulianDate does). Needs
// a remaining record in at least one table.
int NextSatTable(const YearTables& tables, const SatCursors& next);

// The order of the year file's satellite section: the records of the four tables merged as
// NextSatTable gives them, each table walked from its first record to its last, written into the
// tables as a list (YearTables::FirstSat, SatEvent::NextSat), so that the writer only follows it.
void OrderSatEvents(YearTables& tables);

}  // namespace jahrtab
