#include "readers/field_cursor.h"

namespace jahrtab {

namespace {

// The place of the first tab, or the length of the line. Fields are short: a plain loop beats a
// library search here.
std::size_t FirstTab(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] != '\t') ++i;
  return i;
}

}  // namespace

void SkipFields(std::string_view& line, unsigned n) {
  for (; n > 0 && !line.empty(); --n) {
    const std::size_t tab = FirstTab(line);
    line.remove_prefix(tab == line.size() ? tab : tab + 1);
  }
}

std::string_view TakeField(std::string_view line) {
  return line.substr(0, FirstTab(line));
}

}  // namespace jahrtab
