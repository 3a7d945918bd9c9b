// A platform seam that holds its files in memory and records the boxes it is asked to show and
// the steps of the file operations in order, with switches for the faults that real files make
// hard to produce.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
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
  NumericSetting separatorSetting;
  std::vector<ShownBox> boxes;
  // Faults: a write that would take the output past `writeLimit` bytes fails with `writeError`;
  // a file named in `undeletable` fails the check of RemoveAll (and RemoveFile) with code 5; one
  // in `failsWhenRemoved` passes the check and fails its removal with code 5 (what the check of a
  // POSIX system cannot foresee); `readOnly` files fail CheckWritable with code 5.
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  int writeError = 112;
  std::vector<std::string> undeletable, failsWhenRemoved, readOnly;
  // A file named here fails its read with code 30 once this many of its bytes have been read.
  std::map<std::string, std::size_t> readFailsAfter;
  // What the identity of a file (IdentityOf) is made of besides its size: its index, 0 unless a
  // test gives a file that replaces another a new one, and its modification time in seconds, 0
  // unless given, against the clock `now`: a file modified less than 2 seconds before `now` is
  // recent, and its content is compared too. A name in `folders` stands for a folder (no
  // regular file) where the file was. A file named in `checkFails` fails the check of RemoveAll
  // (its open or query) with that code.
  std::map<std::string, std::uint64_t> fileIndex;
  std::map<std::string, std::int64_t> modified;
  std::int64_t now = 1000000;
  std::vector<std::string> folders;
  std::map<std::string, int> checkFails;
  // Called with each step as it is recorded (before the step takes effect): a test can change the
  // files there, as another program would.
  std::function<void(const std::string& step)> onStep;

  // Names removed, in order.
  std::vector<std::string> removed;
  // The steps, in order: "create NAME", "sync NAME", "close NAME", "compare NAME" (of Compare
  // and of RemoveAll, each comparison of a file with the file read), "reread NAME" (its content
  // compared), "hold signals", "rename FROM -> TO (write-through)", "sync folder", "check NAME"
  // (the check of RemoveAll before anything is removed), "remove NAME", "release signals".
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
  FileState Compare(const FileRead& file) override;
  std::string UniqueTag() override { return std::to_string(++tags); }
  std::unique_ptr<OutputFile> CreateNew(const std::string& name) override;
  void CheckWritable(const std::string& name) override;
  void RemoveFile(const std::string& name) override;
  void RenameOver(const std::string& from, const std::string& to) override;
  void SyncFolder() override { Step("sync folder"); }
  void RemoveAll(const std::vector<FileRead>& files) override;
  void HoldSignals() override { Step("hold signals"); }
  void ReleaseSignals() override { Step("release signals"); }

  void Step(const std::string& step);
  // The identity of the file `name` as it stands now.
  FileIdentity IdentityOf(const std::string& name) const;
  // What stands under the name of `file` now, compared with it (no step recorded but a reread).
  FileState StateOf(const FileRead& file);
  // The steps that start with `prefix`.
  std::vector<std::string> StepsStartingWith(const std::string& prefix) const;
};

}  // namespace jahrtab::testing
