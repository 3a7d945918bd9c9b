// The satellite phenomena: reading, pairing, completion and the time-ordered merge.
#include <gtest/gtest.h>

#include <cstdio>

#include "derive/calendar.h"
#include "derive/sat_pairing.h"
#include "output/sat_section_writer.h"
#include "readers/sat_reader.h"
#include "tests/unit/memory_platform.h"
#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

// "DatumA ZeitA Vorgang DatumE ZeitE" of a record.
std::string Show(const SatEvent& e) {
  return std::string(e.DatumA.View()) + " " + std::string(e.ZeitA.View()) + " " +
         std::string(e.Vorgang.View()) + " " + std::string(e.DatumE.View()) + " " +
         std::string(e.ZeitE.View());
}

std::vector<std::string> ShowTable(const SatEvents& table) {
  std::vector<std::string> rows;
  for (int k = 1; k <= table.count; ++k) rows.push_back(Show(table.At(k)));
  return rows;
}

SatEvent Begin(const char* date, const char* time, const char* kind) {
  SatEvent e;
  e.DatumA = date;
  e.ZeitA = time;
  e.Vorgang = kind;
  e.DatumE = kNoDate;
  e.ZeitE = kNoTime;
  return e;
}

SatEvent End(const char* date, const char* time, const char* kind) {
  SatEvent e;
  e.DatumA = kNoDate;
  e.ZeitA = kNoTime;
  e.Vorgang = kind;
  e.DatumE = date;
  e.ZeitE = time;
  return e;
}

SatEvent Both(const char* dateA, const char* timeA, const char* kind, const char* dateE,
              const char* timeE) {
  SatEvent e = Begin(dateA, timeA, kind);
  e.DatumE = dateE;
  e.ZeitE = timeE;
  return e;
}

void Fill(SatEvents& table, std::initializer_list<SatEvent> events) {
  for (const SatEvent& e : events) table.Append("_JM2000.TXT") = e;
}

TEST(SatReader, MakesBeginAndEndRecordsPerSatellite) {
  MemoryPlatform platform;
  platform.files["_JM2000.TXT"] =
      "05.01.2000\t01:00\tI, BA\r\n"  // the heading line is never inspected
      "05.01.2000\t03:12\tII, BA\t55\xB0\r\n"
      "\r\n"
      "05.01.2000\t06:40\tIII, VE\r\n"
      "06.01.2000\t07:00\tIV,VA  \r\n"
      "06.01.2000\t08:00\tI, Ba\r\n"
      "06.01.2000\t09:00\tI, B\r\n"
      "06.01.2000\t9:05\tII\r\n"
      "06.01.2000x\t12:34:56\tI, SA\r\n"
      "07.01.2000\t10:00\tI,   \r\n"  // no event code: no record
      "07.01.2000\t10:00\tI\r\n";     // the code is the numeral itself: an end of kind I
  YearTables tables;
  ReadSatEvents(platform, "2000", tables);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(ShowTable(tables.SatTable(1)),
            (std::vector<std::string>{
                "--.--.---- --:-- B 06.01.2000 08:00", "--.--.---- --:-- B 06.01.2000 09:00",
                "06.01.2000 12:34 S --.--.---- --:--", "--.--.---- --:-- I 07.01.2000 10:00"}));
  EXPECT_EQ(ShowTable(tables.SatTable(2)),
            (std::vector<std::string>{"05.01.2000 03:12 B --.--.---- --:--",
                                      "--.--.---- --:-- I 06.01.2000 9:05"}));
  EXPECT_EQ(ShowTable(tables.SatTable(3)),
            (std::vector<std::string>{"--.--.---- --:-- V 05.01.2000 06:40"}));
  EXPECT_EQ(ShowTable(tables.SatTable(4)),
            (std::vector<std::string>{"06.01.2000 07:00 V --.--.---- --:--"}));
}

TEST(SatReader, DropsLinesWithAnInvalidNumberAfterItsMessage) {
  MemoryPlatform platform;
  platform.files["_JM2000.TXT"] =
      "Datum\tZeit\tMond, Ereignis\r\n"
      "05.01.2000\t01:00\t II, BA\r\n"
      "05.01.2000\t02:00\tII , BA\r\n"
      "05.01.2000\t03:00\tii, BA\r\n"
      "05.01.2000\t04:00\t2, BA\r\n"
      "05.01.2000\t05:00\r\n"
      "05.01.2000\t06:00\tV, BA\r\n"
      "05.01.2000\t07:00\tII, BA\r\n";
  YearTables tables;
  ReadSatEvents(platform, "2000", tables);
  ASSERT_EQ(platform.boxes.size(), 6u);
  for (const ShownBox& box : platform.boxes) {
    EXPECT_EQ(box.text, Cp1252("Ungültige Jupiter-Mond-Nummer!"));
    EXPECT_EQ(box.title, "FEHLER");
    EXPECT_EQ(box.kind, BoxKind::Error);
  }
  int total = 0;
  for (const SatEvents& t : tables.SatTables) total += t.count;
  EXPECT_EQ(total, 1);
  EXPECT_EQ(ShowTable(tables.SatTable(2)),
            (std::vector<std::string>{"05.01.2000 07:00 B --.--.---- --:--"}));
}

