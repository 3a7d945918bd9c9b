// The seam between the converter and the operating system: message boxes, files, the command
// line, the decimal separator of the user's regional settings and the memory of the tables.
// Everything the converter takes from the system goes through `Platform`; there is one
// implementation for Windows (platform/win32) and one for POSIX systems (platform/posix), and tests
// may put their own in.
//
// All texts that cross this seam are bytes in Windows-1252, the code page of the exports and of
// the year file: the program's own German texts as well as cells copied from an export. An
// implementation converts them only where it shows them to a person. The one exception are the
// texts the system passes (the arguments, file names made of them, the working folder's path):
// they cross in the system's own form ("system texts": POSIX the bytes as passed, Windows the
// UTF-8 form of its UTF-16 text, which loses nothing), and go back in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace jahrtab {

// A failed file operation. `code` is the Windows error code of the failure (2 file not found,
// 3 invalid name, 4 too many open files, 5 access denied, 29 write fault, 30 read fault,
// 31 general failure, 112 disk full, ...); the POSIX implementation maps each errno value onto
// one of these codes.
struct FileFailure {
  int code;
  // Where the failure was raised, for the runtime error box: the return address into the
  // function that called RaiseFileFailure (the file operation of the platform, not its caller).
  const void* address;
  // The file it concerned, as its name was passed, and for a read the line reached (0: none).
  // The caller that knows the name fills it in on the way out; only RemoveAll, where just the
  // platform knows which of the files failed, names it itself.
  std::string file = {};
  int line = 0;
};

// Throws FileFailure{code} with the address of the code that calls it.
[[noreturn]] __attribute__((noinline)) inline void RaiseFileFailure(int code) {
  throw FileFailure{code, __builtin_return_address(0)};
}
// The same, naming the file it concerned.
[[noreturn]] __attribute__((noinline)) inline void RaiseFileFailure(int code,
                                                                    const std::string& file) {
  throw FileFailure{code, __builtin_return_address(0), file};
}

// Thrown when a file that was read is found changed before anything that relies on its content is
// done: another file, other content or no regular file any more under its name.
struct FileChanged {
  std::string file;
};

// What identifies the content of a file, as the system describes the file: the file itself
// (device and inode; Windows: volume serial number and file index), its size, its modification
// time in full precision and, on POSIX systems, its change time (0 on Windows). Content written
// anew has another identity, except where it was rewritten within the resolution of the file
// times: `recent` says that the file's time was less than 2 seconds before the moment the file
// was opened for reading (FAT keeps times in 2-second steps), and the content of such a file is
// compared as well.
struct FileIdentity {
  std::uint64_t volume = 0, index = 0, size = 0;
  std::int64_t modifiedSeconds = 0, changedSeconds = 0;
  long modifiedNanoseconds = 0, changedNanoseconds = 0;
  bool recent = false;
};

// True when `a` and `b` identify the same content (`recent` is no part of it).
inline bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index && a.size == b.size &&
         a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds &&
         a.changedSeconds == b.changedSeconds && a.changedNanoseconds == b.changedNanoseconds;
}

// A 64-bit hash of a stream of bytes and their number, the same however the stream is cut into
// pieces: the bytes are taken eight at a time, each word mixed into the state by a
// multiplication. For telling a rewritten file from the one read, not against an adversary.
class ContentHash {
 public:
  void Add(const char* bytes, std::size_t size) {
    count_ += size;
    if (pending_ != 0) {  // the word begun before, filled up first
      const std::size_t room = sizeof word_ - pending_;
      const std::size_t take = size < room ? size : room;
      std::memcpy(word_ + pending_, bytes, take);
      pending_ += take;
      if (pending_ < sizeof word_) return;
      TakeWord(word_);
      pending_ = 0;
      bytes += take;
      size -= take;
    }
    for (; size >= sizeof word_; bytes += sizeof word_, size -= sizeof word_) TakeWord(bytes);
    std::memcpy(word_, bytes, size);
    pending_ = size;
  }
  std::uint64_t Bytes() const { return count_; }
  std::uint64_t Value() const {
    char last[sizeof word_] = {};
    std::memcpy(last, word_, pending_);
    std::uint64_t tail;
    std::memcpy(&tail, last, sizeof tail);
    return Mixed(Mixed(state_, tail), count_);
  }

 private:
  static std::uint64_t Mixed(std::uint64_t state, std::uint64_t word) {
    state = (state ^ word) * 0x9E3779B97F4A7C15u;
    return state ^ (state >> 32);
  }
  void TakeWord(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    state_ = Mixed(state_, word);
  }

