#include "derive/sat_pairing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "derive/calendar.h"
#include "vocabulary/digits.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"

namespace jahrtab {

namespace {

constexpr char kBeginPlaceholder[] = "15:00";
constexpr char kEndPlaceholder[] = "09:00";
constexpr char kConsumed[] = "-";

// The five pieces (day, month, year, hour, minute) of a date dd.mm.yyyy and a time hh:mm written
// in digits, the form of the exports; false for any other form. The twelve characters are tested
// eight at a time in two words (DigitValues), the separators made digits 0 first (WithZeros).
bool StandardPieces(std::string_view d, std::string_view t, std::int32_t pieces[5]) {
  if (d.size() != 10 || t.size() != 5) return false;
  std::uint64_t dateText, timeText = 0;  // "dd.mm.yy" and "yy" "hh:m" "m" "0"
  std::memcpy(&dateText, d.data(), 8);
  std::memcpy(&timeText, d.data() + 8, 2);
  std::uint32_t clock;
  std::memcpy(&clock, t.data(), 4);
  timeText |= std::uint64_t{clock} << 16 | std::uint64_t(static_cast<unsigned char>(t[4])) << 48;
  std::uint64_t date, time;
  if (!DigitValues(WithZeros(dateText, 0x0000ff0000ff0000ull), date) ||
      !DigitValues(WithZeros(timeText, 0xff0000ff00000000ull), time)) {
    return false;
  }
  // Byte k of ten times a word plus the word one byte down is the number of digits k and k + 1.
  date = date * 10 + (date >> 8);
  time = time * 10 + (time >> 8);
  pieces[0] = static_cast<std::int32_t>(date & 0xff);
  pieces[1] = static_cast<std::int32_t>(date >> 24 & 0xff);
  pieces[2] =
      static_cast<std::int32_t>(date >> 48 & 0xff) * 100 + static_cast<std::int32_t>(time & 0xff);
  pieces[3] = static_cast<std::int32_t>(time >> 16 & 0xff);
  pieces[4] = static_cast<std::int32_t>(time >> 40 & 0xff);
  return true;
}

// The pieces are converted in reading order, so that the first piece that is no number is the one
// the failure names.
long double InstantOf(const DateText& date, const TimeText& time) {
  const std::string_view d = date.View(), t = time.View();
  std::int32_t p[5];
  if (StandardPieces(d, t, p)) return JulianDate(p[0], p[1], p[2], p[3], p[4], 0);
  const std::int32_t day = PieceValue(Piece(d, 1, 2));
  const std::int32_t month = PieceValue(Piece(d, 4, 2));
  const std::int32_t year = PieceValue(Piece(d, 7, 4));
  const std::int32_t hour = PieceValue(Piece(t, 1, 2));
  const std::int32_t minute = PieceValue(Piece(t, 4, 2));
  return JulianDate(day, month, year, hour, minute, 0);
}

// The same pieces without raising: false unless every piece is plain digits.
bool PlainPieces(const DateText& date, const TimeText& time, std::int32_t p[5]) {
  const std::string_view d = date.View(), t = time.View();
  return StandardPieces(d, t, p) ||
         (PlainWholeNumber(Piece(d, 1, 2), p[0]) && PlainWholeNumber(Piece(d, 4, 2), p[1]) &&
          PlainWholeNumber(Piece(d, 7, 4), p[2]) && PlainWholeNumber(Piece(t, 1, 2), p[3]) &&
          PlainWholeNumber(Piece(t, 4, 2), p[4]));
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

// The letter of the begins of a cross pass ("B" with "V" ends, then "V" with "B" ends).
char BeginLetter(JoinPass pass) {
  return pass == JoinPass::BeginBWithEndV ? 'B' : 'V';
}

bool BeginCanMatch(JoinPass pass, const SatEvent& begin) {
  return pass == JoinPass::SameKind || IsKind(begin.Vorgang, BeginLetter(pass));
}

// Whether an end record can pass the kind test of the pass with any begin.
bool EndCanMatch(JoinPass pass, const SatEvent& end) {
  return pass == JoinPass::SameKind || IsKind(end.Vorgang, BeginLetter(pass) == 'B' ? 'V' : 'B');
}

bool KindsMatch(JoinPass pass, const SatEvent& begin, const SatEvent& end) {
  return pass == JoinPass::SameKind ? SameKind(end.Vorgang, begin.Vorgang)
                                    : BeginCanMatch(pass, begin) && EndCanMatch(pass, end);
}

// "BV" or "VB" after a cross pass, else the begin's kind followed by the end's, cut to the
// capacity of a kind (and every character filled, as an assigned text is).
KindText JoinedKind(JoinPass pass, const SatEvent& begin, const SatEvent& end) {
  if (pass != JoinPass::SameKind) return BeginLetter(pass) == 'B' ? "BV" : "VB";
  const std::string_view b = begin.Vorgang.View(), e = end.Vorgang.View();
  KindText joined;
  joined.length = static_cast<std::uint8_t>(std::min(b.size() + e.size(), KindText::kCapacity));
  for (std::size_t k = 0; k < KindText::kCapacity; ++k) {
    joined.chars[k] = k < b.size() ? b[k] : k - b.size() < e.size() ? e[k - b.size()] : '\0';
  }
  return joined;
}

// ---- Joining with the instants worked out as they are needed ----
//
// This order of conversions decides which bad date or time piece the failure names; it is taken
// whenever a piece is not plain digits (or a record has neither a begin nor an end), so that the
// same message appears, or none where the bad piece is never reached.

// The instants of the records of one table over the join passes, each worked out the first time
// it is needed (so a date or time that is no number fails where it would fail anyway). Begins
// do not change while the passes run; an end changes only by a join, which hands the end's
// instant on with it.
struct Instants {
  explicit Instants(int count) : begin(static_cast<std::size_t>(count) + 1), end(begin) {}
  long double Begin(const SatEvents& table, int k) { return Get(begin, k, BeginJulianDate, table); }
  long double End(const SatEvents& table, int k) { return Get(end, k, EndJulianDate, table); }

  // One instant per record number, empty until it has been worked out.
  using Memo = std::vector<std::optional<long double>>;
  static long double Get(Memo& memo, int k, long double (*instantOf)(const SatEvent&),
                         const SatEvents& table) {
    std::optional<long double>& instant = memo[static_cast<std::size_t>(k)];
    if (!instant) instant = instantOf(table.At(k));
    return *instant;
  }
  Memo begin, end;
};

// Hands the end of record j (with its line) to record i with the kind of the pass and marks j as
// consumed.
void JoinRecords(SatEvent& begin, SatEvent& end, JoinPass pass) {
  begin.DatumE = end.DatumE;
  begin.ZeitE = end.ZeitE;
  begin.ZeileE = end.ZeileE;
  begin.Vorgang = JoinedKind(pass, begin, end);
  end.DatumE = kNoDate;
  end.ZeitE = kNoTime;
  end.Vorgang = kConsumed;
}

// Every begin takes the first end behind it in table order that passes the kind test and lies
// strictly between 0 and PairWindowDays after it; the end's record is marked as consumed.
void JoinInConversionOrder(SatEvents& table, JoinPass pass, Instants& instants) {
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
      instants.end[static_cast<std::size_t>(i)] = E;
      JoinRecords(begin, end, pass);
      break;
    }
  }
}

// ---- Joining with every instant known up front, in whole minutes ----

// Every instant of the table in whole minutes, written into its records (InstantA, InstantE; 0
// where a record has no begin or no end), when every record has a begin or an end and every one
// of them is a clock time (ClockMinutes): then no conversion of the passes can fail, and the
// minutes decide as the Julian dates do (ShorterThan). False for any other table (its instants
// then incomplete).
bool WorkOutInstants(SatEvents& table) {
  for (int k = 1; k <= table.count; ++k) {
    SatEvent& e = table.At(k);
    if (!e.HasBegin() && !e.HasEnd()) return false;
    e.InstantA = 0;
    e.InstantE = 0;
    if (e.HasBegin() && !ClockMinutes(e.DatumA, e.ZeitA, e.InstantA)) return false;
    if (e.HasEnd() && !ClockMinutes(e.DatumE, e.ZeitE, e.InstantE)) return false;
  }
  return true;
}

// A record with an end, and the instant of that end when the join pass starts.
struct EndEntry {
  std::int64_t instant;
  int record;
};

// The first position from `at` on for which `keepGoing` is false, where it holds for every position
// in front of `at` and then up to some point only: a few steps, then halving.
template <typename Position, typename Predicate>
Position AdvanceWhile(Position at, Position end, Predicate keepGoing) {
  for (int step = 0; step < 8; ++step, ++at) {
    if (at == end || !keepGoing(*at)) return at;
  }
  return std::partition_point(at, end, keepGoing);
}

// The records with an end that can pass the kind test of the pass, ordered by the instant of the
// end (an export in time order is so already).
std::vector<EndEntry> EndsByInstant(const SatEvents& table, JoinPass pass) {
  std::vector<EndEntry> ends;
  ends.reserve(static_cast<std::size_t>(table.count));
  for (int k = 1; k <= table.count; ++k) {
    const SatEvent& end = table.At(k);
    if (end.HasEnd() && EndCanMatch(pass, end)) {
      ends.push_back({end.InstantE, k});
    }
  }
  const auto earlier = [](const EndEntry& a, const EndEntry& b) { return a.instant < b.instant; };
  if (!std::is_sorted(ends.begin(), ends.end(), earlier)) {
    std::sort(ends.begin(), ends.end(), [](const EndEntry& a, const EndEntry& b) {
      return a.instant < b.instant || (a.instant == b.instant && a.record < b.record);
    });
  }
  return ends;
}

// The ends of the index whose instant E lies after A and less than PairWindowDays after it: one
// run of the index, since E - A only grows with E. The run moves on with the begins while they
// are in time order (a later begin A' >= A has E - A' <= E - A, so the run starts and ends no
// earlier); a begin before the one in front starts the search anew.
class WindowRun {
 public:
  explicit WindowRun(const std::vector<EndEntry>& ends)
      : ends_(ends), from_(ends.begin()), to_(ends.begin()) {}

