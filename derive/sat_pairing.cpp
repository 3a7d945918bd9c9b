#include "derive/sat_pairing.h"

#include <vector>

#include "derive/calendar.h"
#include "readers/number_conversion.h"

namespace jahrtab {

namespace {

constexpr char kBeginPlaceholder[] = "15:00";
constexpr char kEndPlaceholder[] = "09:00";
constexpr char kConsumed[] = "-";

long double InstantOf(const DateText& date, const TimeText& time) {
  const std::string_view d = date.View(), t = time.View();
  // One statement a piece: the first piece that is no number, in reading order, is the one named.
  const std::int32_t day = ConvertInteger(Piece(d, 1, 2));
  const std::int32_t month = ConvertInteger(Piece(d, 4, 2));
  const std::int32_t year = ConvertInteger(Piece(d, 7, 4));
  const std::int32_t hour = ConvertInteger(Piece(t, 1, 2));
  const std::int32_t minute = ConvertInteger(Piece(t, 4, 2));
  return JulianDate(day, month, year, hour, minute, 0);
}

enum class JoinPass { SameKind, BeginBWithEndV, BeginVWithEndB };

// Kinds compare as whole texts: "B" is the one-letter text, so BB or BV is not of kind "B".
bool SameKind(const KindText& a, const KindText& b) {
  return a.length == b.length && (a.length < 1 || a.chars[0] == b.chars[0]) &&
         (a.length < 2 || a.chars[1] == b.chars[1]);
}

bool IsKind(const KindText& kind, char letter) {
  return kind.length == 1 && kind.chars[0] == letter;
}

bool KindsMatch(JoinPass pass, const SatEvent& begin, const SatEvent& end) {
  switch (pass) {
    case JoinPass::SameKind:
      return SameKind(end.Vorgang, begin.Vorgang);
    case JoinPass::BeginBWithEndV:
      return IsKind(begin.Vorgang, 'B') && IsKind(end.Vorgang, 'V');
    case JoinPass::BeginVWithEndB:
      return IsKind(begin.Vorgang, 'V') && IsKind(end.Vorgang, 'B');
  }
  return false;
}

bool BeginCanMatch(JoinPass pass, const SatEvent& begin) {
  switch (pass) {
    case JoinPass::SameKind:
      return true;
    case JoinPass::BeginBWithEndV:
      return IsKind(begin.Vorgang, 'B');
    case JoinPass::BeginVWithEndB:
      return IsKind(begin.Vorgang, 'V');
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

// The instants of the records of one table over the join passes, each worked out the first time
// it is needed (so a date or time that is no number fails where it would fail anyway). Begins
// do not change while the passes run; an end changes only by a join, which hands the end's
// instant on with it.
struct Instants {
  // One instant per record number, with whether it has been worked out yet.
  struct Memo {
    std::vector<long double> value;
    std::vector<char> known;

    long double Get(const SatEvents& table, int k, long double (*instantOf)(const SatEvent&)) {
      const std::size_t i = static_cast<std::size_t>(k);
      if (!known[i]) Set(k, instantOf(table.At(k)));
      return value[i];
    }
    void Set(int k, long double instant) {
      value[static_cast<std::size_t>(k)] = instant;
      known[static_cast<std::size_t>(k)] = true;
    }
  };

  explicit Instants(int count) {
    for (Memo* memo : {&begin, &end}) {
      memo->value.resize(static_cast<std::size_t>(count) + 1);
      memo->known.resize(static_cast<std::size_t>(count) + 1);
    }
  }
  long double Begin(const SatEvents& table, int k) { return begin.Get(table, k, BeginJulianDate); }
  long double End(const SatEvents& table, int k) { return end.Get(table, k, EndJulianDate); }

  Memo begin, end;
};

// Every begin takes the first end behind it in table order that passes the kind test and lies
// strictly between 0 and PairWindowDays after it; the end's record is marked as consumed.
void Join(SatEvents& table, JoinPass pass, Instants& instants) {
  const int n = table.count;
  for (int i = 1; i <= n - 1; ++i) {
    SatEvent& begin = table.At(i);
    if (!begin.HasBegin()) continue;
    const long double A = instants.Begin(table, i);
    if (!BeginCanMatch(pass, begin)) continue;  // no end of this pass can take it
    for (int j = i + 1; j <= n; ++j) {
      SatEvent& end = table.At(j);
      if (!KindsMatch(pass, begin, end)) continue;
      if (!end.HasEnd()) continue;
      const long double E = instants.End(table, j);
      if (!(E - A < PairWindowDays)) continue;
      if (!(E - A > 0)) continue;
      begin.DatumE = end.DatumE;
      begin.ZeitE = end.ZeitE;
      begin.Vorgang = JoinedKind(pass, begin, end);
      instants.end.Set(i, E);
      end.DatumE = kNoDate;
      end.ZeitE = kNoTime;
      end.Vorgang = kConsumed;
      break;
    }
  }
}

// Removes every consumed record; the others keep their order (one pass instead of one removal
// per record, with the same result).
void Compact(SatEvents& table) {
  int kept = 0;
  for (int k = 1; k <= table.count; ++k) {
    if (IsKind(table.At(k).Vorgang, kConsumed[0])) continue;
    if (++kept != k) table.At(kept) = table.At(k);
  }
  table.count = kept;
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
  std::vector<Instants> instants;
  for (const SatEvents& table : tables.SatTables) instants.emplace_back(table.count);
  for (const JoinPass pass :
       {JoinPass::SameKind, JoinPass::BeginBWithEndV, JoinPass::BeginVWithEndB}) {
    for (int t = 0; t < kSatelliteCount; ++t) {
      Join(tables.SatTables[static_cast<std::size_t>(t)], pass,
           instants[static_cast<std::size_t>(t)]);
    }
  }
  for (SatEvents& table : tables.SatTables) Compact(table);
  for (SatEvents& table : tables.SatTables) Complete(table);
}

}  // namespace jahrtab
