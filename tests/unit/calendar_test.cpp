// Julian dates and date shifting.
#include "derive/calendar.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

TEST(JulianDate, MatchesThePublishedCalendar) {
  // 1 January 2000, 12:00 clock time is 11:00 UT: one twenty-fourth of a day before J2000.0.
  EXPECT_TRUE(NearLd(JulianDate(1, 1, 2000, 12, 0, 0), 2451545.0L - 1.0L / 24, 1e-9L));
  EXPECT_EQ(JulianDate(1, 1, 2000, 1, 0, 0), 2451544.5L) << "hour 1 minus the offset is 0";
  // Other published Julian day numbers (at 0:00 UT, which is 1:00 clock time).
  EXPECT_EQ(JulianDate(4, 10, 1957, 1, 0, 0), 2436115.5L);
  EXPECT_EQ(JulianDate(1, 1, 2026, 1, 0, 0), 2461041.5L);
  EXPECT_EQ(JulianDate(31, 12, 2099, 1, 0, 0), 2488068.5L);
  // Consecutive days differ by exactly 1, across the leap day and the century rule.
  const struct {
    int d1, m1, y1, d2, m2, y2;
  } neighbours[] = {
      {29, 2, 2000, 1, 3, 2000}, {28, 2, 2000, 29, 2, 2000}, {31, 12, 1999, 1, 1, 2000},
      {28, 2, 1900, 1, 3, 1900}, {28, 2, 2001, 1, 3, 2001},  {31, 1, 2026, 1, 2, 2026},
  };
  for (const auto& n : neighbours) {
    EXPECT_EQ(JulianDate(n.d2, n.m2, n.y2, 1, 0, 0) - JulianDate(n.d1, n.m1, n.y1, 1, 0, 0), 1)
        << n.d1 << "." << n.m1 << "." << n.y1;
  }
}

// Every day of the Gregorian calendar from 1601 to 2600 counts one more than the day before it,
// from the published day number of 1 January 2000; the days of each month as the calendar has them.
TEST(JulianDayNumber, CountsEveryDayOfFourCenturiesOnce) {
  const auto daysIn = [](int month, int year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && leap);
  };
  std::int64_t expected =
      2451545 - (2000 - 1601) * 365 - 96;  // 1 January 1601, 96 leap days before 2000
  for (int year = 1601; year <= 2600; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= daysIn(month, year); ++day) {
        ASSERT_EQ(JulianDayNumber(day, month, year), expected)
            << day << "." << month << "." << year;
        ++expected;
      }
    }
  }
  EXPECT_EQ(JulianDayNumber(1, 1, 2000), 2451545);
}

TEST(JulianDate, KeepsTheOrderOfTheTimePart) {
  // 12:00 and 19:12 differ by a hair more than 0.3 day with the reciprocals evaluated in order.
  const long double difference =
      JulianDate(5, 1, 2000, 19, 12, 0) - JulianDate(5, 1, 2000, 12, 0, 0);
  EXPECT_GT(difference, 0.3L);
  EXPECT_TRUE(NearLd(difference, 0.3L, 1e-12L));
}

