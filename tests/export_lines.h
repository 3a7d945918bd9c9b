// Building export lines for tests: tab-separated cells and CR LF line ends.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>

namespace jahrtab::testing {

// `count` cells separated by tabs, cell k holding values[k] where given and "-" elsewhere.
inline std::string Columns(int count, const std::map<int, std::string>& values) {
  std::string line;
  for (int k = 1; k <= count; ++k) {
    if (k > 1) line += '\t';
    const auto value = values.find(k);
    line += value == values.end() ? "-" : value->second;
  }
  return line;
}

// The lines, each ended by CR LF.
inline std::string CrlfLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The bytes with `separator` in place of the decimal point of every number: each point between
// two digits but the two of a date dd.mm.yyyy.
inline std::string WithDecimalSeparator(std::string bytes, char separator) {
  const auto digit = [&bytes](std::size_t at) {
    return at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9';
  };
  // Whether a date dd.mm.yyyy begins `back` characters in front of `at`.
  const auto dateAround = [&](std::size_t at, std::size_t back) {
    if (at < back) return false;
    for (std::size_t k = 0; k < 10; ++k) {
      const std::size_t place = at - back + k;
      const bool point = k == 2 || k == 5;
      if (point ? place >= bytes.size() || bytes[place] != '.' : !digit(place)) return false;
    }
    return true;
  };
  for (std::size_t at = 1; at < bytes.size(); ++at) {
    if (bytes[at] == '.' && digit(at - 1) && digit(at + 1) && !dateAround(at, 2) &&
        !dateAround(at, 5)) {
      bytes[at] = separator;
    }
  }
  return bytes;
}

// The sun row of the year file's worked example as the sun export writes it: 01.01.2000, rise
// 8:23, set 16:34, twilights astronomical 6:22-18:35, nautical 7:02-17:55, civil 7:44-17:13.
inline std::string WorkedSunLine() {
  return Columns(22, {{1, "01.01.2000"},
                      {9, "8:23"},
                      {11, "16:34"},
                      {13, "6:22"},
                      {14, "18:35"},
                      {15, "7:02"},
                      {16, "17:55"},
                      {17, "7:44"},
                      {18, "17:13"}});
}

}  // namespace jahrtab::testing
