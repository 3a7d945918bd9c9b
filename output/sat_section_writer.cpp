#include "output/sat_section_writer.h"

#include <array>

#include "vocabulary/digits.h"

namespace jahrtab {

void WriteSatSection(YearFileOut& out, const YearTables& tables) {
  // A satellite row: the record's begin, the number of its satellite (its table), its kind and its
  // end; the heading line stands here beside the row that writes its values.
  out.Text("DatumA\tZeitA\tMond\tVorgang\tDatumE\tZeitE");
  out.EndLine();
  // Where each table stands: the number of its next record (index 0 for satellite 1).
  std::array<int, kSatelliteCount> next;
  next.fill(1);
  for (int k = tables.FirstSat; k != 0;) {
    const SatEvent& event = tables.SatTable(k).At(next[static_cast<std::size_t>(k - 1)]++);
    char* at = PutText(out.Row(), event.DatumA);
    *at = '\t';
    at = PutText(at + 1, event.ZeitA);
    at[0] = '\t';
    at[1] = DigitCharacter(static_cast<unsigned>(k));  // 1 to 4
    at[2] = '\t';
    at = PutText(at + 3, event.Vorgang);
    *at = '\t';
    at = PutText(at + 1, event.DatumE);
    *at = '\t';
    at = PutText(at + 1, event.ZeitE);
    out.RowDone(at);
    k = event.NextSat;
  }
}

}  // namespace jahrtab
