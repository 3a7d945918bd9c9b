// The whole in-memory state of one conversion: one fixed-capacity table per kind of ephemeris.
//
// Given: nothing; it is the data that the stages hand on.
// Returns: the tables and their rows.
// Fails: only as Table does (TableFull).
//
// Readers append rows, the derivation passes rewrite fields in place, the writers print them.
// Rows are numbered from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "vocabulary/fixed_text.h"
#include "vocabulary/number.h"
#include "vocabulary/table.h"

namespace jahrtab {

// Reals are 80-bit extended (64-bit significand, vocabulary/requirements.h): the window
// decisions of the satellite passes depend on their last bits. The printed numbers of the moon
// and the planets are Numbers: the decimals of their cells, or reals where they are worked out
// (vocabulary/number.h).

inline constexpr int MaxDays = 368;
inline constexpr int MaxSatEvents = 700;
inline constexpr int kMaxTransitsPerDay = 3;  // of the Great Red Spot in one night

// Zeile: the row's line in its export (of a Red Spot day the line of its first transit), named
// when a value worked out from the row fails or its date does not fit the others (the year file
// does not print it).
struct SunRow {
  DateText Datum;
  TimeText Aufg, Unter, ZivAnf, ZivEnde, NautAnf, NautEnd, AstrAnf, AstrEnde;
  std::int32_t Zeile;
};

struct MoonRow {
  DateText Datum;
  TimeText Aufg, Unterg;
  Number Phase, Alter, mvis, Durchm, Elong;
  PackedReal RaDeg, DecDeg;
  std::int32_t Zeile;
};

// The decimals of a moon distance (MondAbst) in the year file: the writer's column prints them and
// the moon distances are worked out for them (derive/moon_separation.h), both from here.
inline constexpr int kMondAbstDecimals = 2;

struct PlanetRow {
  DateText Datum;
  TimeText Aufg, Kulm, Unterg;
  Number mvis, Durchm, Elong, Phase, Entf;
  PackedReal RaDeg, DecDeg;
  Number MondAbst;
  std::int32_t Zeile;
};

struct SpotDay {
  DateText Datum;
  std::uint8_t TransitCount;
  TimeText Transit[kMaxTransitsPerDay];
  std::int32_t Zeile;
};

struct SatEvent {
  DateText DatumA;
  TimeText ZeitA;
  KindText Vorgang;
  DateText DatumE;
  TimeText ZeitE;
  // The instants of the begin and the end in whole minutes (1440 times the Julian date), as the
  // pairing worked them out from the texts above where they are clock times that no conversion
  // can fail on; only valid when instantsKnown is set. The year file's ordering takes them from
  // here instead of working them out again.
  bool instantsKnown;
  // The satellite (1 to 4) whose record follows this one in the year file, which lists the records
  // of the four tables merged in time order; 0 after the last. Set by the pairing, last.
  std::uint8_t NextSat;
  std::int64_t InstantA, InstantE;
  // The lines of the satellite export that the begin and the end came from (a record read from
  // one line has that line in both; a join hands the end's line on with the end), named when a
  // date or time piece of the begin or the end is no number. Not printed.
  std::int32_t ZeileA, ZeileE;

  // A record has a begin (an end) unless its begin (end) time starts with "-".
  bool HasBegin() const { return ZeitA.First() != '-'; }
  bool HasEnd() const { return ZeitE.First() != '-'; }
};

// The observer's place: the first three fields of the location export, as read. The year file
// prints them as its LocationText.
struct Location {
  std::string place, latitude, longitude;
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
  // The satellite whose record comes first in the year file (0 when there is none); each record
  // names the next one (SatEvent::NextSat).
  std::uint8_t FirstSat = 0;
  std::array<SatEvents, kSatelliteCount> SatTables;

  // The planet table 1 (Mercury) to 8 (Pluto) and the satellite table 1 (I) to 4 (IV).
  PlanetRows& PlanetTable(int index) { return PlanetTables[static_cast<std::size_t>(index - 1)]; }
  const PlanetRows& PlanetTable(int index) const {
    return PlanetTables[static_cast<std::size_t>(index - 1)];
  }
  SatEvents& SatTable(int index) { return SatTables[static_cast<std::size_t>(index - 1)]; }
  const SatEvents& SatTable(int index) const {
    return SatTables[static_cast<std::size_t>(index - 1)];
  }
};

}  // namespace jahrtab
