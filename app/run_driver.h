// The whole conversion run, from the command line to the end message.
#pragma once

#include "platform/platform.h"

namespace jahrtab {

// Exit codes of the process.
inline constexpr int kExitDone = 0;          // the year file is written (and the exports deleted)
inline constexpr int kExitRuntimeError = 1;  // a failed file operation or a cell that is no number
inline constexpr int kExitStopped = 2;       // a "FEHLER" box ended the run

// Checks the arguments and the thirteen exports, reads them, derives the moon distances and the
// satellite records, writes the year file, deletes the exports (unless exactly two arguments were
// given) and shows the end message. Returns the exit code.
int RunConversion(Platform& platform);

}  // namespace jahrtab
