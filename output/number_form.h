// How the year file writes a real: fixed-point with a given number of decimals, a point as the
// separator whatever the locale, a minus sign for every negative value (also when its digits
// round to zero: -0.004 with 2 decimals is "-0.00").
#pragma once

#include <string>

namespace jahrtab {

// The magnitude is first rounded to 18 significant decimal digits, then that decimal expansion is
// rounded to `decimals` places, a dropped part of one half or more rounding away from zero:
// 0.125 gives "0.13" with 2 decimals, 9.99996 gives "10.0000" with 4.
std::string FormatNumber(long double value, int decimals);
// The same, appended to `out`.
void AppendNumber(std::string& out, long double value, int decimals);

}  // namespace jahrtab