TEST(SatReader, RefusesEvent701OfASatellite) {
  MemoryPlatform platform;
  std::string file = "heading\r\n";
  for (int k = 0; k < 701; ++k) file += "05.01.2000\t01:00\tIII, BA\r\n";
  file += "05.01.2000\t01:00\tI, BA\r\n";
  platform.files["_JM2000.TXT"] = file;
  YearTables tables;
  try {
    ReadSatEvents(platform, "2000", tables);
    ADD_FAILURE() << "701 events accepted";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.text, Cp1252("Zu viele Einträge in _JM2000.TXT"));
  }
  EXPECT_EQ(tables.SatTable(3).count, MaxSatEvents);
}

TEST(PairSatEvents, JoinsCompactsAndCompletes) {
  struct Case {
    const char* what;
    std::initializer_list<SatEvent> events;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"begin and end of the same kind across midnight",
       {Begin("05.01.2000", "22:10", "B"), End("06.01.2000", "01:40", "B")},
       {"05.01.2000 22:10 BB 06.01.2000 01:40"}},
      {"7 h 11 min apart: joined",
       {Begin("05.01.2000", "22:10", "B"), End("06.01.2000", "05:21", "B")},
       {"05.01.2000 22:10 BB 06.01.2000 05:21"}},
      {"7 h 13 min apart: completed separately",
       {Begin("05.01.2000", "22:10", "B"), End("06.01.2000", "05:23", "B")},
       {"05.01.2000 22:10 B 06.01.2000 09:00", "05.01.2000 15:00 B 06.01.2000 05:23"}},
      {"the same minute: not joined",
       {Begin("05.01.2000", "22:10", "B"), End("05.01.2000", "22:10", "B")},
       {"05.01.2000 22:10 B 06.01.2000 09:00", "05.01.2000 15:00 B 05.01.2000 22:10"}},
      {"an end before its begin in the table is never joined",
       {End("06.01.2000", "01:40", "B"), Begin("05.01.2000", "22:10", "B")},
       {"05.01.2000 15:00 B 06.01.2000 01:40", "05.01.2000 22:10 B 06.01.2000 09:00"}},
      {"B with V, V with B",
       {Begin("05.01.2000", "20:00", "B"), End("05.01.2000", "21:00", "V"),
        Begin("06.01.2000", "20:00", "V"), End("06.01.2000", "21:00", "B")},
       {"05.01.2000 20:00 BV 05.01.2000 21:00", "06.01.2000 20:00 VB 06.01.2000 21:00"}},
      {"the same kind first",
       {Begin("05.01.2000", "20:00", "B"), Begin("05.01.2000", "20:30", "V"),
        End("05.01.2000", "21:00", "V"), End("05.01.2000", "21:30", "B")},
       {"05.01.2000 20:00 BB 05.01.2000 21:30", "05.01.2000 20:30 VV 05.01.2000 21:00"}},
      {"the first end in table order, not the nearest",
       {Begin("05.01.2000", "20:00", "S"), End("05.01.2000", "23:00", "S"),
        End("05.01.2000", "21:00", "S")},
       {"05.01.2000 20:00 SS 05.01.2000 23:00", "05.01.2000 15:00 S 05.01.2000 21:00"}},
      {"two begins, one end: the first begin takes it",
       {Begin("05.01.2000", "20:00", "B"), Begin("05.01.2000", "20:30", "B"),
        End("05.01.2000", "21:00", "B")},
       {"05.01.2000 20:00 BB 05.01.2000 21:00", "05.01.2000 20:30 B 06.01.2000 09:00"}},
      {"other kinds are not crossed",
       {Begin("05.01.2000", "20:00", "S"), End("05.01.2000", "21:00", "D")},
       {"05.01.2000 20:00 S 06.01.2000 09:00", "05.01.2000 15:00 D 05.01.2000 21:00"}},
      {"end placeholders: 08:00, exactly 09:00, 20:00",
       {Begin("05.01.2000", "08:00", "S"), Begin("05.01.2000", "09:00", "D"),
        Begin("05.01.2000", "20:00", "B")},
       {"05.01.2000 08:00 S 05.01.2000 09:00", "05.01.2000 09:00 D 05.01.2000 09:00",
        "05.01.2000 20:00 B 06.01.2000 09:00"}},
      {"begin placeholders: 03:12, exactly 15:00, 16:00",
       {End("05.01.2000", "03:12", "S"), End("05.01.2000", "15:00", "D"),
        End("05.01.2000", "16:00", "B")},
       {"04.01.2000 15:00 S 05.01.2000 03:12", "05.01.2000 15:00 D 05.01.2000 15:00",
        "05.01.2000 15:00 B 05.01.2000 16:00"}},
      {"placeholders across month and year ends",
       {End("01.01.2000", "02:00", "S"), End("01.03.2000", "01:00", "S"),
        Begin("31.12.2000", "20:00", "D"), Begin("28.02.2001", "23:00", "D")},
       {"31.12.1999 15:00 S 01.01.2000 02:00", "29.02.2000 15:00 S 01.03.2000 01:00",
        "31.12.2000 20:00 D 01.01.2001 09:00", "28.02.2001 23:00 D 01.03.2001 09:00"}},
      {"two-digit years keep their form",
       {End("01.01.00", "02:00", "S")},
       {"31.12.99 15:00 S 01.01.00 02:00"}},
      {"a single record is only completed",
       {Begin("05.01.2000", "22:10", "B")},
       {"05.01.2000 22:10 B 06.01.2000 09:00"}},
      {"an empty table stays empty", {}, {}},
  };
  for (const Case& c : cases) {
    YearTables tables;
    Fill(tables.SatTable(2), c.events);
    PairSatEvents(tables);
    EXPECT_EQ(ShowTable(tables.SatTable(2)), c.expected) << c.what;
  }
}

