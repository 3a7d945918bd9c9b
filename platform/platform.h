// The seam between the converter and the operating system.
//
// Given: the system the program runs on.
// Returns: its steps: message boxes, files, the command line, the decimal separator of the user's
// regional settings and the memory of the tables.
// Fails: a file operation throws FileFailure with the Windows error code of the failure, naming no
// file (the caller gives the place); TableMemory throws std::bad_alloc; the queries of names,
// folders and settings and the boxes throw nothing.
//
// Everything the converter takes from the system goes through `Platform`; there is one
// implementation for Windows (platform/win32) and one for POSIX systems (platform/posix), and tests
// may put their own in.
//
// The seam offers the system's steps, never a rule made of them. Whether a file read is still the
// file read, and that the exports go all or none, is decided once above it (app/removal) from
// the steps of a file held open (HeldFile: its identity, its bytes read again, a mark for its
// removal, the close that removes it), so that Windows, POSIX and the memory platform of the
// tests run the one policy: an implementation says only what the system can do and how it fails.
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

#include "vocabulary/failures.h"  // FileFailure, the failure of every file operation

namespace jahrtab {

// What identifies a file as the system describes it: the file itself (device and inode; Windows:
// volume serial number and file index), its size, its modification time in full precision and
// its change time (Windows: the change time where the file system keeps one, else 0). It is the
// cheap first test of a file read: another identity is another file or other content. The same
// identity does not tell that the content is the same (a rewrite that puts the time back, a file
// system that keeps no change time of its own, as FAT): that the bytes, read again, tell.
struct FileIdentity {
  std::uint64_t volume = 0, index = 0, size = 0;
  std::int64_t modifiedSeconds = 0, changedSeconds = 0;
  long modifiedNanoseconds = 0, changedNanoseconds = 0;
};

// True when `a` and `b` identify the same file, unchanged as far as the system tells.
inline bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index && a.size == b.size &&
         a.modifiedSeconds == b.modifiedSeconds && a.modifiedNanoseconds == b.modifiedNanoseconds &&
         a.changedSeconds == b.changedSeconds && a.changedNanoseconds == b.changedNanoseconds;
}

// A 64-bit hash of a stream of bytes and their number, the same however the stream is cut into
// pieces: the bytes are taken 32 at a time, each of the four words of such a block mixed by a
// multiplication into a lane of its own (four chains that do not wait for each other, which the
// processor works at once); at the end the lanes and the count are mixed into one. For telling a
// rewritten file from the one read, not against an adversary.
class ContentHash {
 public:
  void Add(const char* bytes, std::size_t size) {
    count_ += size;
    if (pending_ != 0) {  // the block begun before, filled up first
      const std::size_t room = kBlock - pending_;
      const std::size_t take = size < room ? size : room;
      std::memcpy(block_ + pending_, bytes, take);
      pending_ += take;
      if (pending_ < kBlock) return;
      TakeBlocks(block_, 1);
      pending_ = 0;
      bytes += take;
      size -= take;
    }
    const std::size_t blocks = size / kBlock;
    TakeBlocks(bytes, blocks);
    bytes += blocks * kBlock;
    size -= blocks * kBlock;
    std::memcpy(block_, bytes, size);
    pending_ = size;
  }
  std::uint64_t Bytes() const { return count_; }
  std::uint64_t Value() const {
    ContentHash last = *this;
    if (pending_ != 0) {  // the last block, filled up with zeros (the count tells them apart)
      std::memset(last.block_ + pending_, 0, kBlock - pending_);
      last.TakeBlocks(last.block_, 1);
    }
    std::uint64_t value = last.lanes_[0];
    for (std::size_t lane = 1; lane < kLanes; ++lane) value = Mixed(value, last.lanes_[lane]);
    return Mixed(value, count_);
  }

