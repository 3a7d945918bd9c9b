// A platform seam that holds its files in memory and records the boxes it is asked to show and
// the steps of the file operations in order, with switches for the faults that real files make
// hard to produce.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace jahrtab::testing {

struct ShownBox {
  std::string text, title;
  BoxKind kind;
  SystemPart part;
};

// Hands out its bytes at most `piece` at a time (small pieces, so that line ends, marks and
// sequences that straddle two reads are exercised); a read fails with code 30 once `failsAfter`
// bytes have been read.
class MemoryInput : public InputFile {
 public:
  explicit MemoryInput(std::string bytes, std::size_t failsAfter = static_cast<std::size_t>(-1),
                       std::size_t piece = 7, const FileIdentity& identity = {})
      : bytes_(std::move(bytes)), failsAfter_(failsAfter), piece_(piece), identity_(identity) {}
  std::size_t Read(char* buffer, std::size_t capacity) override;
  void Close() override {}
  FileIdentity Identity() const override { return identity_; }

 private:
  std::string bytes_;
  std::size_t failsAfter_, piece_;
  std::size_t position_ = 0;
  FileIdentity identity_;
};

class MemoryPlatform : public Platform {
 public:
  std::vector<std::string> arguments;
  char separator = '.';
  // The working folder's path, and whether names match in any letter case (as on Windows; the
  // files held here are found by their exact names all the same).
  std::string folder = "/Astro/2000";
  bool anyCase = false;
  // A text holding this piece has no form in Windows-1252 (as a Windows system text may not);
  // empty: every text has one.
  std::string notInCodePage;
  std::map<std::string, std::string> files;
  // Folders a path may name (IsFolder); the working folder stays `folder` when one is entered.
  std::vector<std::string> directories;
  // The local modification time of every file (ModifiedAt); all zero unless given.
  LocalTime fileTime;
  // What IsPath says beyond a slash, InOpenedArchive of every path, and the setting of the
  // decimal separator.
  bool inArchive = false;
  NumericSetting separatorSetting{"LC_NUMERIC", "C"};  // as where nothing is set
  std::vector<ShownBox> boxes;
  // Faults: a write that would take the output past `writeLimit` bytes fails with `writeError`;
  // a file named in `undeletable` fails its mark for removal (and RemoveFile) with code 5, as a
  // read-only file on Windows does; one in `failsWhenRemoved` is marked and fails its removal at
  // the close with code 5 (what the check of a POSIX system cannot foresee); `readOnly` files
  // fail CheckWritable with code 5. A `removalFolderFails` code other than 0 fails
  // CheckRemovalFolder with that code.
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  int writeError = 112;
  std::vector<std::string> undeletable, failsWhenRemoved, readOnly;
  int removalFolderFails = 0;
  // A file named here fails its read with code 30 once this many of its bytes have been read.
  std::map<std::string, std::size_t> readFailsAfter;
  // What the identity of a file (IdentityOf) is made of besides its size: its index, 0 unless a
  // test gives a file that replaces another a new one, and its modification time in seconds, 0
  // unless given. Its content is compared too, every time (a rewrite that keeps the identity).
  // A name in `folders` stands for a folder (no regular file) where the file was. A name in
  // `checkFails` fails its open for removal (OpenForRemoval) with that code.
  std::map<std::string, std::uint64_t> fileIndex;
  std::map<std::string, std::int64_t> modified;
  std::vector<std::string> folders;
  std::map<std::string, int> checkFails;
  // What LockFolder answers (Busy: another run holds the folder).
  FolderLock folderLock = FolderLock::Held;
  // Of each file created by CreateNew, the file whose permission bits it was to take.
  std::map<std::string, std::string> createdLike;
  // Called with each step as it is recorded (before the step takes effect): a test can change the
  // files there, as another program would.
  std::function<void(const std::string& step)> onStep;

  // Names removed, in order.
  std::vector<std::string> removed;
  // The steps, in order: "lock folder", "create NAME", "sync NAME", "close NAME" (of a file
  // created), "compare NAME" (opened to be compared), "open NAME" (opened for its removal),
  // "reread NAME" (its content read again), "hold signals", "rename FROM -> TO (write-through)",
  // "sync folder", "check folder" (CheckRemovalFolder), "mark NAME" (for its removal), "unmark
  // NAME", "remove NAME" (a marked file closed, and so removed; RemoveFile), "release signals",
  // "unlock folder".
  std::vector<std::string> steps;
  // Tags handed out by UniqueTag: "1", "2", ...
  int tags = 0;

  std::vector<std::string> Arguments() override { return arguments; }
  std::size_t FileNameStart(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
  }
  bool IsFolder(const std::string& path) override {
    for (const std::string& directory : directories) {
      if (directory == path) return true;
    }
    return false;
  }
  bool InOpenedArchive(const std::string&) override { return inArchive; }
  // Names keep resolving against `files` as they are.
  void ChangeFolder(const std::string&) override {}
  std::string ModuleName() override { return "jahrtab"; }
  char DecimalSeparator() override { return separator; }
  NumericSetting DecimalSeparatorSetting() override { return separatorSetting; }
  bool FitsCodePage(const std::string& text) override {
    return notInCodePage.empty() || text.find(notInCodePage) == std::string::npos;
  }
  bool NamesIgnoreCase() override { return anyCase; }
  std::string WorkingFolder() override { return folder; }
  std::vector<std::string> FolderEntries() override;
  void ShowMessage(const std::string& text, const std::string& title, BoxKind kind,
                   const SystemPart& part) override {
    boxes.push_back({text, title, kind, part});
  }
  bool FileExists(const std::string& name) override { return files.count(name) > 0; }
  bool ModifiedAt(const std::string& name, LocalTime& time) override {
    time = fileTime;
    return files.count(name) > 0;
  }
  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override;
  std::unique_ptr<HeldFile> OpenToCompare(const std::string& name) override;
  std::unique_ptr<HeldFile> OpenForRemoval(const std::string& name) override;
  void CheckRemovalFolder() override;
  std::string UniqueTag() override { return std::to_string(++tags); }
  std::unique_ptr<OutputFile> CreateNew(const std::string& name, const std::string& like) override;
  void CheckWritable(const std::string& name) override;
  void RemoveFile(const std::string& name) override;
  void RenameOver(const std::string& from, const std::string& to) override;
  void SyncFolder() override { Step("sync folder"); }
  FolderLock LockFolder() override {
    Step("lock folder");
    return folderLock;
  }
  void UnlockFolder() override { Step("unlock folder"); }
  void HoldSignals() override { Step("hold signals"); }
  void ReleaseSignals() override { Step("release signals"); }

  void Step(const std::string& step);
  // The identity of the file `name` as it stands now.
  FileIdentity IdentityOf(const std::string& name) const;
  // What stands under `name` now, held open for its comparison or its removal; nullptr for
  // nothing.
  std::unique_ptr<HeldFile> Held(const std::string& name, bool forRemoval);
  // The steps that start with `prefix`.
  std::vector<std::string> StepsStartingWith(const std::string& prefix) const;
};

}  // namespace jahrtab::testing