TEST(PairSatEvents, WorksOnEachTableAlone) {
  YearTables tables;
  Fill(tables.SatTable(1), {Begin("05.01.2000", "22:10", "B")});
  Fill(tables.SatTable(2), {End("06.01.2000", "01:40", "B")});
  PairSatEvents(tables);
  EXPECT_EQ(ShowTable(tables.SatTable(1)),
            (std::vector<std::string>{"05.01.2000 22:10 B 06.01.2000 09:00"}));
  EXPECT_EQ(ShowTable(tables.SatTable(2)),
            (std::vector<std::string>{"05.01.2000 15:00 B 06.01.2000 01:40"}));
}

TEST(PairSatEvents, EndsOnTimesThatAreNoNumbers) {
  const std::pair<SatEvent, const char*> cases[] = {
      {Begin("05.01.2000", "9:05", "B"), "'9:' ist kein gültiger Integerwert"},
      {Begin("05.01.2000", "", "B"), "'' ist kein gültiger Integerwert"},
      {End("05.01.2000", "--:--", "B"), "'--' ist kein gültiger Integerwert"},
      {Begin("xx.01.2000", "10:00", "B"), "'xx' ist kein gültiger Integerwert"},
      // Two bad pieces: the first in reading order (day, month, year, hour, minute) is named.
      {Begin("5.1.2000", "10:00", "B"), "'5.' ist kein gültiger Integerwert"},
      {Begin("05.01.2000", "1:0x", "B"), "'1:' ist kein gültiger Integerwert"},
      {End("05.01.20x0", "9:05", "B"), "'20x0' ist kein gültiger Integerwert"},
  };
  for (const auto& [event, message] : cases) {
    YearTables tables;
    Fill(tables.SatTable(1), {event});
    EXPECT_EQ(ConversionMessage([&] { PairSatEvents(tables); }), Cp1252(message));
  }
}

// A begin at every minute of a day paired with an end exactly 7 h 12 min later: the 80-bit
// Julian dates put the difference a hair below 0.3 day for 1152 of the 1440 minutes.
TEST(PairSatEvents, EdgeOfThePairWindowFallsAsThe80BitArithmeticDecides) {
  int joined = 0;
  bool joinedAt2000 = false, joinedAt1200 = false, joinedAt2210 = false;
  for (int minute = 0; minute < 1440; ++minute) {
    const int endMinute = minute + 432;
    char beginTime[8], endTime[8];
    std::snprintf(beginTime, sizeof beginTime, "%02d:%02d", minute / 60, minute % 60);
    std::snprintf(endTime, sizeof endTime, "%02d:%02d", endMinute / 60 % 24, endMinute % 60);
    YearTables tables;
    Fill(tables.SatTable(1), {Begin("05.01.2000", beginTime, "B"),
                              End(endMinute >= 1440 ? "06.01.2000" : "05.01.2000", endTime, "B")});
    PairSatEvents(tables);
    const bool isJoined = tables.SatTable(1).count == 1;
    joined += isJoined;
    if (minute == 20 * 60) joinedAt2000 = isJoined;
    if (minute == 12 * 60) joinedAt1200 = isJoined;
    if (minute == 22 * 60 + 10) joinedAt2210 = isJoined;
  }
  EXPECT_EQ(joined, 1152);
  EXPECT_TRUE(joinedAt2000);
  EXPECT_FALSE(joinedAt1200);
  EXPECT_FALSE(joinedAt2210);
}

