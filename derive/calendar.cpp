#include "derive/calendar.h"

#include "vocabulary/digits.h"
#include "vocabulary/number.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab {

namespace {

struct CivilDate {
  std::int64_t day, month, year;
};

// The month of a date brought into 1 to 12, moving whole years (month 13 is January of the next
// year, month 0 December of the year before).
void NormalizeMonth(std::int64_t& month, std::int64_t& year) {
  const std::int64_t m = month - 1;
  year += (m >= 0 ? m : m - 11) / 12;
  month = ((m % 12) + 12) % 12 + 1;
}

// The civil date of the day that lies `days` days after 1 March of year 0 of the proleptic
// Gregorian calendar: the inverse of JulianDayNumber (less that day's number) for months 1 to 12
// of the years from 0 on, and any day, which it counts on from the month's start (day 0 is the
// last day of the month before).
CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {day, month, year};
}

// The decimal digits of `value` (a minus sign in front when it is negative), with a 0 in front of
// a single digit from 0 to 9.
void AppendTwoDigits(std::string& out, std::int64_t value) {
  if (value >= 0 && value <= 9) out += kZeroDigit;
  if (value < 0) out += '-';
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char digits[20];
  int n = 0;
  do {
    digits[n++] = DigitCharacter(static_cast<unsigned>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  while (n > 0) out += digits[--n];
}

}  // namespace

std::string_view Piece(std::string_view text, std::size_t from, std::size_t length) {
  if (from > text.size()) return {};
  return text.substr(from - 1, length);
}

std::int64_t JulianDayNumber(std::int32_t day, std::int32_t month, std::int32_t year) {
  // The integer steps run in 64 bits so that no piece a date text can hold overflows them; for
  // real dates every value fits 32 bits and the results are the same.
  const std::int64_t a = (std::int64_t{month} + 9) / 12;
  const std::int64_t A = 7 * (year + a) / 4;
  // The sign of month - 9 times |month - 9| / 7, as the division of C++ cuts towards zero.
  const std::int64_t v = year + (std::int64_t{month} - 9) / 7;
  const std::int64_t C = 3 * (v / 100 + 1) / 4;
  const std::int64_t m = 275 * std::int64_t{month} / 9;
  return 367 * std::int64_t{year} - A - GregorianFlag * C + m + day + 1721027 + 2 * GregorianFlag;
}

namespace {

long double JulianDateOfDay(std::int64_t N, std::int64_t hour, std::int32_t minute,
                            std::int32_t second) {
  const long double T =
      ((minute + second * r60) * r60 + static_cast<long double>(hour + ZoneOffsetHours)) * r24;
  return (static_cast<long double>(N) - 0.5L) + T;
}

}  // namespace

long double JulianDate(std::int32_t day, std::int32_t month, std::int32_t year, std::int32_t hour,
                       std::int32_t minute, std::int32_t second) {
  return JulianDateOfDay(JulianDayNumber(day, month, year), hour, minute, second);
}

std::int64_t InstantMinutes(std::int64_t dayNumber, std::int32_t hour, std::int32_t minute) {
  return 1440 * dayNumber - 720 + 60 * (std::int64_t{hour} + ZoneOffsetHours) + minute;
}

long double JulianDateOfMinutes(std::int64_t minutes) {
  const std::int64_t sinceMidnight = minutes + 720 - 60 * ZoneOffsetHours;  // 1440 N + 60 h + m
  const std::int64_t N = sinceMidnight / 1440, ofDay = sinceMidnight % 1440;
  return JulianDateOfDay(N, ofDay / 60, static_cast<std::int32_t>(ofDay % 60), 0);
}

bool PlainWholeNumber(std::string_view text, std::int32_t& value) {
  if (text.empty() || text.size() > 9) return false;
  std::int32_t v = 0;
  for (const char c : text) {
    const unsigned digit = DigitValue(c);
    if (digit > 9) return false;
    v = v * 10 + static_cast<std::int32_t>(digit);
  }
  value = v;
  return true;
}

std::int32_t PieceValue(std::string_view piece) {
  std::int32_t value;
  return PlainWholeNumber(piece, value) ? value : ConvertInteger(piece);
}

namespace {

// The year of a date's year piece: two digits are read in their window.
std::int32_t FullYear(std::int32_t year) {
  return year < 100 ? year + (year <= 50 ? 2000 : 1900) : year;
}

}  // namespace

int DaysOfYear(std::string_view yearText) {
  std::int32_t year = 0;
  if (!PlainWholeNumber(yearText, year)) return 0;  // 0 to 999999999
  year = FullYear(year);
  return static_cast<int>(JulianDayNumber(1, 1, year + 1) - JulianDayNumber(1, 1, year));
}

std::string ShiftDate(std::string_view dateText, std::int32_t days) {
  const std::int32_t day = PieceValue(Piece(dateText, 1, 2));
  std::int64_t month = PieceValue(Piece(dateText, 4, 2));
  std::int64_t year = FullYear(PieceValue(Piece(dateText, 7, 4)));  // 100 to 9999
  // Counted by JulianDayNumber, of the month in 1 to 12 (the years stay from 99 on), and back by
  // its inverse.
  NormalizeMonth(month, year);
  const std::int64_t dayNumber =
      JulianDayNumber(day, static_cast<std::int32_t>(month), static_cast<std::int32_t>(year));
  const CivilDate result = CivilFromDays(dayNumber + days - JulianDayNumber(1, 3, 0));
  std::int64_t yearPiece = result.year;
  if (dateText.size() == 8) yearPiece -= result.year >= 2000 ? 2000 : 1900;
  std::string shifted;
  shifted.reserve(10);
  AppendTwoDigits(shifted, result.day);
  shifted += '.';
  AppendTwoDigits(shifted, result.month);
  shifted += '.';
  AppendTwoDigits(shifted, yearPiece);
  return shifted;
}

}  // namespace jahrtab
