#include "output/sat_section_writer.h"

#include <cmath>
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

// The begin and end instants of each table's first record, taken when the record becomes first
// and kept until it is written: in whole minutes where the pairing kept them, else the Julian
// dates worked out from the record's texts.
struct FirstInstants {
  bool known[kSatelliteCount] = {};
  bool inMinutes[kSatelliteCount];
  std::int64_t beginMinutes[kSatelliteCount], endMinutes[kSatelliteCount];
  long double begin[kSatelliteCount], end[kSatelliteCount];

  void Take(YearTables& tables, int k) {
    const int i = k - 1;
    if (known[i]) return;
    const SatEvent& first = tables.SatTable(k).At(1);
    inMinutes[i] = first.instantsKnown;
    if (inMinutes[i]) {
      beginMinutes[i] = first.InstantA;
      endMinutes[i] = first.InstantE;
    } else {
      begin[i] = BeginJulianDate(first);
      end[i] = EndJulianDate(first);
    }
    known[i] = true;
  }
  // The Julian dates, for a record of the other kind beside it.
  void TakeJulianDates(int i) {
    if (!inMinutes[i]) return;
    begin[i] = JulianDateOfMinutes(beginMinutes[i]);
    end[i] = JulianDateOfMinutes(endMinutes[i]);
    inMinutes[i] = false;
  }
};

// Whether the first record of table k comes before that of table c (indices from 0): an earlier
// begin, or a begin less than TieWindowDays away and an earlier end. In whole minutes where both
// are (ShorterThan decides as the Julian dates do), else by the Julian dates.
bool ComesFirst(FirstInstants& instants, int k, int c) {
  if (instants.inMinutes[k] && instants.inMinutes[c]) {
    const std::int64_t Ak = instants.beginMinutes[k], Ac = instants.beginMinutes[c];
    const bool tie =
        Ak < Ac ? ShorterThan(Ak, Ac, 1, TieWindowDays) : ShorterThan(Ac, Ak, 1, TieWindowDays);
    return Ak < Ac || (tie && instants.endMinutes[k] < instants.endMinutes[c]);
  }
  instants.TakeJulianDates(k);
  instants.TakeJulianDates(c);
  const long double Ak = instants.begin[k], Ac = instants.begin[c];
  return Ak < Ac || (std::fabs(Ac - Ak) < TieWindowDays && instants.end[k] < instants.end[c]);
}

int NextOf(YearTables& tables, FirstInstants& instants) {
  int c = 1;
  while (tables.SatTable(c).count == 0) ++c;
  instants.Take(tables, c);
  for (int k = c + 1; k <= kSatelliteCount; ++k) {
    if (tables.SatTable(k).count == 0) continue;
    instants.Take(tables, k);
    if (ComesFirst(instants, k - 1, c - 1)) c = k;
  }
  return c;
}

}  // namespace

int NextSatTable(YearTables& tables) {
  FirstInstants instants;
  return NextOf(tables, instants);
}

void WriteSatSection(YearFileOut& out, YearTables& tables) {
  for (std::size_t c = 0; c < std::size(kSatHeadings); ++c) {
    if (c > 0) out.Tab();
    out.Text(kSatHeadings[c]);
  }
  out.EndLine();
  int total = 0;
  for (const SatEvents& table : tables.SatTables) total += table.count;
  FirstInstants instants;
  for (; total > 0; --total) {
    const int k = NextOf(tables, instants);
    SatEvents& table = tables.SatTable(k);
    const SatEvent& event = table.At(1);
    out.Text(event.DatumA);
    out.Tab();
    out.Text(event.ZeitA);
    out.Tab();
    const char number = static_cast<char>('0' + k);  // 1 to 4
    out.Text(std::string_view(&number, 1));
    out.Tab();
    out.Text(event.Vorgang);
    out.Tab();
    out.Text(event.DatumE);
    out.Tab();
    out.Text(event.ZeitE);
    out.EndLine();
    table.Remove(1);
    instants.known[k - 1] = false;
  }
}

}  // namespace jahrtab