  std::uint64_t state_ = 0x243F6A8885A308D3u, count_ = 0;
  char word_[8] = {};
  std::size_t pending_ = 0;
};

// A file as it was read: its name, its identity when it was opened and, where that identity is
// recent, the hash of the bytes read from it (from its first byte on, however many were read).
struct FileRead {
  std::string name;
  FileIdentity identity;
  ContentHash content;
};

// What stands under the name of a file that was read, compared with the file as it was read.
enum class FileState { Unchanged, Changed, Gone };

// A part of a message's text that is a system text (an argument, a path) instead of
// Windows-1252: `size` bytes from `from`. An argument is shown as the user typed it where the
// system's boxes can show every character (Windows), on a terminal in Windows-1252 as the rest of
// the message; a path is shown as the system gave it (on a terminal its bytes as they are, with
// control characters replaced).
struct SystemPart {
  enum class Kind { None, Argument, Path };
  Kind kind = Kind::None;
  std::size_t from = 0;
  std::size_t size = 0;
};

// A moment of the local time, as a person reads it off the clock.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// Where the decimal separator of the user's settings comes from on a system that sets it by
// variables (POSIX): the variable that decides the locale of the numbers for the program (LC_ALL,
// LC_NUMERIC or LANG) and the locale it names ("de_DE.UTF-8"; "C" when none is set). Empty where
// the system keeps it elsewhere (Windows: the setting "Region").
struct NumericSetting {
  std::string variable, locale;
};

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
  // What identified the file's content when it was opened (Platform::OpenForReading).
  virtual FileIdentity Identity() const { return {}; }
};

