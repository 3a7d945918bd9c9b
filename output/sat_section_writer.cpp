#include "output/sat_section_writer.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "derive/calendar.h"
#include "derive/sat_pairing.h"

namespace jahrtab {

namespace {

// A satellite row: the record's begin, the number of its satellite (its table), its kind and its
// end; the words of the heading line stand here beside the row that writes their values.
constexpr std::string_view kSatHeadings[] = {"DatumA",  "ZeitA",  "Mond",
                                             "Vorgang", "DatumE", "ZeitE"};

// The records at the cursors (nullptr where a table has none left) and the Julian dates of the
// begin and end of those the pairing left without their instants in whole minutes (worked out from
// their texts, in table order: they fail on a piece that is no number). Whether the record of
// table k comes before that of table c: an earlier begin, or a begin less than TieWindowDays away
// and an earlier end. In whole minutes where both have them (ShorterThan decides as the Julian
// dates do, asked only about a begin not earlier and an end earlier), else by the Julian dates.
class SatHeads {
 public:
  SatHeads(const YearTables& tables, const SatCursors& next) {
    for (std::size_t k = 0; k < kSatelliteCount; ++k) {
      const SatEvents& table = tables.SatTables[k];
      records_[k] = next[k] <= table.count ? &table.At(next[k]) : nullptr;
      if (records_[k] != nullptr && !records_[k]->instantsKnown) {
        dates_[k][0] = BeginJulianDate(*records_[k]);
        dates_[k][1] = EndJulianDate(*records_[k]);
      }
    }
  }
  bool Remains(std::size_t k) const { return records_[k] != nullptr; }
  bool ComesFirst(std::size_t k, std::size_t c) const {
    const SatEvent &K = *records_[k], &C = *records_[c];
    if (K.instantsKnown && C.instantsKnown) {
      return K.InstantA < C.InstantA ||
             (K.InstantE < C.InstantE && ShorterThan(C.InstantA, K.InstantA, 1, TieWindowDays));
    }
    const long double Ak = Julian(k, 0), Ac = Julian(c, 0);
    return Ak < Ac || (std::fabs(Ac - Ak) < TieWindowDays && Julian(k, 1) < Julian(c, 1));
  }

 private:
  long double Julian(std::size_t k, int end) const {
    const SatEvent& e = *records_[k];
    if (!e.instantsKnown) return dates_[k][end];
    return JulianDateOfMinutes(end != 0 ? e.InstantE : e.InstantA);
  }
  std::array<const SatEvent*, kSatelliteCount> records_;
  long double dates_[kSatelliteCount][2];  // only of records without instants in minutes
};

}  // namespace

int NextSatTable(const YearTables& tables, const SatCursors& next) {
  const SatHeads heads(tables, next);
  std::size_t c = 0;
  while (!heads.Remains(c)) ++c;
  for (std::size_t k = c + 1; k < kSatelliteCount; ++k) {
    if (heads.Remains(k) && heads.ComesFirst(k, c)) c = k;
  }
  return static_cast<int>(c) + 1;
}

void WriteSatSection(YearFileOut& out, const YearTables& tables) {
  for (std::size_t c = 0; c < std::size(kSatHeadings); ++c) {
    if (c > 0) out.Tab();
    out.Text(kSatHeadings[c]);
  }
  out.EndLine();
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
    std::memcpy(at, "\r\n", 2);
    out.RowDone(at + 2);
  }
}

}  // namespace jahrtab
