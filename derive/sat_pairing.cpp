#include "derive/sat_pairing.h"

#include "derive/calendar.h"
#include "readers/number_conversion.h"

namespace jahrtab {

namespace {

constexpr char kBeginPlaceholder[] = "15:00";
constexpr char kEndPlaceholder[] = "09:00";
constexpr char kConsumed[] = "-";

long double InstantOf(const DateText& date, const TimeText& time) {
  const std::string_view d = date.View(), t = time.View();
  return JulianDate(ConvertInteger(Piece(d, 1, 2)), ConvertInteger(Piece(d, 4, 2)),
                    ConvertInteger(Piece(d, 7, 4)), ConvertInteger(Piece(t, 1, 2)),
                    ConvertInteger(Piece(t, 4, 2)), 0);
}

enum class JoinPass { SameKind, BeginBWithEndV, BeginVWithEndB };

bool KindsMatch(JoinPass pass, const SatEvent& begin, const SatEvent& end) {
  switch (pass) {
    case JoinPass::SameKind:
      return end.Vorgang.View() == begin.Vorgang.View();
    case JoinPass::BeginBWithEndV:
      return begin.Vorgang.View() == "B" && end.Vorgang.View() == "V";
    case JoinPass::BeginVWithEndB:
      return begin.Vorgang.View() == "V" && end.Vorgang.View() == "B";
  }
  return false;
}

std::string JoinedKind(JoinPass pass, const SatEvent& begin, const SatEvent& end) {
  switch (pass) {
    case JoinPass::SameKind:
      return std::string(begin.Vorgang.View()) + std::string(end.Vorgang.View());
    case JoinPass::BeginBWithEndV:
      return "BV";
    case JoinPass::BeginVWithEndB:
      return "VB";
  }
  return {};
}

// Every begin takes the first end behind it in table order that passes the kind test and lies
// strictly between 0 and PairWindowDays after it; the end's record is marked as consumed.
void Join(SatEvents& table, JoinPass pass) {
  const int n = table.count;
  for (int i = 1; i <= n - 1; ++i) {
    SatEvent& begin = table.At(i);
    if (!begin.HasBegin()) continue;
    const long double A = BeginJulianDate(begin);
    for (int j = i + 1; j <= n; ++j) {
      SatEvent& end = table.At(j);
      if (!KindsMatch(pass, begin, end)) continue;
      if (!end.HasEnd()) continue;
      const long double E = EndJulianDate(end);
      if (!(E - A < PairWindowDays)) continue;
      if (!(E - A > 0)) continue;
      begin.DatumE = end.DatumE;
      begin.ZeitE = end.ZeitE;
      begin.Vorgang = JoinedKind(pass, begin, end);
      end.DatumE = kNoDate;
      end.ZeitE = kNoTime;
      end.Vorgang = kConsumed;
      break;
    }
  }
}

void Compact(SatEvents& table) {
  for (int k = 1; k <= table.count;) {
    if (table.At(k).Vorgang.View() == kConsumed) {
      table.Remove(k);
    } else {
      ++k;
    }
  }
}

void Complete(SatEvents& table) {
  for (int i = 1; i <= table.count; ++i) {
    SatEvent& event = table.At(i);
    if (!event.HasBegin()) {
      event.DatumA = event.DatumE;
      event.ZeitA = kBeginPlaceholder;
      if (EndJulianDate(event) < BeginJulianDate(event)) {
        event.DatumA = ShiftDate(event.DatumA.View(), -1);
      }
    }
    if (!event.HasEnd()) {
      event.DatumE = event.DatumA;
      event.ZeitE = kEndPlaceholder;
      if (BeginJulianDate(event) > EndJulianDate(event)) {
        event.DatumE = ShiftDate(event.DatumE.View(), +1);
      }
    }
  }
}

}  // namespace

long double BeginJulianDate(const SatEvent& event) {
  return InstantOf(event.DatumA, event.ZeitA);
}
long double EndJulianDate(const SatEvent& event) {
  return InstantOf(event.DatumE, event.ZeitE);
}

void PairSatEvents(YearTables& tables) {
  for (const JoinPass pass :
       {JoinPass::SameKind, JoinPass::BeginBWithEndV, JoinPass::BeginVWithEndB}) {
    for (SatEvents& table : tables.SatTables) Join(table, pass);
  }
  for (SatEvents& table : tables.SatTables) Compact(table);
  for (SatEvents& table : tables.SatTables) Complete(table);
}

}  // namespace jahrtab
