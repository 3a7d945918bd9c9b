// The time-ordered merge of the four satellite tables, the order of the year file's satellite
// section.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "derive/sat_pairing.h"
#include "tests/unit/sat_events.h"

namespace jahrtab::testing {
namespace {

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
      for (const SatEvent& e : c.tables[t]) tables.SatTable(static_cast<int>(t) + 1).Append() = e;
    }
    std::vector<int> order;
    SatCursors next;
    next.fill(1);
    for (std::size_t n = 0; n < c.order.size(); ++n) {
      const int k = NextSatTable(tables, next);
      order.push_back(k);
      ++next[static_cast<std::size_t>(k - 1)];
    }
    EXPECT_EQ(order, c.order) << c.what;
  }
}

// First records one minute apart, the later one ending first: the 80-bit difference of the
// begins lies a hair below one minute for 1376 of the 1440 minutes of a day. So it falls for
// records as read (their Julian dates worked out from their texts) and for records the pairing
// left with their instants in whole minutes.
TEST(NextSatTable, EdgeOfTheTieWindowFallsAsThe80BitArithmeticDecides) {
  for (const bool paired : {false, true}) {
    int later = 0;
    bool laterAt1203 = true;
    for (int minute = 0; minute < 1440; ++minute) {
      const int next = minute + 1;
      char first[8], second[8];
      std::snprintf(first, sizeof first, "%02d:%02d", minute / 60, minute % 60);
      std::snprintf(second, sizeof second, "%02d:%02d", next / 60 % 24, next % 60);
      const char* secondDate = next >= 1440 ? "06.01.2000" : "05.01.2000";
      YearTables tables;
      tables.SatTable(1).Append() = Both("05.01.2000", first, "S", "07.01.2000", "12:00");
      tables.SatTable(2).Append() = Both(secondDate, second, "S", "06.01.2000", "12:00");
      if (paired) {
        PairSatEvents(tables);
        ASSERT_TRUE(tables.SatTable(1).At(1).instantsKnown &&
                    tables.SatTable(2).At(1).instantsKnown);
      }
      const bool laterFirst = NextSatTable(tables, {1, 1, 1, 1}) == 2;
      later += laterFirst;
      if (minute == 12 * 60 + 3) laterAt1203 = laterFirst;
    }
    EXPECT_EQ(later, 1376) << paired;
    EXPECT_FALSE(laterAt1203) << paired;
  }
}

// Records of a few hours with begins and ends in the same or the next minute (ties and the edge of
// the tie window), some of them with their instants in whole minutes as the pairing leaves them:
// the merge gives the order that the Julian dates of all their texts give.
TEST(NextSatTable, OrdersRecordsWithAndWithoutMinutesAlike) {
  std::mt19937_64 random(41);
  for (int round = 0; round < 300; ++round) {
    YearTables tables;
    for (int t = 1; t <= kSatelliteCount; ++t) {
      int minute = 20 * 60 + static_cast<int>(random() % 4);
      for (int n = static_cast<int>(random() % 6); n > 0; --n) {
        char begin[16], end[16];
        const int last = minute + 30 + static_cast<int>(random() % 3);
        std::snprintf(begin, sizeof begin, "%02d:%02d", minute / 60, minute % 60);
        std::snprintf(end, sizeof end, "%02d:%02d", last / 60, last % 60);
        tables.SatTable(t).Append() = Both("05.01.2000", begin, "S", "05.01.2000", end);
        minute += static_cast<int>(random() % 3);
      }
    }
    // The satellites of the records in the order of the list OrderSatEvents writes.
    const auto order = [&tables] {
      OrderSatEvents(tables);
      std::vector<int> tablesInOrder;
      SatCursors next;
      next.fill(1);
      for (int k = tables.FirstSat; k != 0;) {
        tablesInOrder.push_back(k);
        k = tables.SatTable(k).At(next[static_cast<std::size_t>(k - 1)]++).NextSat;
      }
      return tablesInOrder;
    };
    const std::vector<int> byJulianDates = order();
    std::size_t records = 0;
    for (const SatEvents& table : tables.SatTables)
      records += static_cast<std::size_t>(table.count);
    ASSERT_EQ(byJulianDates.size(), records) << "every record in the list once";
    for (SatEvents& table : tables.SatTables) {
      for (int k = 1; k <= table.count; ++k) {
        SatEvent& e = table.At(k);
        e.instantsKnown = random() % 3 != 0 && ClockMinutes(e.DatumA, e.ZeitA, e.InstantA) &&
                          ClockMinutes(e.DatumE, e.ZeitE, e.InstantE);
      }
    }
    EXPECT_EQ(order(), byJulianDates) << "round " << round;
  }
}

}  // namespace
}  // namespace jahrtab::testing
