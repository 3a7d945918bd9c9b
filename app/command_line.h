// The command line of a run: what the arguments ask for.
//
// Given: the arguments as the system passed them, and through the platform the files and folders
// they name.
// Returns: the answer to an option (AskedOfArguments), or the request (TakeRequest): the year text
// of the exports to convert, with the folder of what was dropped entered, and whether the exports
// stay.
// Fails: with Stop for the usage box (no argument, an unknown option), a dropped file that is no
// export, drops of several years or folders and a year text that would name files elsewhere; with
// NoExportInFolder, SeveralYears and FolderNotEntered (below) for a folder dropped. Nothing is
// read, written or deleted before the request is taken.
//
// A year text never begins with '-', so any such argument is an option; only a path (a separator
// or a drive) names a folder or another file, so "2026" stays a year where a folder of that name
// exists; an export dropped is a file that exists whose name is a code, digits and ".TXT", so a
// copy ("_SO2026 (1).TXT") is none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace jahrtab {

// What the command line asks for: the year text (the folder of what was dropped entered) and
// whether the exports stay.
struct Request {
  std::string yearText;
  bool keep;
};

// A folder dropped in place of the year whose exports are of no year, or of several: the
// driver shows the box of each (with the folder, which is the working folder then).
struct NoExportInFolder {};
struct SeveralYears {
  std::vector<std::string> years;
};
// The folder of a drop could not be entered: the failure, and the folder as it was written.
struct FolderNotEntered {
  FileFailure failure;
  std::string folder;
};

// What the arguments ask to be told instead of a conversion: the answer to an option (at any
// place) or to "/?" (as the only argument); nullptr for a conversion. An option the program does
// not know stops the run with the usage box before anything else.
const char* AskedOfArguments(const std::vector<std::string>& arguments);

// The usage box's text (after its first line, where there is one before it).
std::string UsageText();

// The hint shown at the end of every box of a run whose drop lies in a zip archive that is only
// opened, not unpacked; empty otherwise.
std::string ArchiveHint(Platform& platform, const std::vector<std::string>& arguments);

// The request of the arguments (none of them an option). Exports dropped (their paths, as a file
// manager passes them) convert their year in their folder, a folder dropped the year of the
// exports in it. One drop with a second argument keeps the exports (exactly two arguments);
// several drops keep them only after "keep" in front of them (a shortcut "JAHRTAB.EXE keep").
// Anything else is a year text, with the exports kept when there are exactly two arguments.
Request TakeRequest(Platform& platform, const std::vector<std::string>& arguments);

// True when all thirteen exports of `yearText` are in the working folder. Tests every one of the
// thirteen names (not only up to the first that is missing).
bool CheckInputFiles(Platform& platform, const std::string& yearText);

// The years of the exports in the working folder (year texts of digits alone: copies are none),
// sorted, each once.
std::vector<std::string> YearsInFolder(Platform& platform);

// True when the texts are equal, with the letters A to Z in any case where `anyCase`.
bool SameText(std::string_view a, std::string_view b, bool anyCase);

}  // namespace jahrtab
