#include "output/sat_section_writer.h"

#include <cmath>
#include <string>

#include "derive/calendar.h"
#include "derive/sat_pairing.h"

namespace jahrtab {

int NextSatTable(const YearTables& tables, const SatCursors& next) {
  // The records at the cursors (nullptr where a table has none left), and the Julian dates of the
  // begin and end of those the pairing left without their instants in whole minutes, worked out
  // from their texts in table order (they fail on a piece that is no number).
  std::array<const SatEvent*, kSatelliteCount> at;
  long double dates[kSatelliteCount][2];
  for (std::size_t k = 0; k < kSatelliteCount; ++k) {
    const SatEvents& table = tables.SatTables[k];
    at[k] = next[k] <= table.count ? &table.At(next[k]) : nullptr;
    if (at[k] == nullptr || at[k]->instantsKnown) continue;
    dates[k][0] = BeginJulianDate(*at[k]);
    dates[k][1] = EndJulianDate(*at[k]);
  }
  const auto julian = [&](std::size_t k, bool end) {
    if (!at[k]->instantsKnown) return dates[k][end];
    return JulianDateOfMinutes(end ? at[k]->InstantE : at[k]->InstantA);
  };
  // Whether the record of table k comes before that of table c: an earlier begin, or a begin less
  // than TieWindowDays away and an earlier end. In whole minutes where both have them (ShorterThan
  // decides as the Julian dates do, asked only about a begin not earlier and an end earlier), else
  // by the Julian dates.
  const auto comesFirst = [&](std::size_t k, std::size_t c) {
    const SatEvent &K = *at[k], &C = *at[c];
    if (K.instantsKnown && C.instantsKnown) {
      return K.InstantA < C.InstantA ||
             (K.InstantE < C.InstantE && ShorterThan(C.InstantA, K.InstantA, 1, TieWindowDays));
    }
    const long double Ak = julian(k, false), Ac = julian(c, false);
    return Ak < Ac || (std::fabs(Ac - Ak) < TieWindowDays && julian(k, true) < julian(c, true));
  };
  std::size_t c = 0;
  while (at[c] == nullptr) ++c;
  for (std::size_t k = c + 1; k < kSatelliteCount; ++k) {
    if (at[k] != nullptr && comesFirst(k, c)) c = k;
  }
  return static_cast<int>(c) + 1;
}

void WriteSatSection(YearFileOut& out, const YearTables& tables) {
  // A satellite row: the record's begin, the number of its satellite (its table), its kind and its
  // end; the heading line stands here beside the row that writes its values.
  out.Text("DatumA\tZeitA\tMond\tVorgang\tDatumE\tZeitE\r\n");
  int total = 0;
  for (const SatEvents& table : tables.SatTables) total += table.count;
  SatCursors next;
  next.fill(1);
  for (; total > 0; --total) {
    const int k = NextSatTable(tables, next);
    const SatEvent& event = tables.SatTable(k).At(next[static_cast<std::size_t>(k - 1)]++);
    char* at = PutText(out.Row(), event.DatumA);
    *at = '\t';
    at = PutText(at + 1, event.ZeitA);
    at[0] = '\t';
    at[1] = static_cast<char>('0' + k);  // 1 to 4
    at[2] = '\t';
    at = PutText(at + 3, event.Vorgang);
    *at = '\t';
    at = PutText(at + 1, event.DatumE);
    *at = '\t';
    at = PutText(at + 1, event.ZeitE);
    out.RowDone(at);
  }
}

}  // namespace jahrtab
