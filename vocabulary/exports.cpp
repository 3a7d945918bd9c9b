#include "vocabulary/exports.h"

namespace jahrtab {

std::string InputFileName(std::string_view code, std::string_view yearText) {
  std::string name(code);
  name.append(yearText);
  name += ".TXT";
  return name;
}

}  // namespace jahrtab
