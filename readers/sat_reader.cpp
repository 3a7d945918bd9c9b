#include "readers/sat_reader.h"

#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "vocabulary/exports.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// 1 to 4 for the numerals I to IV, compared whole and case-sensitive; 0 for any other text.
int SatelliteNumber(std::string_view numeral) {
  static constexpr std::string_view kNumerals[kSatelliteCount] = {"I", "II", "III", "IV"};
  for (int k = 0; k < kSatelliteCount; ++k) {
    if (numeral == kNumerals[k]) return k + 1;
  }
  return 0;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

}  // namespace

void ReadSatEvents(Platform& platform, std::string_view yearText, YearTables& tables) {
  ExportFile file(platform, InputFileName("_JM", yearText));
  file.ReadLine();  // headings
  while (file.NextDataLine()) {
    std::string_view line = file.Line();
    const std::string_view date = TakeField(line);
    SkipFields(line, 1);
    const std::string_view time = TakeField(line);
    SkipFields(line, 1);
    const std::string_view cell = TakeField(line);

    // The satellite text: the cell up to its first comma; deleting 80 characters from the comma
    // on keeps whatever stands more than 79 places behind it.
    const std::size_t comma = cell.find(',');
    std::string numeral(cell);
    if (comma != std::string_view::npos) numeral.erase(comma, 80);
    const int satellite = SatelliteNumber(numeral);
    if (satellite == 0) {
      platform.ShowMessage(texts::kBadSatellite, texts::kTitleError, BoxKind::Error);
      continue;
    }
    const std::string_view code =
        Trim(comma == std::string_view::npos ? cell : cell.substr(comma + 1));
    if (code.empty()) continue;  // no kind to store

    SatEvent& event = tables.SatTable(satellite).Append(file.Name());
    event.Vorgang = code.substr(0, 1);
    if (code.size() >= 2 && code[1] == 'A') {
      event.DatumA = date;
      event.ZeitA = time;
      event.DatumE = kNoDate;
      event.ZeitE = kNoTime;
    } else {
      event.DatumA = kNoDate;
      event.ZeitA = kNoTime;
      event.DatumE = date;
      event.ZeitE = time;
    }
  }
  file.Close();
}

}  // namespace jahrtab