 private:
  static constexpr std::size_t kLanes = 4, kWord = 8, kBlock = kLanes * kWord;
  static std::uint64_t Mixed(std::uint64_t state, std::uint64_t word) {
    state = (state ^ word) * 0x9E3779B97F4A7C15u;
    return state ^ (state >> 32);
  }
  static std::uint64_t Word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  // The lanes in locals while the blocks are taken: the compiler keeps them in registers.
  void TakeBlocks(const char* bytes, std::size_t blocks) {
    std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (; blocks > 0; --blocks, bytes += kBlock) {
      a = Mixed(a, Word(bytes));
      b = Mixed(b, Word(bytes + kWord));
      c = Mixed(c, Word(bytes + 2 * kWord));
      d = Mixed(d, Word(bytes + 3 * kWord));
    }
    lanes_[0] = a;
    lanes_[1] = b;
    lanes_[2] = c;
    lanes_[3] = d;
  }

  std::uint64_t lanes_[kLanes] = {0x243F6A8885A308D3u, 0x13198A2E03707344u, 0xA4093822299F31D0u,
                                  0x082EFA98EC4E6C89u};
  std::uint64_t count_ = 0;
  char block_[kBlock] = {};
  std::size_t pending_ = 0;
};

// A file as it was read: its name, its identity when it was opened and the hash of the bytes read
// from it (from its first byte on, however many were read).
struct FileRead {
  std::string name;
  FileIdentity identity;
  ContentHash content;
};

// The read loop of every HeldFile::Reread: the hash of the first `bytes` bytes of a file, read
// again through `buffer` (`capacity` bytes) by `read`, which places up to the number of bytes it
// is given into the buffer and returns how many it placed (0 only at the end of the file) or
// throws FileFailure. Of a file shorter than `bytes` the hash of all its bytes (its Bytes() tell).
template <typename Read>
ContentHash RereadHash(std::uint64_t bytes, char* buffer, std::size_t capacity, const Read& read) {
  ContentHash again;
  while (again.Bytes() < bytes) {
    const std::uint64_t left = bytes - again.Bytes();
    const std::size_t got =
        read(buffer, left < capacity ? static_cast<std::size_t>(left) : capacity);
    if (got == 0) break;  // shorter than `bytes`
    again.Add(buffer, got);
  }
  return again;
}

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
};