  void MoveTo(std::int64_t A) {
    // The Julian date of E is greater than that of A exactly when E's minutes are.
    const auto notAfter = [A](const EndEntry& e) { return e.instant <= A; };
    const auto inWindow = [A](const EndEntry& e) {
      return ShorterThan(A, e.instant, kPairWindowMinutes, PairWindowDays);
    };
    if (first_ || A < previous_) {
      from_ = std::partition_point(ends_.begin(), ends_.end(), notAfter);
      to_ = std::partition_point(from_, ends_.end(), inWindow);
    } else {
      from_ = AdvanceWhile(from_, ends_.end(), notAfter);
      to_ = AdvanceWhile(to_ < from_ ? from_ : to_, ends_.end(), inWindow);
    }
    first_ = false;
    previous_ = A;
  }
  std::vector<EndEntry>::const_iterator begin() const { return from_; }
  std::vector<EndEntry>::const_iterator end() const { return to_; }

 private:
  const std::vector<EndEntry>& ends_;
  std::vector<EndEntry>::const_iterator from_, to_;
  bool first_ = true;
  std::int64_t previous_ = 0;
};

// Of the ends in the window of begin record i, the first in table order behind it that still has
// its end and passes the kind test; nullptr when there is none.
const EndEntry* FirstEndInWindow(const SatEvents& table, JoinPass pass, int i,
                                 const WindowRun& window) {
  const SatEvent& begin = table.At(i);
  const EndEntry* chosen = nullptr;
  for (const EndEntry& candidate : window) {
    const int j = candidate.record;
    if (j <= i || (chosen != nullptr && j > chosen->record)) continue;
    const SatEvent& end = table.At(j);
    if (end.HasEnd() && KindsMatch(pass, begin, end)) chosen = &candidate;
  }
  return chosen;
}

// The same joins as JoinInConversionOrder: of the ends in the window of a begin, the first in
// table order behind it that passes the tests is the end the scan in table order would take. A
// join changes only records in front of the begin (which the scans of later begins never look
// at, so their place in the index stays right) and takes the end away from one behind it (which
// the tests then refuse).
void JoinByInstant(SatEvents& table, JoinPass pass) {
  const std::vector<EndEntry> ends = EndsByInstant(table, pass);
  WindowRun window(ends);
  for (int i = 1; i <= table.count - 1; ++i) {
    SatEvent& begin = table.At(i);
    if (!begin.HasBegin() || !BeginCanMatch(pass, begin)) continue;
    window.MoveTo(begin.InstantA);
    const EndEntry* chosen = FirstEndInWindow(table, pass, i, window);
    if (chosen == nullptr) continue;
    begin.InstantE = chosen->instant;
    JoinRecords(begin, table.At(chosen->record), pass);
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

// `step`, whose conversion failure names the satellite export's line `line`.
template <typename Step>
auto OnSatLine(std::int32_t line, Step step) {
  try {
    return step();
  } catch (ConversionFailure& failure) {
    GivePlace(failure.place, {{}, kSatExport.code, line});
    throw;
  }
}

// A date shifted by whole days, a failure naming the line the date came from.
std::string ShiftedDate(const DateText& date, std::int32_t days, std::int32_t line) {
  return OnSatLine(line, [&] { return ShiftDate(date.View(), days); });
}

// A placeholder begin takes the end's date, and a placeholder end the begin's, with its line.
// Where the table keeps its instants, every record keeps those of its texts: the joins left those
// of the sides that are there, the placeholder's are worked out (again where its date moves).
void Complete(SatEvents& table, bool instants) {
  for (int i = 1; i <= table.count; ++i) {
    SatEvent& event = table.At(i);
    event.instantsKnown = instants;
    if (event.HasBegin() && event.HasEnd()) continue;
    // Begin and end are then clock times, ordered by minutes as by Julian dates (ShorterThan).
    const auto endBeforeBegin = [&event](const DateText& date, const TimeText& time,
                                         std::int64_t& minutes) {
      return ClockMinutes(date, time, minutes) && event.InstantE < event.InstantA;
    };
    if (!event.HasBegin()) {
      event.DatumA = event.DatumE;
      event.ZeileA = event.ZeileE;
      event.ZeitA = kBeginPlaceholder;
      if (instants ? endBeforeBegin(event.DatumA, event.ZeitA, event.InstantA)
                   : EndJulianDate(event) < BeginJulianDate(event)) {
        event.DatumA = ShiftedDate(event.DatumA, -1, event.ZeileA);
        event.instantsKnown = instants && ClockMinutes(event.DatumA, event.ZeitA, event.InstantA);
      }
    }
    if (!event.HasEnd()) {
      event.DatumE = event.DatumA;
      event.ZeileE = event.ZeileA;
      event.ZeitE = kEndPlaceholder;
      if (instants ? endBeforeBegin(event.DatumE, event.ZeitE, event.InstantE)
                   : BeginJulianDate(event) > EndJulianDate(event)) {
        event.DatumE = ShiftedDate(event.DatumE, +1, event.ZeileE);
        event.instantsKnown = instants && ClockMinutes(event.DatumE, event.ZeitE, event.InstantE);
      }
    }
  }
}

}  // namespace

long double BeginJulianDate(const SatEvent& event) {
  return OnSatLine(event.ZeileA, [&] { return InstantOf(event.DatumA, event.ZeitA); });
}
long double EndJulianDate(const SatEvent& event) {
  return OnSatLine(event.ZeileE, [&] { return InstantOf(event.DatumE, event.ZeitE); });
}

bool ClockMinutes(const DateText& date, const TimeText& time, std::int64_t& minutes) {
  std::int32_t p[5];
  if (!PlainPieces(date, time, p) || p[3] > 23 || p[4] > 59) return false;
  minutes = InstantMinutes(JulianDayNumber(p[0], p[1], p[2]), p[3], p[4]);
  return true;
}

bool ShorterThan(std::int64_t from, std::int64_t to, std::int64_t windowMinutes,
                 const long double& windowDays) {
  const std::int64_t minutes = to - from;
  if (minutes != windowMinutes) return minutes < windowMinutes;
  return JulianDateOfMinutes(to) - JulianDateOfMinutes(from) < windowDays;
}

void PairSatEvents(YearTables& tables) {
  constexpr JoinPass kPasses[] = {JoinPass::SameKind, JoinPass::BeginBWithEndV,
                                  JoinPass::BeginVWithEndB};
  // The one choice of the two ways of joining: the instants of all records in whole minutes when
  // every record has a begin or an end that is a clock time, so that no conversion can fail (and
  // the tables do not meet); else the instants worked out as the scans in table order need them,
  // in the order that decides which failure is raised.
  bool inMinutes = true;
  for (SatEvents& table : tables.SatTables) inMinutes = inMinutes && WorkOutInstants(table);
  if (inMinutes) {
    for (SatEvents& table : tables.SatTables) {
      for (const JoinPass pass : kPasses) JoinByInstant(table, pass);
    }
  } else {
    std::vector<Instants> instants;
    for (const SatEvents& table : tables.SatTables) instants.emplace_back(table.count);
    for (const JoinPass pass : kPasses) {
      for (std::size_t t = 0; t < kSatelliteCount; ++t) {
        JoinInConversionOrder(tables.SatTables[t], pass, instants[t]);
      }
    }
  }
  for (SatEvents& table : tables.SatTables) Compact(table);
  for (SatEvents& table : tables.SatTables) Complete(table, inMinutes);
  OrderSatEvents(tables);
}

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

void OrderSatEvents(YearTables& tables) {
  int total = 0;
  for (const SatEvents& table : tables.SatTables) total += table.count;
  SatCursors next;
  next.fill(1);
  std::uint8_t* link = &tables.FirstSat;  // where the satellite of the next record goes
  for (; total > 0; --total) {
    const int k = NextSatTable(tables, next);
    *link = static_cast<std::uint8_t>(k);
    link = &tables.SatTable(k).At(next[static_cast<std::size_t>(k - 1)]++).NextSat;
  }
  *link = 0;
}

}  // namespace jahrtab
