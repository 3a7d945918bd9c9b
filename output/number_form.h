// How the year file writes a number.
//
// Given: a Number and the decimals of its column.
// Returns: its text: fixed-point with that many decimals, a point as the separator whatever the
// locale, a minus sign for every value below zero (also when its digits round to zero: -0.004
// with 2 decimals is "-0.00").
// Fails: never (WriteNumber returns nullptr for a text longer than its room, which FormatNumber
// writes).
#pragma once

#include <cstddef>
#include <string>

#include "vocabulary/number.h"

namespace jahrtab {

// The one place where a number becomes text again. A real's magnitude is first rounded to 18
// significant decimal digits, then that decimal expansion is rounded to `decimals` places (0 to
// 9); a decimal is rounded to `decimals` places at once. At every rounding a dropped part of one
// half or more rounds away from zero: 0.125 gives "0.13" with 2 decimals, 9.99996 gives "10.0000"
// with 4, 123456789012345678.5 gives "123456789012345679.0" with 1.
std::string FormatNumber(const Number& number, int decimals);

// Room that WriteNumber needs at `out`: a sign, 37 integer digits, the point and 9 decimals.
inline constexpr std::size_t kNumberRoom = 48;
// The same text written to `out` (with room for kNumberRoom characters, which it may write beyond
// the text's end); returns its end. Returns nullptr and writes nothing when the text would be
// longer (only reals from 10^37 on); FormatNumber writes those.
char* WriteNumber(char* out, const Number& number, int decimals);

}  // namespace jahrtab