// What stands under the name of a file that was read, held open to be compared with that file
// (Platform::OpenToCompare) or to be removed (Platform::OpenForRemoval). Destroyed without Close
// it is closed and removes nothing: a mark is taken back first. What counts as changed and when
// files are removed is decided above the seam (app/removal): these are the system's steps.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  // False when what stands under the name is no regular file (a folder, a FIFO, a device, a
  // socket, a link that leads nowhere; on Windows, for a removal, a link): then Identity and
  // Reread tell nothing of it.
  virtual bool IsFile() const = 0;
  // What identified the file when it was opened.
  virtual FileIdentity Identity() const = 0;
  // Reads the file again from its first byte, `bytes` bytes of it (all it has where it is
  // shorter), through the platform's one buffer for rereads, and returns their hash
  // (RereadHash). Called at most once, before any other read of it. Throws FileFailure when a
  // read fails.
  virtual ContentHash Reread(std::uint64_t bytes) = 0;
  // Marks a file opened for its removal to be removed at Close. Throws FileFailure when it cannot
  // be removed, as far as the system tells beforehand: Windows sets its delete disposition, which
  // the system refuses for a read-only file; POSIX checks what would make its unlink fail (a
  // sticky working folder, as CheckRemovalFolder found it, that lets only the file's owner, the
  // folder's owner and root remove it; a mount point; the immutable or append-only attribute),
  // and a removal can still fail after that. A file opened to be compared fails with code 5.
  virtual void Mark() = 0;
  // Takes a mark back (Windows: clears the delete disposition; POSIX: nothing to undo). Never
  // throws: where the system refuses, nothing more can be done about it.
  virtual void Unmark() = 0;
  // Closes the file, and a marked one is removed with it: Windows removes it as the handle
  // closes, POSIX unlinks the name after the close (a name that is gone by then counts as
  // removed; a link is removed as the link). Throws FileFailure when the close or the removal
  // fails.
  virtual void Close() = 0;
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
  // Opens what stands under `name` to compare it with the file read under that name: following a
  // link, as the read did, and sharing everything, so that another program that has the file
  // open does not stop it (a FIFO or a device opens without blocking, and is no file). nullptr
  // when nothing stands under the name. Throws FileFailure when the open or the query of its
  // identity fails.
  virtual std::unique_ptr<HeldFile> OpenToCompare(const std::string& name) = 0;
  // Opens what stands under `name` for its removal. Windows opens the name itself (a link as the
  // link) with delete access and without sharing writing: from this open on no other program can
  // write into the file, and one that has it open for writing, or without sharing its deletion,
  // makes the open fail (code 32, the sharing violation). POSIX opens the file a link leads to,
  // to compare that, and removes the link. nullptr when nothing stands under the name. Throws
  // FileFailure when the open or the query of its identity fails.
  virtual std::unique_ptr<HeldFile> OpenForRemoval(const std::string& name) = 0;
  // Throws FileFailure when the working folder lets no file be removed from it, as far as the
  // system tells beforehand. POSIX: removing a name needs write and search access to the folder
  // and a folder without the immutable and append-only attributes; and it can take room (an
  // overlay file system writes a new entry into its upper layer for each file of a lower one):
  // where the file system counts its inodes, at least 16 free ones and 16 free blocks, else code
  // 112. It keeps the folder's status for the sticky test of HeldFile::Mark. Windows: nothing to
  // check (a file's delete disposition tells). Changes nothing.
  virtual void CheckRemovalFolder() = 0;
  // A text that no other run and no earlier call gives: the process id and a random part
  // ("4711-3f9a0c12d7e4"), for the names of temporary files.
  virtual std::string UniqueTag() = 0;
  // Creates the new regular file `name` for writing. It never opens a file that exists and never
  // follows a symbolic link: when anything exists under the name it returns nullptr and changes
  // nothing. The file has its final permission bits from its creation on, never wider: those of
  // the file `like` where one exists (POSIX: its read, write and execute bits, so a year file kept
  // private stays private while it is written too), else what the system gives a new file (the
  // umask). Until the file is renamed (RenameOver) or removed (RemoveFile), a signal that ends
  // the process removes it first.
  virtual std::unique_ptr<OutputFile> CreateNew(const std::string& name,
                                                const std::string& like) = 0;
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
  // Takes the lock of the working folder for this run: one run converts in a folder at a time.
  // Busy when another process holds it; Held once taken, until UnlockFolder or the end of the
  // process, however it ends (POSIX: a lock on the folder itself, which leaves nothing behind;
  // Windows: a mutex named by the folder's volume serial number and file index, released by the
  // system with the process); Refused when the file system has no such locks (then the run goes
  // on without).
  enum class FolderLock { Held, Busy, Refused };
  virtual FolderLock LockFolder() = 0;
  virtual void UnlockFolder() = 0;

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

  // From HoldSignals to ReleaseSignals, signals that would end the process (POSIX: every signal
  // whose default action ends it and that another process can send, SIGINT, SIGTERM, SIGHUP,
  // SIGQUIT, SIGUSR1, SIGALRM, ...) are held back; one that came meanwhile takes effect at
  // ReleaseSignals.
  // ReleaseSignals restores the signal mask the program was started with: a signal its caller
  // blocked stays blocked (and pending).
  virtual void HoldSignals() = 0;
  virtual void ReleaseSignals() = 0;
};

// The implementation for the system the program was built for, made on the first call from the
// arguments of main (the Windows implementation takes the command line from the system). The
// POSIX implementation also sets the signals up: every signal that would end the process removes
// the temporary file of CreateNew first and then ends the process as the signal would; SIGXFSZ
// and SIGPIPE are ignored (a write past the file size limit fails like a full disk; a message
// that cannot be shown never ends the run), and so they end nothing.
Platform& SystemPlatform(int argc, char** argv);

}  // namespace jahrtab
