#include "readers/sat_reader.h"

#include "readers/byte_search.h"
#include "readers/cell_parsers.h"
#include "readers/export_file.h"
#include "readers/field_cursor.h"
#include "readers/sheet_changes.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// The columns of the satellite export: the date and the time of the instant, and the satellite
// with the event code ("II, BA"). They make no row by themselves: the satellite chooses the table
// and the code whether date and time are the record's begin or its end.
constexpr unsigned kDateField = 1, kTimeField = 2, kEventField = 3;

// The satellite text is the cell with this many characters deleted from its first comma on: a
// character more than 79 places behind the comma stays part of it.
constexpr std::size_t kCutFromComma = 80;

// 1 to 4 for the numerals I to IV, compared whole and case-sensitive; 0 for any other text.
// Written out, each comparison is with a text of known length, made without a call.
int SatelliteNumber(std::string_view numeral) {
  return numeral == "I" ? 1 : numeral == "II" ? 2 : numeral == "III" ? 3 : numeral == "IV" ? 4 : 0;
}

// The second character of an event code that marks the begin of a phenomenon.
constexpr char kBeginMark = 'A';

}  // namespace

int ReadSatEvents(const ReadContext& context, YearTables& tables) {
  int validLines = 0;
  ExportFile file(context, kSatExport.code);
  ReadFirstLine(file);
  std::string unquoted[3];
  ReadDataLines(file, [&](FieldCursor& line) {
    const std::string_view date = CellText(line.Field(kDateField), unquoted[0]);
    CheckDate(date);
    char hhmm[TimeText::kCapacity];
    std::string_view time = CellText(line.Field(kTimeField), unquoted[1]);
    TakeTwentyFourHour(time, hhmm);
    const std::string_view cell = CellText(line.Field(kEventField), unquoted[2]);

    const std::size_t comma = FindIn(cell, ',');
    // A satellite cell without its comma and an event code in the cell behind it: a spreadsheet
    // program split the cell at its comma.
    if (comma == std::string_view::npos && LooksLikeEventCode(line.Field(kEventField + 1))) {
      RaiseSplitSatellite(cell, kEventField);
    }
    // The cut takes everything from the comma on unless the cell goes on beyond its reach.
    int satellite = SatelliteNumber(cell.substr(0, comma));
    if (comma != std::string_view::npos && cell.size() - comma > kCutFromComma) {
      std::string numeral(cell);
      satellite = SatelliteNumber(numeral.erase(comma, kCutFromComma));
    }
    if (satellite == 0) {
      Place place;
      place.file = file.Name();
      place.line = file.LineNumber();
      context.notice(texts::kBadSatellite, place);
      return;
    }
    ++validLines;
    const std::string_view code =
        TrimBlanks(comma == std::string_view::npos ? cell : cell.substr(comma + 1));
    if (code.empty()) return;  // no kind to store

    SatEvent& event = tables.SatTable(satellite).Append();
    event.ZeileA = event.ZeileE = file.LineNumber();
    event.instantsKnown = false;
    event.Vorgang = code.substr(0, 1);
    if (code.size() >= 2 && code[1] == kBeginMark) {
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
  });
  CloseExport(file);
  return validLines;
}

}  // namespace jahrtab
