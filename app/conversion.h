// The conversion of a year and the run around it.
//
// RunConversion.
// Given: the platform (the arguments, the working folder, the boxes).
// Returns: the exit code: kExitDone when the year file is written (and the exports deleted, all or
// none), kExitRuntimeError after a runtime error box, kExitStopped after a "FEHLER" box.
// Fails: never: every failure of the run ends in its box (app/boxes) and an exit code.
//
// ConvertYear.
// Given: the platform and the year text of exports in the working folder.
// Returns: the exports as they were read and the end box's hints; the year file is written, the
// exports stay.
// Fails: with the failures that RunConversion shows: Stop, ExportsMissing, FileChanged,
// SheetChange, ConversionFailure, FileFailure, std::bad_alloc.
//
// The steps of a conversion are listed once, in ConvertYear; RunConversion calls it between the
// checks (the command line, one run per folder, the thirteen exports there) and the deletion of
// the exports (RemoveAllOrNone, app/removal), with the signals held from the rename of the year
// file to the last deletion, so that a run that replaced the year file finishes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace jahrtab {

// Exit codes of the process.
inline constexpr int kExitDone = 0;          // the year file is written (and the exports deleted)
inline constexpr int kExitRuntimeError = 1;  // a failed file operation or a cell that is no number
inline constexpr int kExitStopped = 2;       // a "FEHLER" box ended the run

// Checks the arguments and the thirteen exports, converts them (ConvertYear), deletes the exports
// (unless exactly two arguments were given) and shows the end message. Returns the exit code.
int RunConversion(Platform& platform);

// The phases of a conversion, in their order.
enum class Phase { Read, Pair, MoonDistances, Write };

// The conversion itself: reads the thirteen exports of `yearText` in the working folder into the
// year tables, pairs the satellite phenomena, derives the moon distances and writes the year
// file; the exports stay. A dropped satellite line is shown at once in a "FEHLER" box. Calls
// `phaseDone` (when there is one) at the end of each phase: the phase tool
// (tools/phase_times.cpp) clocks them so. Its result:
struct Converted {
  // The exports as they were read (their identities), in the order of their deletion.
  std::vector<FileRead> exports;
  // The end box's lines about exports that seem not to hold their whole year.
  std::vector<std::string> hints;
};
// `renamed` (when there is one) is called as soon as the year file is in place, so that a failure
// after that (of the folder's sync) is known to leave it written.
Converted ConvertYear(Platform& platform, const std::string& yearText,
                      const std::function<void(Phase)>& phaseDone = {},
                      const std::function<void()>& renamed = {});

}  // namespace jahrtab
