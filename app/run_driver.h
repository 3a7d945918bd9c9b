// The whole conversion run, from the command line to the end message.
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

// The conversion itself, whose steps are listed once (app/run_driver.cpp): reads the thirteen
// exports of `yearText` in the working folder into the year tables, pairs the satellite phenomena,
// derives the moon distances and writes the year file; the exports stay. A dropped satellite line
// is shown at once in a "FEHLER" box. Calls `phaseDone` (when there is one) at the end of each
// phase: the phase tool (tools/phase_times.cpp) clocks them so. Throws the failures that
// RunConversion shows. Its result:
struct Converted {
  // The exports as they were read (their identities), in the order of their deletion.
  std::vector<FileRead> exports;
  // The end box's lines about exports that seem not to hold their whole year.
  std::vector<std::string> hints;
};
Converted ConvertYear(Platform& platform, const std::string& yearText,
                      const std::function<void(Phase)>& phaseDone = {});

}  // namespace jahrtab
