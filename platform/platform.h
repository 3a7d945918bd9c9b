// The seam between the converter and the operating system: message boxes, files, the command
// line and the decimal separator of the user's regional settings. Everything the converter
// takes from the system goes through `Platform`; there is one implementation for Windows
// (platform/win32) and one for POSIX systems (platform/posix), and tests may put their own in.
//
// All texts that cross this seam are bytes in Windows-1252, the code page of the exports and of
// the year file: the program's own German texts as well as cells copied from an export. An
// implementation converts them only where it shows them to a person.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace jahrtab {

// A failed file operation. `code` is the Windows error code of the failure (2 file not found,
// 3 invalid name, 4 too many open files, 5 access denied, 112 disk full, ...); the POSIX
// implementation maps errno values onto these codes.
struct FileFailure {
  int code;
  const void* address;  // where the failure was raised, for the runtime error box
};

// Throws FileFailure{code} with the caller's address.
[[noreturn]] __attribute__((noinline)) inline void RaiseFileFailure(int code) {
  throw FileFailure{code, __builtin_return_address(0)};
}

enum class BoxKind {
  Error,         // title "FEHLER" boxes: stop icon
  Information,   // the end message: information icon
  RuntimeError,  // "Anwendungsfehler": stop icon, task-modal
  Notice,        // a text the user asked for (--help, --version): information icon; on a
                 // terminal the bare text on standard output
};

// A file open for reading: hands out its bytes in order. Read returns the number of bytes placed
// into `buffer` (0 only at the end of the file) and throws FileFailure when the system reports
// an error.
class InputFile {
 public:
  virtual ~InputFile() = default;
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
  virtual void Close() = 0;
};

// A file open for writing, written from front to back. Write writes all `size` bytes or throws
// FileFailure; Close flushes and closes and throws FileFailure when that fails.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  virtual void Close() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The command-line arguments after the program name, as typed.
  virtual std::vector<std::string> Arguments() = 0;
  // Where the file name in `path` begins: behind its last folder separator ('/' on POSIX
  // systems, '\' or '/' on Windows); 0 for a bare name.
  virtual std::size_t FileNameStart(const std::string& path) = 0;
  // Makes `folder` (as written, links not resolved) the working folder, against which every
  // later relative name resolves. Throws FileFailure when the system refuses.
  virtual void ChangeFolder(const std::string& folder) = 0;
  // A text that came from the system as it was passed (an argument, or a name made of one) in
  // Windows-1252 for a message. The Windows implementation hands out its arguments in
  // Windows-1252 already; POSIX systems pass UTF-8, which is converted.
  virtual std::string DisplayText(const std::string& systemText) { return systemText; }
  // The file name of the running program, for the runtime error box.
  virtual std::string ModuleName() = 0;
  // The decimal separator of the user's regional settings, read once at start ('.' when the
  // settings give none).
  virtual char DecimalSeparator() = 0;

  // Shows a message box without owner window and waits until the user closes it (where the
  // system has boxes that wait).
  virtual void ShowMessage(const std::string& text, const std::string& title, BoxKind kind) = 0;

  // True when `name` names an existing regular file (a folder is no file).
  virtual bool FileExists(const std::string& name) = 0;
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& name) = 0;
  // Creates the file, or truncates an existing one.
  virtual std::unique_ptr<OutputFile> CreateForWriting(const std::string& name) = 0;
  // Throws FileFailure when an existing file `name` could not be opened for writing (a
  // write-protected year file); does nothing when the file does not exist. Changes nothing.
  virtual void CheckWritable(const std::string& name) = 0;
  virtual void RemoveFile(const std::string& name) = 0;
  // (Names avoid the Win32 header macros DeleteFile, MoveFile and ReplaceFile.)
  // Renames `from` to `to`, replacing a file `to` that exists.
  virtual void RenameOver(const std::string& from, const std::string& to) = 0;
};

// The implementation for the system the program was built for, made on the first call from the
// arguments of main (the Windows implementation takes the command line from the system).
Platform& SystemPlatform(int argc, char** argv);

}  // namespace jahrtab
