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

}  // namespace jahrtab::testing
