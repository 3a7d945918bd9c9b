// How a run ends early. Three kinds of failure leave the normal course of the run:
// - Stop: a failed precondition; the driver shows a "FEHLER" box with the text and ends the run.
// - ConversionFailure: a cell or date piece that is no number; the runtime error box.
// - FileFailure (platform/platform.h): a failed file operation; the runtime error box.
// The address that the runtime error box shows is where the failure was raised: the return
// address into the function that called the raising helper (the conversion that refused a text,
// the platform's file operation that failed), not the reader or writer further up.
#pragma once

#include <string>
#include <string_view>

namespace jahrtab {

struct Stop {
  std::string text;
  // Where the end of `text` begins that came from the command line (the year text, or a file
  // name made of it) in the bytes the system passed; it is converted for display when shown.
  // npos: all of `text` is Windows-1252.
  std::size_t argumentFrom = std::string::npos;
};

struct ConversionFailure {
  std::string message;
  const void* address;  // in the conversion that raised it (see above)
};

// "'<text>' ist kein gültiger Fließkommawert", with the address of the code that calls it.
[[noreturn]] void RaiseNotReal(std::string_view text);
// "'<text>' ist kein gültiger Integerwert", with the address of the code that calls it.
[[noreturn]] void RaiseNotInteger(std::string_view text);

// The message of a failed file operation: "Datei nicht gefunden" for code 2, ...,
// "I/O-Fehler <code>" for a code without a text of its own.
std::string FileFailureMessage(int code);

// The two lines of the runtime error box: "Exception <class> im Modul <module> bei <address>."
// and the message, with a period appended when it is not empty and does not end with one.
std::string RuntimeErrorText(std::string_view className, std::string_view module,
                             const void* address, std::string_view message);

}  // namespace jahrtab
