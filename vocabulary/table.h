// A table of fixed capacity: the rows of one kind of ephemeris with their count.
//
// Given: rows, appended one by one.
// Returns: a row by its number, 1 to count.
// Fails: Append on a full table throws TableFull, which names no file.
//
// The capacity is fixed so that the memory of a conversion is known before it starts: an export
// with more rows than its table holds is refused, never stored elsewhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace jahrtab {

// Thrown by Table::Append when the table holds Capacity rows already. It names no file: the
// reader that appends knows the export and reports it ("Zu viele Einträge in <name>").
struct TableFull {};

// A table of at most Capacity rows with its row count; rows 1 to count are valid.
template <typename Row, int Capacity>
struct Table {
  std::int32_t count = 0;
  std::array<Row, Capacity> rows;

  Row& At(int k) { return rows[static_cast<std::size_t>(k - 1)]; }
  const Row& At(int k) const { return rows[static_cast<std::size_t>(k - 1)]; }
  Row& Last() { return At(count); }
  bool Full() const { return count >= Capacity; }

  // Counts the new row and hands it out for filling. A full table throws TableFull instead of
  // growing past its capacity.
  Row& Append() {
    if (Full()) throw TableFull{};
    ++count;
    return Last();
  }
};

}  // namespace jahrtab
