// A table of fixed capacity: appending up to the capacity.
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

}  // namespace
}  // namespace jahrtab::testing
