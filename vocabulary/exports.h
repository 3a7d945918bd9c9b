// The names of the thirteen exports: the export's code text, the year text and ".TXT".
#pragma once

#include <string>
#include <string_view>

namespace jahrtab {

// "_MO" and "2000" give "_MO2000.TXT".
std::string InputFileName(std::string_view code, std::string_view yearText);

}  // namespace jahrtab
