// What every reader of a run is handed, instead of anything held globally.
//
// Given: by the run, to every reader: the platform whose files it opens, the year text that names
// the exports, the decimal separator of the user's regional settings, where a notice goes, and
// where each export read is recorded.
// Returns, fails: nothing; it is a record, and holds no rule.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "vocabulary/failures.h"

namespace jahrtab {

// A message about the export being read that does not end the run (a satellite line with an
// invalid number, which is dropped), with the line it concerns. The run shows it at once, before
// the reader goes on.
using NoticeSink = std::function<void(const std::string& text, const Place& place)>;

struct ReadContext {
  Platform& platform;
  std::string yearText;
  char decimalSeparator = '.';
  NoticeSink notice;
  // Each export read to its close is appended here (its name, its identity, the hash of its
  // bytes), so that the run deletes only those very files; nullptr: not recorded.
  std::vector<FileRead>* read = nullptr;
};

}  // namespace jahrtab
