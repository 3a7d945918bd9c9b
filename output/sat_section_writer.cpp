#include "output/sat_section_writer.h"

#include <cmath>
#include <iterator>
#include <string>

#include "derive/sat_pairing.h"

namespace jahrtab {

namespace {

// A satellite row: the record's begin, the number of its satellite (its table), its kind and its
// end; the words of the heading line stand here beside the row that writes their values.
constexpr std::string_view kSatHeadings[] = {"DatumA",  "ZeitA",  "Mond",
                                             "Vorgang", "DatumE", "ZeitE"};

// The begin and end instants of each table's first record, taken when the record becomes first
// (from the record where the pairing kept them, else worked out from its texts) and kept until it
// is written.
struct FirstInstants {
  bool known[kSatelliteCount] = {};
  long double begin[kSatelliteCount], end[kSatelliteCount];

  void Get(YearTables& tables, int k, long double& A, long double& E) {
    const int i = k - 1;
    if (!known[i]) {
      const SatEvent& first = tables.SatTable(k).At(1);
      begin[i] = first.instantsKnown ? first.InstantA : BeginJulianDate(first);
      end[i] = first.instantsKnown ? first.InstantE : EndJulianDate(first);
      known[i] = true;
    }
    A = begin[i];
    E = end[i];
  }
};

int NextOf(YearTables& tables, FirstInstants& instants) {
  int c = 1;
  while (tables.SatTable(c).count == 0) ++c;
  long double Ac, Ec;
  instants.Get(tables, c, Ac, Ec);
  for (int k = c + 1; k <= kSatelliteCount; ++k) {
    if (tables.SatTable(k).count == 0) continue;
    long double Ak, Ek;
    instants.Get(tables, k, Ak, Ek);
    if (Ak < Ac || (std::fabs(Ac - Ak) < TieWindowDays && Ek < Ec)) {
      c = k;
      Ac = Ak;
      Ec = Ek;
    }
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
