// Building export lines for tests: tab-separated cells and CR LF line ends.
#pragma once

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
