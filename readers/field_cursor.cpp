#include "readers/field_cursor.h"

namespace jahrtab {

void SkipFields(std::string_view& line, unsigned n) {
  for (; n > 0 && !line.empty(); --n) {
    const std::size_t tab = line.find('\t');
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
  }
}

std::string_view TakeField(std::string_view line) {
  return line.substr(0, line.find('\t'));
}

}  // namespace jahrtab
