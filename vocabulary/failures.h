// How a run ends early: the kinds of failure, the place of one, and the lines of its box.
//
// Given: what failed, where it is raised; its place on the way out (GivePlace).
// Returns: the lines of the runtime error box (PlaceText, RuntimeErrorText) and the message of a
// file operation's code (FileFailureMessage).
// Fails: RaiseNotReal, RaiseNotInteger and RaiseFileFailure throw their failure; nothing else here
// throws.
//
// These kinds of failure leave the normal course of the run:
// - Stop: a failed precondition; the driver shows a "FEHLER" box with the text and ends the run.
// - ExportsMissing: not all thirteen exports there; a "FEHLER" box that names them.
// - ConversionFailure: a cell or date piece that is no number; the runtime error box.
// - FileFailure: a failed file operation (the platform raises it); the runtime error box.
// Each names its place where it has one (Place): the export or the year file, the line, the field.
// A failure is raised where it happens, which mostly does not know the file; the place is given
// to it on its way out, by GivePlace alone, at the first stage that knows it (the innermost place
// counts).
// The address that the runtime error box shows is where the failure was raised: the return
// address into the function that called the raising helper (the conversion that refused a text,
// the platform's file operation that failed), not the reader or writer further up.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace jahrtab {

// Where a failure happened, for the third line of the runtime error box: a file (an export or
// the year file), the line in it and the field of that line. Given on the way out (GivePlace) by
// whoever knows it: the reading loop of an export, the pass that converts a row's date pieces, the
// writer of the year file, the checks and the removal of the exports read.
struct Place {
  // The file's name in the working folder; empty when the failure concerns no file.
  std::string file = {};
  // A stage that does not know the year text names the export by its code ("_JM"); the boxes
  // (app/boxes) make it the file's name.
  std::string_view exportCode = {};
  int line = 0;              // counted from 1 (the heading line of an export is line 1); 0: none
  unsigned field = 0;        // counted from 1; 0: none
  std::string heading = {};  // the field's name in the export's heading line; may be empty
};

struct Stop {
  std::string text;
  // Where the end of `text` begins that came from the command line (the year text, or a file
  // name made of it) in the bytes the system passed; it is shown as the system passed it.
  // npos: all of `text` is Windows-1252.
  std::size_t argumentFrom = std::string::npos;
  // The line a "Zeile zu lang" names, shown on the box's second line; none when it names no
  // file.
  Place place = {};
  // How many bytes from argumentFrom came from the command line (npos: all to the end of `text`).
  std::size_t argumentSize = std::string::npos;
};

// An export as a spreadsheet program saved it, in a way the run cannot read as the original (a
// date it rewrote, a phase it read with the other decimal separator, a satellite cell it split at
// its comma, a sun line split at its decimal commas, a character lost to the wrong character set),
// or exports whose dates are not of one form: the driver shows a "FEHLER" box with the finding, its
// place, what was expected and where the guide says how to keep an export.
struct SheetChange {
  enum class Kind { BadDate, OtherDates, BadPhase, SplitSatellite, Unreadable, SplitLine };
  Kind kind;
  // The cell found (BadDate, BadPhase, SplitSatellite); for OtherDates the moon export's first
  // date and for SplitLine the number of the export's headings, which the box names as the ones
  // expected.
  std::string found;
  // The export concerned (OtherDates, Unreadable, SplitLine) is the file of the place.
  Place place = {};
};

// The thirteen exports of the year are not all there (CheckInputFiles, or gone before the year
// file replaces the old one): the driver shows "Nicht alle Dateien gefunden. …" with the exports
// missing and the folder.
struct ExportsMissing {};

struct ConversionFailure {
  std::string message;
  const void* address;  // in the conversion that raised it (see above)
  Place place = {};
  // The text that the real conversion refused (empty for a whole number): the driver tells the
  // user when it would be a number with the other decimal separator.
  std::string realText = {};
  // The line of the cell has more cells than the export's headings: a spreadsheet program may
  // have split its cells (at decimal commas), which the driver's advice asks about.
  bool lineSplit = false;
};

// The Windows error codes that the program itself gives a meaning (a text, advice, a mapping of
// an errno value); any other code of the system is reported by its number.
namespace windows_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidName = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;  // another program holds the file
inline constexpr int kFileExists = 80;
inline constexpr int kDiskFull = 112;  // or a quota or the file size limit reached
}  // namespace windows_code

// A failed file operation. `code` is the Windows error code of the failure (windows_code, or any
// other of the system's); the POSIX implementation maps each errno value onto one of those
// windows_code names.
struct FileFailure {
  int code;
  // Where the failure was raised, for the runtime error box: the return address into the
  // function that called RaiseFileFailure (the file operation of the platform, not its caller).
  const void* address;
  // The file it concerned, as its name was passed, and for a read the line reached. The platform
  // names none: the caller that knows the name gives it on the way out.
  Place place = {};
};

// Throws FileFailure{code} with the address of the code that calls it.
[[noreturn]] __attribute__((noinline)) inline void RaiseFileFailure(int code) {
  throw FileFailure{code, __builtin_return_address(0)};
}

// True when `place` names a file: by its name, or an export by its code.
inline bool NamesFile(const Place& place) {
  return !place.file.empty() || !place.exportCode.empty();
}

// The one way a failure is given its place: `place` (the failure's) becomes `where`, unless it
// names a file already. A stage that catches a failure to name its place calls this and throws
// the failure on, so that the place of the stage nearest to the failure is the one shown.
inline void GivePlace(Place& place, Place where) {
  if (!NamesFile(place)) place = std::move(where);
}

// "'<text>' ist kein gültiger Fließkommawert", with the address of the code that calls it.
[[noreturn]] void RaiseNotReal(std::string_view text);
// "'<text>' ist kein gültiger Integerwert", with the address of the code that calls it.
[[noreturn]] void RaiseNotInteger(std::string_view text);

// The message of a failed file operation: "Datei nicht gefunden" for code 2, ...,
// "I/O-Fehler <code>" for a code without a text of its own.
std::string FileFailureMessage(int code);

// The third line of the runtime error box: "Datei <file>[, Zeile <line>[, Spalte <field>[
// (<heading>)]]]"; empty when the place names no file.
std::string PlaceText(const Place& place);

// The lines of the runtime error box: "Exception <class> im Modul <module> bei <address>.", the
// message, with a period appended when it is not empty and does not end with one, and, when
// `placeText` is not empty, the place on a third line.
std::string RuntimeErrorText(std::string_view className, std::string_view module,
                             const void* address, std::string_view message,
                             std::string_view placeText = {});

}  // namespace jahrtab