TEST(NextSatTable, OrdersByBeginThenEndThenNumber) {
  struct Case {
    const char* what;
    std::vector<std::vector<SatEvent>> tables;
    std::vector<int> order;
  };
  const Case cases[] = {
      {"19:59 before 20:00",
       {{Both("05.01.2000", "20:00", "BB", "05.01.2000", "21:00")},
        {},
        {Both("05.01.2000", "19:59", "BB", "05.01.2000", "23:00")}},
       {3, 1}},
      {"10:00, 08:00, 09:00",
       {{Both("05.01.2000", "10:00", "S", "05.01.2000", "11:00"),
         Both("05.01.2000", "12:00", "S", "05.01.2000", "13:00")},
        {Both("05.01.2000", "08:00", "S", "05.01.2000", "11:00"),
         Both("05.01.2000", "12:30", "S", "05.01.2000", "13:00")},
        {Both("05.01.2000", "09:00", "S", "05.01.2000", "11:00"),
         Both("05.01.2000", "13:00", "S", "05.01.2000", "14:00")}},
       {2, 3, 1, 1, 2, 3}},
      {"the same minute: the earlier end first",
       {{Both("05.01.2000", "20:00", "S", "05.01.2000", "22:00")},
        {Both("05.01.2000", "20:00", "S", "05.01.2000", "21:00")}},
       {2, 1}},
      {"same begin and end: the lower number first",
       {{},
        {Both("05.01.2000", "20:00", "S", "05.01.2000", "21:00")},
        {},
        {Both("05.01.2000", "20:00", "S", "05.01.2000", "21:00")}},
       {2, 4}},
      {"a table whose second record begins first keeps its order",
       {{Both("05.01.2000", "20:00", "S", "05.01.2000", "21:00"),
         Both("04.01.2000", "15:00", "D", "05.01.2000", "03:00")},
        {Both("05.01.2000", "20:30", "S", "05.01.2000", "21:00")}},
       {1, 1, 2}},
  };
  for (const Case& c : cases) {
    YearTables tables;
    for (std::size_t t = 0; t < c.tables.size(); ++t) {
      for (const SatEvent& e : c.tables[t]) tables.SatTable(static_cast<int>(t) + 1).Append("") = e;
    }
    std::vector<int> order;
    for (std::size_t n = 0; n < c.order.size(); ++n) {
      const int k = NextSatTable(tables);
      order.push_back(k);
      tables.SatTable(k).Remove(1);
    }
    EXPECT_EQ(order, c.order) << c.what;
  }
}

// First records one minute apart, the later one ending first: the 80-bit difference of the
// begins lies a hair below one minute for 1376 of the 1440 minutes of a day.
TEST(NextSatTable, EdgeOfTheTieWindowFallsAsThe80BitArithmeticDecides) {
  int later = 0;
  bool laterAt1203 = true;
  for (int minute = 0; minute < 1440; ++minute) {
    const int next = minute + 1;
    char first[8], second[8];
    std::snprintf(first, sizeof first, "%02d:%02d", minute / 60, minute % 60);
    std::snprintf(second, sizeof second, "%02d:%02d", next / 60 % 24, next % 60);
    const char* secondDate = next >= 1440 ? "06.01.2000" : "05.01.2000";
    YearTables tables;
    tables.SatTable(1).Append("") = Both("05.01.2000", first, "S", "07.01.2000", "12:00");
    tables.SatTable(2).Append("") = Both(secondDate, second, "S", "06.01.2000", "12:00");
    const bool laterFirst = NextSatTable(tables) == 2;
    later += laterFirst;
    if (minute == 12 * 60 + 3) laterAt1203 = laterFirst;
  }
  EXPECT_EQ(later, 1376);
  EXPECT_FALSE(laterAt1203);
}

}  // namespace
}  // namespace jahrtab::testing
