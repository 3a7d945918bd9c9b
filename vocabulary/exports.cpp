/*
 * Builds export file names, the list by way of the single-name function, so both spell a file
 * alike.
 */
#include "vocabulary/exports.h"

namespace jahrtab {

std::string InputFileName(std::string_view code, std::string_view yearText) {
  std::string name(code);
  // The year text goes in as it stands: "_MO" with an empty one gives "_MO.TXT".
  name.append(yearText);
  name += kExportEnding;
  return name;
}

std::vector<std::string> InputFileNames(std::string_view yearText) {
  std::vector<std::string> names;
  names.reserve(kExportCodes.size());
  for (const std::string_view code : kExportCodes) names.push_back(InputFileName(code, yearText));
  return names;
}

}  // namespace jahrtab
