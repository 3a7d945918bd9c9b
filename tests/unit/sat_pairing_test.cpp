// Pairing the satellite records: joins, compaction and completion.
#include "derive/sat_pairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "derive/calendar.h"
#include "tests/unit/sat_events.h"
#include "tests/unit/test_support.h"

namespace jahrtab::testing {
namespace {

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

// The joins use every instant worked out up front, and fall back to working them out as the scan
// in table order needs them when a piece is not plain digits anywhere (" 5" is 5 all the same).
// Both ways must join alike: random tables, in time order and shuffled, with many ends inside
// each window, equal instants and records that have both a begin and an end.
TEST(PairSatEvents, JoinsWithInstantsKnownUpFrontAsInTheOrderOfConversions) {
  std::mt19937_64 random(10);
  const char* const kinds[] = {"B", "V", "S", "D"};
  int joins = 0, kept = 0;
  const auto dateAt = [](int minute) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.2000", 1 + minute / 1440 % 28,
                  1 + minute / (1440 * 28));
    return std::string(date);
  };
  const auto timeAt = [](int minute) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", minute / 60 % 24, minute % 60);
    return std::string(time);
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::pair<int, SatEvent>> timed;  // the minute of the record's first instant
    const int n = 1 + static_cast<int>(random() % 300);
    const int spreadMinutes = 60 * (1 + static_cast<int>(random() % 200));  // density
    for (int k = 0; k < n; ++k) {
      const int at = static_cast<int>(random() % static_cast<unsigned>(spreadMinutes));
      const int minute = round % 3 == 0 ? at : at / 7 * 7;  // equal instants too
      const int later = minute + static_cast<int>(random() % 500);
      const std::string date = dateAt(minute), time = timeAt(minute);
      const char* kind = kinds[random() % 4];
      const int shape = static_cast<int>(random() % 10);
      timed.emplace_back(minute, shape < 5   ? Begin(date.c_str(), time.c_str(), kind)
                                 : shape < 9 ? End(date.c_str(), time.c_str(), kind)
                                             : Both(date.c_str(), time.c_str(), kind,
                                                    dateAt(later).c_str(), timeAt(later).c_str()));
    }
    if (round % 2 == 0) {  // in time order, as exports are
      std::stable_sort(timed.begin(), timed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::vector<SatEvent> events;
    for (const auto& entry : timed) events.push_back(entry.second);
    YearTables upFront, inOrder;
    for (int t = 1; t <= 3; ++t) {
      for (const SatEvent& e : events) {
        upFront.SatTable(t).Append() = e;
        inOrder.SatTable(t).Append() = e;
      }
    }
    inOrder.SatTable(4).Append() = Begin("05.01.2000", " 5:00", "B");
    PairSatEvents(upFront);
    PairSatEvents(inOrder);
    for (int t = 1; t <= 3; ++t) {
      ASSERT_EQ(ShowTable(upFront.SatTable(t)), ShowTable(inOrder.SatTable(t))) << round;
      // The instants the records keep, in whole minutes, are those of their texts: their Julian
      // dates to the last bit.
      const SatEvents& table = upFront.SatTable(t);
      for (int k = 1; k <= table.count; ++k) {
        const SatEvent& e = table.At(k);
        if (!e.instantsKnown) continue;
        ++kept;
        const long double begin = BeginJulianDate(e), end = EndJulianDate(e);
        const long double keptBegin = JulianDateOfMinutes(e.InstantA);
        const long double keptEnd = JulianDateOfMinutes(e.InstantE);
        ASSERT_EQ(std::memcmp(&keptBegin, &begin, 10), 0) << Show(e);
        ASSERT_EQ(std::memcmp(&keptEnd, &end, 10), 0) << Show(e);
      }
      // Where a piece is not plain digits (" 5:00" in table 4) the instants are worked out as
      // the scans need them, and the records keep none.
      for (int k = 1; k <= inOrder.SatTable(t).count; ++k) {
        ASSERT_FALSE(inOrder.SatTable(t).At(k).instantsKnown);
      }
    }
    EXPECT_EQ(ShowTable(inOrder.SatTable(4)),
              (std::vector<std::string>{"05.01.2000  5:00 B 05.01.2000 09:00"}));
    joins += static_cast<int>(events.size()) - upFront.SatTable(1).count;
  }
  EXPECT_GT(joins, 5000);
  EXPECT_GT(kept, 5000);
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

// A piece that is no number names the line of the satellite export that the begin or the end
// came from; a join hands the end's line on with the end, a placeholder takes the line of the
// date it is made from.
TEST(PairSatEvents, NamesTheLineOfTheBeginOrEndWhosePieceFailed) {
  const struct {
    const char* what;
    std::vector<SatEvent> events;
    int line;
  } cases[] = {
      {"a begin", {End("05.01.2000", "01:00", "E", 2), Begin("05.01.2000", "9:05", "B", 3)}, 3},
      {"the end the scan looks at",
       {Begin("05.01.2000", "22:10", "B", 2), End("06.01.2000", "1:40", "B", 7)},
       7},
      {"an end left alone", {End("06.01.2000", "1:40", "S", 4)}, 4},
  };
  for (const auto& c : cases) {
    YearTables tables;
    for (const SatEvent& e : c.events) tables.SatTable(2).Append() = e;
    const Place place = ConversionPlace([&] { PairSatEvents(tables); });
    EXPECT_EQ(place.exportCode, "_JM") << c.what;
    EXPECT_EQ(place.line, c.line) << c.what;
  }

  YearTables tables;
  Fill(tables.SatTable(1),
       {Begin("05.01.2000", "22:10", "B", 2), End("05.01.2000", "23:00", "S", 3),
        End("06.01.2000", "01:40", "B", 5), Begin("07.01.2000", "03:00", "S", 6)});
  PairSatEvents(tables);
  ASSERT_EQ(tables.SatTable(1).count, 3);
  const std::pair<int, int> lines[] = {{2, 5}, {3, 3}, {6, 6}};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(tables.SatTable(1).At(k).ZeileA, lines[k - 1].first)
        << Show(tables.SatTable(1).At(k));
    EXPECT_EQ(tables.SatTable(1).At(k).ZeileE, lines[k - 1].second)
        << Show(tables.SatTable(1).At(k));
  }
}

// A begin at every minute of a day paired with an end exactly 7 h 12 min later: the 80-bit
// Julian dates put the difference a hair below 0.3 day for 1152 of the 1440 minutes.
// The pieces of a date dd.mm.yyyy and a time hh:mm are tested and read eight characters at a time:
// they must give what reading each piece by itself gives, for digits and for every character a
// digit's place may hold instead (those beside the digits, bytes above 0x7f, the separators),
// one at a time in every place and many at random.
TEST(ClockMinutes, ReadsThePiecesAsEachPieceReadByItselfGives) {
  const char kOthers[] = {'/',    ':',    '.',    ' ',    '-',    '+',    'a',    '\0',
                          '\x7f', '\x80', '\xb0', '\xb9', '\xba', '\xc9', '\xf0', '\xff'};
  const auto check = [](const std::string& d, const std::string& t) {
    SatEvent e = Begin("01.01.2026", "00:00", "B");
    e.DatumA = d;
    e.ZeitA = t;
    std::int64_t minutes = -1;
    const bool read = ClockMinutes(e.DatumA, e.ZeitA, minutes);
    std::int32_t p[5];
    const bool plain =
        PlainWholeNumber(d.substr(0, 2), p[0]) && PlainWholeNumber(d.substr(3, 2), p[1]) &&
        PlainWholeNumber(d.substr(6, 4), p[2]) && PlainWholeNumber(t.substr(0, 2), p[3]) &&
        PlainWholeNumber(t.substr(3, 2), p[4]);
    ASSERT_EQ(read, plain && p[3] <= 23 && p[4] <= 59) << d << " " << t;
    if (plain) {
      ASSERT_EQ(BeginJulianDate(e), JulianDate(p[0], p[1], p[2], p[3], p[4], 0)) << d << " " << t;
    }
    if (read) {
      ASSERT_EQ(minutes, InstantMinutes(JulianDayNumber(p[0], p[1], p[2]), p[3], p[4]));
    }
  };
  for (std::size_t at = 0; at < 15; ++at) {
    for (const char other : kOthers) {
      std::string both = "29.02.2028 23:59";  // date, blank, time
      if (at == 10) continue;
      both[at] = other;
      check(both.substr(0, 10), both.substr(11));
    }
  }
  std::mt19937 random(17);
  for (int n = 0; n < 100000; ++n) {
    std::string d = "dd.mm.yyyy", t = "hh:mm";
    for (std::string* text : {&d, &t}) {
      for (char& c : *text) {
        c = random() % 16 != 0 ? static_cast<char>('0' + random() % 10) : kOthers[random() % 16];
      }
    }
    check(d, t);
  }
}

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

}  // namespace
}  // namespace jahrtab::testing
