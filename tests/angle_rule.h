// The angles and times by the rule alone, the reference of the cell parsers' ParseHours and
// ParseDegrees for the unit tests and the fuzz targets: each part the text in front of its marker,
// found with find, converted by the general conversion (ConvertAnyReal), the parts combined as the
// rule says.
#pragma once

#include <cmath>
#include <string_view>

#include "vocabulary/failures.h"
#include "vocabulary/number_conversion.h"

namespace jahrtab {

namespace by_the_rule {

inline long double Part(std::string_view& rest, std::string_view marker, char separator,
                        std::string_view& largest, long double& largestMagnitude) {
  const std::size_t at = rest.find(marker);
  if (at == std::string_view::npos) return 0;
  const long double value = ConvertAnyReal(rest.substr(0, at), separator);
  if (std::fabs(value) > largestMagnitude) {
    largestMagnitude = std::fabs(value);
    largest = rest.substr(0, at);
  }
  rest.remove_prefix(at + marker.size());
  return value;
}

inline long double Sexagesimal(std::string_view cell, const std::string_view (&markers)[3],
                               char separator, long double factor) {
  std::string_view rest = cell, largest;
  long double largestMagnitude = -1;
  const long double whole = Part(rest, markers[0], separator, largest, largestMagnitude);
  const long double minutes = Part(rest, markers[1], separator, largest, largestMagnitude);
  const std::string_view seconds =
      markers[2] == "''" && rest.find('"') != std::string_view::npos ? "\"" : markers[2];
  const long double second = Part(rest, seconds, separator, largest, largestMagnitude);
  const long double r60 = 1.0L / 60, r3600 = 1.0L / 3600;
  const std::size_t first = cell.find_first_not_of(' ');
  const long double value =
      first != std::string_view::npos && cell[first] == '-'
          ? -((std::fabs(whole) + std::fabs(minutes) * r60) + std::fabs(second) * r3600)
          : (whole + minutes * r60) + second * r3600;
  if (!std::isfinite(value * factor)) RaiseNotReal(largest);
  return value * factor;
}

inline long double ParseHours(std::string_view cell, char separator, long double factor) {
  static const std::string_view kMarkers[3] = {"h", "m", "s"};
  return Sexagesimal(cell, kMarkers, separator, factor);
}

inline long double ParseDegrees(std::string_view cell, char separator, long double factor) {
  static const std::string_view kMarkers[3] = {"\xB0", "'", "''"};
  return Sexagesimal(cell, kMarkers, separator, factor);
}

}  // namespace by_the_rule

}  // namespace jahrtab