// A file open for writing, written from front to back. Write writes all `size` bytes or throws
// FileFailure; Sync returns once everything written is on the disk itself (not only in the
// system's caches); Close closes. Each throws FileFailure when the system reports an error.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(const char* data, std::size_t size) = 0;
  virtual void Sync() = 0;
  virtual void Close() = 0;
  // Gives the file the permission bits of the file `name` when one exists (POSIX: its read,
  // write and execute bits; on Windows there is nothing to take).
  virtual void TakePermissionsOf(const std::string& /*name*/) {}
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The command-line arguments after the program name, as typed (system texts).
  virtual std::vector<std::string> Arguments() = 0;
  // Where the file name in `path` begins: behind its last folder separator ('/' on POSIX
  // systems, '\' or '/' on Windows); 0 for a bare name.
  virtual std::size_t FileNameStart(const std::string& path) = 0;
  // True when `text` is a path rather than a bare name: it has a folder separator or (Windows) a
  // drive ("C:\Astro", "C:2026").
  virtual bool IsPath(const std::string& text) { return FileNameStart(text) > 0; }
  // True when `path` names an existing folder (following links).
  virtual bool IsFolder(const std::string& path) = 0;
  // True when `path` lies in the copy that the system's file manager makes in the temporary
  // folder of a file dragged out of an archive opened in it (Windows Explorer and a zip: the
  // user has not unpacked it).
  virtual bool InOpenedArchive(const std::string& /*path*/) { return false; }
  // Makes `folder` (as written, links not resolved) the working folder, against which every
  // later relative name resolves. Throws FileFailure when the system refuses.
  virtual void ChangeFolder(const std::string& folder) = 0;
  // A system text (an argument, or a name made of one) in Windows-1252 for a message: UTF-8 is
  // converted, a character the code page lacks becomes '?'.
  virtual std::string DisplayText(const std::string& systemText) { return systemText; }
  // True when every character of the system text has a form in Windows-1252, as a year text
  // must on Windows, where the year file and the exports are named in that code page. POSIX
  // systems name files by bytes: always true there.
  virtual bool FitsCodePage(const std::string& /*systemText*/) { return true; }
  // True where the system's file names match in any letter case (Windows).
  virtual bool NamesIgnoreCase() { return false; }
  // The full path of the working folder as the system gives it (a system text); empty when the
  // system gives none.
  virtual std::string WorkingFolder() = 0;
  // The names of the entries of the working folder (system texts), in no particular order;
  // empty when it cannot be listed.
  virtual std::vector<std::string> FolderEntries() = 0;
  // The file name of the running program, for the runtime error box.
  virtual std::string ModuleName() = 0;
  // The decimal separator of the user's regional settings, read once at start ('.' when the
  // settings give none).
  virtual char DecimalSeparator() = 0;
  // Where that separator was set (for the advice of a number with the other separator).
  virtual NumericSetting DecimalSeparatorSetting() { return {}; }

  // Shows a message box without owner window and waits until the user closes it (where the
  // system has boxes that wait). `part` marks a system text in `text`.
  virtual void ShowMessage(const std::string& text, const std::string& title, BoxKind kind,
                           const SystemPart& part) = 0;

  // True when `name` names an existing regular file (a folder is no file).
  virtual bool FileExists(const std::string& name) = 0;
  // The local time at which the file `name` was last modified; false when it cannot be told.
  virtual bool ModifiedAt(const std::string& name, LocalTime& time) = 0;
  // Opens an existing regular file for reading. Never blocks: anything else under the name (a
  // FIFO, a device, a folder) fails with code 5. The file's Identity is taken from the file
  // opened.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& name) = 0;
  // Compares what stands under the name of `file` now with the file as it was read: its
  // identity and, where that is recent, its first file.content.Bytes() bytes, read again, with
  // the hash taken while reading. Gone: nothing stands under the name; Changed: another file,
  // other content, or no regular file. Throws FileFailure when it cannot tell.
  virtual FileState Compare(const FileRead& file) = 0;
  // A text that no other run and no earlier call gives: the process id and a random part
  // ("4711-3f9a0c12d7e4"), for the names of temporary files.
  virtual std::string UniqueTag() = 0;
  // Creates the new regular file `name` for writing. It never opens a file that exists and never
  // follows a symbolic link: when anything exists under the name it returns nullptr and changes
  // nothing. Until the file is renamed (RenameOver) or removed (RemoveFile), a signal that ends
  // the process removes it first.
  virtual std::unique_ptr<OutputFile> CreateNew(const std::string& name) = 0;
  // Throws FileFailure when an existing file `name` could not be opened for writing (a
  // write-protected year file), and with code 5 when the name is no regular file (a folder, a
  // FIFO, a device) or when the working folder lets no file be renamed or removed in it (POSIX:
  // the folder's immutable or append-only attribute); never blocks; does nothing more when
  // nothing exists under the name. Changes nothing.
  virtual void CheckWritable(const std::string& name) = 0;
  // Removes the file; one that is gone already counts as removed.
  // (Names avoid the Win32 header macros DeleteFile, MoveFile and ReplaceFile.)
  virtual void RemoveFile(const std::string& name) = 0;
  // Renames `from` to `to`, replacing a file `to` that exists, in one step: `to` is always either
  // the old file or the new one. On Windows the rename is written through to the disk before it
  // returns.
  virtual void RenameOver(const std::string& from, const std::string& to) = 0;
  // Makes the renames in the working folder durable: POSIX syncs the folder itself (Windows
  // renames write through already).
  virtual void SyncFolder() = 0;
  // Removes all the files that were read, or none. First compares each with the file as it was
  // read (as Compare does) and throws FileChanged naming the first one that changed; then makes
  // sure that each can be removed, then removes them in the order given; a file that is gone
  // already counts as removed. When one cannot be removed, or the check cannot tell (a failed
  // open or query of a file), throws FileFailure with nothing removed; the failure names the
  // file (the first one when the folder allows no removal at all). (Windows decides this
  // atomically; POSIX checks first what would make a removal fail, the room for it included, so
  // a removal can still fail after the check, which then leaves the files after it.)
  virtual void RemoveAll(const std::vector<FileRead>& files) = 0;

  // Memory for the tables of one conversion: `size` bytes, all zero, freed with
  // ReleaseTableMemory. Throws std::bad_alloc when there is none. The POSIX implementation maps
  // the pages in place at once, which costs far less than the first touch of each page; the plain
  // path here is the C library's.
  virtual void* TableMemory(std::size_t size) {
    void* const memory = std::calloc(1, size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
  }
  virtual void ReleaseTableMemory(void* memory, std::size_t /*size*/) { std::free(memory); }

  // From HoldSignals to ReleaseSignals, signals that would end the process (POSIX: SIGINT,
  // SIGTERM, SIGHUP) are held back; one that came meanwhile takes effect at ReleaseSignals.
  // ReleaseSignals restores the signal mask the program was started with: a signal its caller
  // blocked stays blocked (and pending).
  virtual void HoldSignals() = 0;
  virtual void ReleaseSignals() = 0;
};

// The implementation for the system the program was built for, made on the first call from the
// arguments of main (the Windows implementation takes the command line from the system). The
// POSIX implementation also sets the signals up: SIGINT, SIGTERM and SIGHUP remove the temporary
// file of CreateNew and then end the process as the signal would; SIGXFSZ and SIGPIPE are ignored
// (a write past the file size limit fails like a full disk; a message that cannot be shown
// never ends the run).
Platform& SystemPlatform(int argc, char** argv);

}  // namespace jahrtab
