// A table of fixed capacity: the rows of one kind of ephemeris with their count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace jahrtab {

// Thrown by Table::Append when the table holds Capacity rows already. It names no file: the
// reader that appends knows the export and reports it ("Zu viele Einträge in <name>").
struct TableFull {};

// A table of at most Capacity rows with its row count; rows 1 to count are valid. Row 1 may sit
// behind removed rows in the storage: removing the first row only moves the start.
template <typename Row, int Capacity>
struct Table {
  std::int32_t count = 0;
  std::int32_t start = 0;  // storage index of row 1
  std::array<Row, Capacity> rows;

  Row& At(int k) { return rows[static_cast<std::size_t>(start + k - 1)]; }
  const Row& At(int k) const { return rows[static_cast<std::size_t>(start + k - 1)]; }
  Row& Last() { return At(count); }
  bool Full() const { return count >= Capacity; }

  // Counts the new row and hands it out for filling. A full table throws TableFull instead of
  // growing past its capacity.
  Row& Append() {
    if (Full()) throw TableFull{};
    if (start + count == Capacity) {  // room only in front of row 1: move the rows there
      for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)] = At(i + 1);
      start = 0;
    }
    ++count;
    return Last();
  }

  // Removes row k: the rows behind it move down by one place, in order.
  void Remove(int k) {
    if (k == 1) {
      ++start;
    } else {
      for (int i = k; i < count; ++i) At(i) = At(i + 1);
    }
    if (--count == 0) start = 0;
  }
};

}  // namespace jahrtab
