#include "output/sat_section_writer.h"

#include <cmath>
#include <string>

#include "derive/sat_pairing.h"

namespace jahrtab {

int NextSatTable(YearTables& tables) {
  int c = 1;
  while (tables.SatTable(c).count == 0) ++c;
  long double Ac = BeginJulianDate(tables.SatTable(c).At(1));
  long double Ec = EndJulianDate(tables.SatTable(c).At(1));
  for (int k = c + 1; k <= kSatelliteCount; ++k) {
    if (tables.SatTable(k).count == 0) continue;
    const long double Ak = BeginJulianDate(tables.SatTable(k).At(1));
    const long double Ek = EndJulianDate(tables.SatTable(k).At(1));
    if (Ak < Ac || (std::fabs(Ac - Ak) < TieWindowDays && Ek < Ec)) {
      c = k;
      Ac = Ak;
      Ec = Ek;
    }
  }
  return c;
}

void WriteSatSection(YearFileOut& out, YearTables& tables) {
  int total = 0;
  for (const SatEvents& table : tables.SatTables) total += table.count;
  for (; total > 0; --total) {
    const int k = NextSatTable(tables);
    SatEvents& table = tables.SatTable(k);
    const SatEvent& event = table.At(1);
    out.Text(event.DatumA.View());
    out.Tab();
    out.Text(event.ZeitA.View());
    out.Tab();
    out.Text(std::to_string(k));
    out.Tab();
    out.Text(event.Vorgang.View());
    out.Tab();
    out.Text(event.DatumE.View());
    out.Tab();
    out.Text(event.ZeitE.View());
    out.EndLine();
    table.Remove(1);
  }
}

}  // namespace jahrtab
