// A table of fixed capacity: appending up to the capacity, removing rows in order.
#include "vocabulary/table.h"

#include <gtest/gtest.h>

#include <vector>

namespace jahrtab::testing {
namespace {

template <int Capacity>
std::vector<int> Rows(const Table<int, Capacity>& table) {
  std::vector<int> rows;
  for (int k = 1; k <= table.count; ++k) rows.push_back(table.At(k));
  return rows;
}

TEST(Table, HoldsItsCapacityAndThrowsOnTheNextRow) {
  Table<int, 3> table;
  for (int k = 1; k <= 3; ++k) table.Append() = k;
  EXPECT_TRUE(table.Full());
  EXPECT_THROW(table.Append(), TableFull);
  EXPECT_EQ(Rows(table), (std::vector<int>{1, 2, 3})) << "a refused row changes nothing";
}

TEST(Table, RemovesRowsKeepingTheOrderOfTheOthers) {
  Table<int, 4> table;
  for (int k = 1; k <= 4; ++k) table.Append() = k;
  table.Remove(3);
  EXPECT_EQ(Rows(table), (std::vector<int>{1, 2, 4}));
  table.Remove(1);
  EXPECT_EQ(Rows(table), (std::vector<int>{2, 4}));
  // Row 1 now sits behind a removed row: appending fills the storage's end, then moves the rows
  // to its front to make room.
  table.Append() = 5;
  table.Append() = 6;
  EXPECT_EQ(Rows(table), (std::vector<int>{2, 4, 5, 6}));
  EXPECT_TRUE(table.Full());
  while (table.count > 0) table.Remove(1);
  table.Append() = 7;
  EXPECT_EQ(Rows(table), std::vector<int>{7}) << "an emptied table starts afresh";
}

}  // namespace
}  // namespace jahrtab::testing