// The year a year text names, read as a date's year is (two digits in their window), and its
// days; no year for a text that is no whole number.
TEST(DaysOfYear, CountsTheDaysOfTheYearTheTextNames) {
  const struct {
    const char* yearText;
    int days;
  } cases[] = {
      {"2026", 365}, {"2024", 366}, {"2000", 366}, {"1900", 365}, {"2100", 365},
      {"1600", 366}, {"00", 366},   {"50", 365},   {"51", 365},   {"96", 366},
      {"2026 ", 0},  {"abc", 0},    {"", 0},       {"-4", 0},     {"2026a", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DaysOfYear(c.yearText), c.days) << c.yearText;
}

TEST(ShiftDate, StepsAcrossMonthYearAndCenturyEnds) {
  const struct {
    const char* date;
    int days;
    const char* shifted;
  } cases[] = {
      {"01.03.2000", -1, "29.02.2000"},
      {"01.03.2001", -1, "28.02.2001"},
      {"28.02.2001", 1, "01.03.2001"},
      {"31.12.1999", 1, "01.01.2000"},
      {"31.12.99", 1, "01.01.00"},
      {"15.06.2000", 0, "15.06.2000"},
      {"01.03.00", -1, "29.02.00"},
      {"31.12.50", 1, "01.01.51"},
      {"01.01.51", -1, "31.12.50"},
      {"01.01.2000", -1, "31.12.1999"},
      {"31.12.2000", 1, "01.01.2001"},
      {"05.01.2000", -1, "04.01.2000"},
      // The Gregorian calendar outside 1950-2099: no 29 February in 1900 or 2100, one in 1600.
      {"01.03.1900", -1, "28.02.1900"},
      {"28.02.2100", 1, "01.03.2100"},
      {"01.03.2100", -1, "28.02.2100"},
      {"28.02.1600", 1, "29.02.1600"},
      {"01.01.1950", -1, "31.12.1949"},
      {"01.01.1583", -1, "31.12.1582"},
      {"31.12.9998", 1, "01.01.9999"},
      {"01.01.1700", -60, "02.11.1699"},
      {"01.01.2000x", 1, "02.01.2000"},
      {"01.01.200", 1, "02.01.200"},
      {"31.12.2099", 1, "01.01.2100"},
      // Pieces that are whole numbers without being plain digits, and a result far outside.
      {" 1.03.2000", -1, "29.02.2000"},
      {"+1.03.2000", -1, "29.02.2000"},
      {"-1.03.2000", 0, "28.02.2000"},
      {"01.01.2000", -2000000000, "26.12.-5473815"},
      // Months outside 1 to 12 move whole years, days outside a month count on from its start.
      {"31.13.2026", 0, "31.01.2027"},
      {"15.00.2026", 0, "15.12.2025"},
      {"01.99.2026", 1, "02.03.2034"},
      {"99.-9.00", -1, "06.06.99"},
      {"05.14.-999", 0, "05.02.1002"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShiftDate(c.date, c.days), c.shifted) << c.date;
}

// A count of the days in which every fourth year is a leap year, good from 1 March 1900 to
// 28 February 2100, and a shift searched by it: the Gregorian shift must agree with it there.
int FourYearDayNumber(int day, int month, int year) {
  const int y = month >= 3 ? year : year - 1;
  const int n = month >= 3 ? month + 1 : month + 13;
  return static_cast<int>(y * 365.25L) + static_cast<int>(n * 30.6L) + day - 621049;
}

std::string FourYearShift(int day, int month, int year, int days) {
  const int target = FourYearDayNumber(day, month, year) + days;
  int y = 1951;
  while (FourYearDayNumber(0, 1, y) < target) ++y;
  --y;
  int m = 2;
  while (FourYearDayNumber(0, m, y) < target) ++m;
  --m;
  char text[48];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", target - FourYearDayNumber(0, m, y), m, y);
  return text;
}

TEST(ShiftDate, AgreesWithTheFourYearDayCountInsideItsRange) {
  int checked = 0;
  for (int year = 1950; year <= 2099; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        char date[48];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", day, month, year);
        // Real dates only: the four-year count must give this date back for a shift by 0.
        if (FourYearShift(day, month, year, 0) != date) continue;
        if (year == 1950 && month < 3) continue;  // its year search starts in 1951
        for (const int days : {-1, 1}) {
          if (year == 2099 && month == 12 && day == 31 && days == 1) continue;
          ASSERT_EQ(ShiftDate(date, days), FourYearShift(day, month, year, days)) << date << days;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 2 * 54000);
}

TEST(ShiftDate, RefusesPiecesThatAreNoNumbers) {
  EXPECT_EQ(ConversionMessage([] { ShiftDate("--.--.----", 1); }),
            Cp1252("'--' ist kein gültiger Integerwert"));
  EXPECT_EQ(ConversionMessage([] { ShiftDate("05.01.", 1); }),
            Cp1252("'' ist kein gültiger Integerwert"));
  EXPECT_EQ(ConversionMessage([] { ShiftDate("1.1.2000", 1); }),
            Cp1252("'1.' ist kein gültiger Integerwert"));
  EXPECT_EQ(ConversionMessage([] { ShiftDate("05.xx.2000", 1); }),
            Cp1252("'xx' ist kein gültiger Integerwert"));
}

}  // namespace
}  // namespace jahrtab::testing
