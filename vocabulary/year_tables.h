// The whole in-memory state of one conversion: one fixed-capacity table per kind of ephemeris.
// Readers append rows, the derivation passes rewrite fields in place, the writers print them.
// Rows are numbered from 1.
#pragma once

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

// Reals are 80-bit extended (64-bit significand): the window decisions of the satellite passes
// depend on their last bits.
static_assert(LDBL_MANT_DIG == 64, "reals need the 80-bit extended format");

// A text of at most N characters. Assigning a longer text keeps its first N characters; a
// shorter text keeps its own length (no padding).
template <std::size_t N>
struct FixedText {
  char chars[N];
  std::uint8_t length;  // not cleared: every row is filled before it is read

  FixedText() = default;
  FixedText(std::string_view text) { Assign(text); }  // NOLINT: texts convert implicitly
  FixedText(const char* text) { Assign(text); }       // NOLINT
  FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  FixedText& operator=(const char* text) { return *this = std::string_view(text); }
  // Fills all N characters (zeros behind the text), so that no comparison ever meets an
  // undefined byte.
  void Assign(std::string_view text) {
    length = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
    if (length) std::memcpy(chars, text.data(), length);
    std::memset(chars + length, 0, N - length);
  }
  std::string_view View() const { return std::string_view(chars, length); }
  // The first character, or 0 for the empty text.
  char First() const { return length ? chars[0] : '\0'; }
};

using DateText = FixedText<10>;  // dd.mm.yyyy as exported; "--.--.----" for none
using TimeText = FixedText<5>;   // hh:mm as exported; "--:--" for none
using KindText = FixedText<2>;   // the kind of a satellite phenomenon

inline constexpr char kNoDate[] = "--.--.----";
inline constexpr char kNoTime[] = "--:--";

inline constexpr int MaxDays = 368;
inline constexpr int MaxSatEvents = 700;

struct SunRow {
  DateText Datum;
  TimeText Aufg, Unter, ZivAnf, ZivEnde, NautAnf, NautEnd, AstrAnf, AstrEnde;
};

struct MoonRow {
  DateText Datum;
  TimeText Aufg, Unterg;
  long double Phase, Alter, mvis, Durchm, Elong, RaDeg, DecDeg;
};

struct PlanetRow {
  DateText Datum;
  TimeText Aufg, Kulm, Unterg;
  long double mvis, Durchm, Elong, Phase, Entf, RaDeg, DecDeg, MondAbst;
};

struct SpotDay {
  DateText Datum;
  std::uint8_t TransitCount;
  TimeText Transit[3];
};

struct SatEvent {
  DateText DatumA;
  TimeText ZeitA;
  KindText Vorgang;
  DateText DatumE;
  TimeText ZeitE;

  // A record has a begin (an end) unless its begin (end) time starts with "-".
  bool HasBegin() const { return ZeitA.First() != '-'; }
  bool HasEnd() const { return ZeitE.First() != '-'; }
};

// Ends the run with "Zu viele Einträge in <fileName>": an export brings more rows than its table
// holds.
[[noreturn]] inline void RaiseTooManyRows(std::string_view fileName) {
  std::string text = texts::kTooManyRows;
  text.append(fileName);
  throw Stop{text, sizeof texts::kTooManyRows - 1};
}

// A table of at most Capacity rows with its row count; rows 1 to count are valid. Row 1 may sit
// behind removed rows in the storage: removing the first row only moves the start.
template <typename Row, int Capacity>
struct Table {
  std::int32_t count = 0;
  std::int32_t start = 0;  // storage index of row 1
  std::array<Row, Capacity> rows;

  Row& At(int k) { return rows[static_cast<std::size_t>(start + k - 1)]; }
  const Row& At(int k) const { return rows[static_cast<std::size_t>(start + k - 1)]; }
  Row& Last() { return At(count); }
  bool Full() const { return count >= Capacity; }

  // Counts the new row and hands it out for filling. A full table ends the run with
  // "Zu viele Einträge in <fileName>" instead of growing past its capacity.
  Row& Append(std::string_view fileName) {
    if (Full()) RaiseTooManyRows(fileName);
    if (start + count == Capacity) {  // room only in front of row 1: move the rows there
      for (int i = 0; i < count; ++i) rows[static_cast<std::size_t>(i)] = At(i + 1);
      start = 0;
    }
    ++count;
    return Last();
  }

  // Removes row k: the rows behind it move down by one place, in order.
  void Remove(int k) {
    if (k == 1) {
      ++start;
    } else {
      for (int i = k; i < count; ++i) At(i) = At(i + 1);
    }
    if (--count == 0) start = 0;
  }
};

using SunRows = Table<SunRow, MaxDays>;
using MoonRows = Table<MoonRow, MaxDays>;
using PlanetRows = Table<PlanetRow, MaxDays>;
using SpotDays = Table<SpotDay, MaxDays>;
using SatEvents = Table<SatEvent, MaxSatEvents>;

inline constexpr int kPlanetCount = 8;     // 1 Mercury ... 8 Pluto
inline constexpr int kSatelliteCount = 4;  // 1 Io ... 4 Callisto

struct YearTables {
  SunRows SunTable;
  MoonRows MoonTable;
  std::array<PlanetRows, kPlanetCount> PlanetTables;
  SpotDays SpotTable;
  std::array<SatEvents, kSatelliteCount> SatTables;

  // The planet table 1 (Mercury) to 8 (Pluto) and the satellite table 1 (I) to 4 (IV).
  PlanetRows& PlanetTable(int index) { return PlanetTables[static_cast<std::size_t>(index - 1)]; }
  SatEvents& SatTable(int index) { return SatTables[static_cast<std::size_t>(index - 1)]; }
};

}  // namespace jahrtab
