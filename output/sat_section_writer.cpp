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

// The instants of a record's begin and end for the order of the rows: in whole minutes where the
// pairing kept them, else the Julian dates of its texts (which fail on a piece that is no number).
struct Instants {
  bool inMinutes;
  std::int64_t beginMinutes, endMinutes;
  long double begin, end;
};

Instants InstantsOf(const SatEvent& e) {
  if (e.instantsKnown) return {true, e.InstantA, e.InstantE, 0, 0};
  return {false, 0, 0, BeginJulianDate(e), EndJulianDate(e)};
}

// Whether the record of `k` comes before that of `c`: an earlier begin, or a begin less than
// TieWindowDays away and an earlier end. In whole minutes where both are (ShorterThan decides as
// the Julian dates do), else by the Julian dates.
bool ComesFirst(const Instants& k, const Instants& c) {
  if (k.inMinutes && c.inMinutes) {
    const std::int64_t Ak = k.beginMinutes, Ac = c.beginMinutes;
    const bool tie =
        Ak < Ac ? ShorterThan(Ak, Ac, 1, TieWindowDays) : ShorterThan(Ac, Ak, 1, TieWindowDays);
    return Ak < Ac || (tie && k.endMinutes < c.endMinutes);
  }
  const auto julian = [](const Instants& i, bool begin) {
    return !i.inMinutes ? (begin ? i.begin : i.end)
                        : JulianDateOfMinutes(begin ? i.beginMinutes : i.endMinutes);
  };
  const long double Ak = julian(k, true), Ac = julian(c, true);
  return Ak < Ac || (std::fabs(Ac - Ak) < TieWindowDays && julian(k, false) < julian(c, false));
}

}  // namespace

int NextSatTable(const YearTables& tables, const SatCursors& next) {
  // The record at the cursor of satellite k, or nullptr when its table has none left.
  const auto remaining = [&](int k) {
    const SatEvents& table = tables.SatTable(k);
    const int at = next[static_cast<std::size_t>(k - 1)];
    return at <= table.count ? &table.At(at) : nullptr;
  };
  int c = 1;
  while (remaining(c) == nullptr) ++c;
  Instants first = InstantsOf(*remaining(c));
  for (int k = c + 1; k <= kSatelliteCount; ++k) {
    const SatEvent* const record = remaining(k);
    if (record == nullptr) continue;
    const Instants candidate = InstantsOf(*record);
    if (ComesFirst(candidate, first)) {
      c = k;
      first = candidate;
    }
  }
  return c;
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
