#include "readers/field_cursor.h"

namespace jahrtab {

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
