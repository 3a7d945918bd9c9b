// The message boxes of a run: every box the converter shows, and the texts they are made of.
//
// Given: the platform (which shows each box and gives the names, folders and settings a box
// names), the year text of the run and what happened: a failure, the end of the run, the lines
// of the end box.
// Returns: nothing but the box shown (the run's exit code is the caller's); the hints of the end
// box as lines.
// Fails: never, but TellSkippedSatelliteLines, which stops the run with the Stop of a satellite
// export without one valid line.
//
// A box's text is Windows-1252 but for one part, marked as a SystemPart: a text the system passed
// (an argument, a file name made of it, a folder's path), which each platform shows as the system
// gave it. `trailer` is the line every box of a run ends with (the hint on an archive that is not
// unpacked), where there is one.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/platform.h"
#include "vocabulary/failures.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// The lines for the end box about exports that seem not to hold their whole year, in the order
// in which they are read: a day export (sun, moon, each planet) with another number of rows than
// the year has days (when the year text names a year), a Red Spot export without a transit, a
// satellite export without an event. Read from the tables before the pairing changes them.
std::vector<std::string> IncompleteExports(Platform& platform, const std::string& yearText,
                                           const YearTables& tables);

// The box of a satellite line dropped (a reader's notice): `text` and the line's place.
void ShowDroppedLine(Platform& platform, const std::string& text, const Place& place,
                     const std::string& yearText);

// After the satellite export: the lines with an invalid number beyond those shown one by one
// (`skipped`), in one box; when not one line had a valid number the export was made with other
// settings, and the run stops.
void TellSkippedSatelliteLines(Platform& platform, const std::string& yearText, int skipped,
                               int validLines);

// The answer to --version, --help, -h or /?, in a box titled "Info".
void ShowAnswer(Platform& platform, const char* answer);

// "Konvertierung abgeschlossen", then what was written and what became of the exports, and the
// exports that seem incomplete (at most kMostHints of them, then how many more).
void ShowDone(Platform& platform, const std::string& yearText, bool kept,
              const std::vector<std::string>& hints, const std::string& trailer);

// The boxes of a run that ends early, one for each kind of failure; `renamed` tells that the
// year file is in place (a failure after it leaves it written).
//
// A "FEHLER" box that ends the run: the text (its part as the system passed it, where it came
// from the command line) and the line it names.
void ShowStop(Platform& platform, const Stop& stop, const std::string& yearText,
              const std::string& trailer);
// The box "Nicht alle Dateien gefunden. …", then the exports missing (or, for a folder dropped,
// that it holds none), the year file when it is there while all exports are missing (a second
// run), the folder looked in (as the system gives its path) and the years of other exports
// there.
void ShowExportsMissing(Platform& platform, const std::string& yearText, bool folderDropped,
                        const std::string& trailer);
// A folder dropped whose exports are of several years: the years, the folder, and the advice to
// drop one export.
void ShowSeveralYears(Platform& platform, const std::vector<std::string>& years,
                      const std::string& trailer);
// Another run converts in the working folder: the box and the folder.
void ShowFolderBusy(Platform& platform, const std::string& trailer);
// An export changed while the run converted it (`file`), and whether the year file is written
// with all exports kept.
void ShowFileChanged(Platform& platform, const std::string& file, const std::string& yearText,
                     bool renamed, const std::string& trailer);
// The "FEHLER" box of an export that a spreadsheet program changed: the finding, its place, what
// was expected and the hint where the guide says how to keep an export.
void ShowSheetChange(Platform& platform, const SheetChange& change, const std::string& yearText,
                     const std::string& trailer);
// The runtime error box of a failed file operation: the file, for access denied the folder (the
// working folder, or the one that could not be entered), what stands after a failure past the
// rename, and advice for a held file or a full disk.
void ShowFileFailure(Platform& platform, const FileFailure& failure, const std::string& yearText,
                     bool renamed, const std::string& trailer);
void ShowFolderNotEntered(Platform& platform, const FolderNotEntered& entered,
                          const std::string& yearText, const std::string& trailer);
// The runtime error box of a cell that is no number: its place, and advice on the decimal
// separator and on a spreadsheet program where the cause is known.
void ShowConversionFailure(Platform& platform, const ConversionFailure& failure,
                           const std::string& yearText, const std::string& trailer);
// The runtime error box of memory that ran out, and of a failure of the library (nothing of ours
// throws those; should the library, the run still ends through the box).
void ShowOutOfMemory(Platform& platform, const std::string& trailer);
void ShowOtherFailure(Platform& platform, const char* what, const std::string& trailer);

}  // namespace jahrtab
