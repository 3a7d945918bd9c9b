// Satellite records for tests: made from their texts, and shown as "DatumA ZeitA Vorgang DatumE
// ZeitE".
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "vocabulary/year_tables.h"

namespace jahrtab::testing {

// "DatumA ZeitA Vorgang DatumE ZeitE" of a record.
inline std::string Show(const SatEvent& e) {
  return std::string(e.DatumA.View()) + " " + std::string(e.ZeitA.View()) + " " +
         std::string(e.Vorgang.View()) + " " + std::string(e.DatumE.View()) + " " +
         std::string(e.ZeitE.View());
}

inline std::vector<std::string> ShowTable(const SatEvents& table) {
  std::vector<std::string> rows;
  for (int k = 1; k <= table.count; ++k) rows.push_back(Show(table.At(k)));
  return rows;
}

// `line`: the export line the record came from. Its instants are not known yet, as after reading.
inline SatEvent Begin(const char* date, const char* time, const char* kind, int line = 0) {
  SatEvent e;
  e.instantsKnown = false;
  e.ZeileA = e.ZeileE = line;
  e.DatumA = date;
  e.ZeitA = time;
  e.Vorgang = kind;
  e.DatumE = kNoDate;
  e.ZeitE = kNoTime;
  return e;
}

inline SatEvent End(const char* date, const char* time, const char* kind, int line = 0) {
  SatEvent e;
  e.instantsKnown = false;
  e.ZeileA = e.ZeileE = line;
  e.DatumA = kNoDate;
  e.ZeitA = kNoTime;
  e.Vorgang = kind;
  e.DatumE = date;
  e.ZeitE = time;
  return e;
}

inline SatEvent Both(const char* dateA, const char* timeA, const char* kind, const char* dateE,
                     const char* timeE) {
  SatEvent e = Begin(dateA, timeA, kind);
  e.DatumE = dateE;
  e.ZeitE = timeE;
  return e;
}

inline void Fill(SatEvents& table, std::initializer_list<SatEvent> events) {
  for (const SatEvent& e : events) table.Append() = e;
}

}  // namespace jahrtab::testing
