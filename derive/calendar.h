// Calendar arithmetic for the satellite passes.
//
// Given: the pieces of a civil date and a clock time, a date text, a year text.
// Returns: Julian dates and day numbers, instants in whole minutes, a date shifted by whole days,
// the days of a year.
// Fails: ShiftDate and PieceValue raise the integer ConversionFailure for a piece that is no whole
// number, without a place (the pairing gives it the export's line); nothing else fails.
//
// The Julian dates are those on which begins and ends of phenomena are compared, evaluated in a
// fixed order whose last bits the pairing's window decisions depend on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace jahrtab {

inline constexpr int GregorianFlag = 1;
// Whole hours added to the clock hour: the clock time 12:00 is the Julian date of 11:00.
inline constexpr int ZoneOffsetHours = -1;

// The astronomical Julian date (days begin at noon) of a civil date and clock time. The time part
// is ((minute + second*r60)*r60 + (hour + ZoneOffsetHours))*r24 with the stored reciprocals r60
// and r24, evaluated in exactly this order; the window decisions of the satellite passes depend
// on its last bits.
long double JulianDate(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t hour,
                       std::int32_t minute, std::int32_t second);

// The day count N of JulianDate, whose value is (N - 0.5) plus the time part.
std::int64_t JulianDayNumber(std::int32_t day, std::int32_t month, std::int32_t year);

// An instant in whole minutes: 1440 times the exact Julian date of the clock time hour:minute on
// the day N (its day count), 1440 N - 720 + 60 (hour + ZoneOffsetHours) + minute. With the hour
// from 0 to 23 and the minute from 0 to 59 no other clock time has the same count, and
// JulianDateOfMinutes gives back JulianDate of the date and time, to the last bit.
std::int64_t InstantMinutes(std::int64_t dayNumber, std::int32_t hour, std::int32_t minute);
long double JulianDateOfMinutes(std::int64_t minutes);

// The Gregorian date `days` days after (before, when negative) the date dd.mm.yyyy or dd.mm.yy.
// A two-digit year of 50 or less is 20yy, of 51 to 99 19yy; the result keeps the form of the
// input (8 characters give dd.mm.yy). A piece that is no whole number ends the run with the
// integer conversion failure.
std::string ShiftDate(std::string_view dateText, std::int32_t days);

// The days of the year that a year text names, read as the year of a date is (a two-digit year of
// 50 or less is 20yy, of 51 to 99 19yy): 365, or 366 for a leap year of the Gregorian calendar;
// 0 when the text is no whole number (one to nine digits) and so names no year.
int DaysOfYear(std::string_view yearText);

// A piece of a date or time converted to a whole number as ConvertInteger does it (which raises the
// integer conversion failure for a piece that is none); pieces of digits alone take a short way.
std::int32_t PieceValue(std::string_view piece);
// True, with the value, for a text of one to nine decimal digits and nothing else; such a text
// is one that ConvertInteger gives the same value for.
bool PlainWholeNumber(std::string_view text, std::int32_t& value);

// Characters `from` to `from + length - 1` (counted from 1) of a text, cut at its end; empty when
// the range starts behind the end.
std::string_view Piece(std::string_view text, std::size_t from, std::size_t length);

}  // namespace jahrtab
