// A platform seam that holds its files in memory and records the boxes it is asked to show and
// the steps of the file operations in order, with switches for the faults that real files make
// hard to produce.
#pragma once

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
                       std::size_t piece = 7)
      : bytes_(std::move(bytes)), failsAfter_(failsAfter), piece_(piece) {}
  std::size_t Read(char* buffer, std::size_t capacity) override;
  void Close() override {}

 private:
  std::string bytes_;
  std::size_t failsAfter_, piece_;
  std::size_t position_ = 0;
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
  // Called with each step as it is recorded (before the step takes effect): a test can change the
  // files there, as another program would.
  std::function<void(const std::string& step)> onStep;

  // Names removed, in order.
  std::vector<std::string> removed;
  // The steps, in order: "create NAME", "sync NAME", "close NAME", "hold signals",
  // "rename FROM -> TO (write-through)", "sync folder", "check NAME" (the check of RemoveAll
  // before anything is removed), "remove NAME", "release signals".
  std::vector<std::string> steps;
  // Tags handed out by UniqueTag: "1", "2", ...
  int tags = 0;

  std::vector<std::string> Arguments() override { return arguments; }
  std::size_t FileNameStart(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
  }
  // Names keep resolving against `files` as they are.
  void ChangeFolder(const std::string&) override {}
  std::string ModuleName() override { return "jahrtab"; }
  char DecimalSeparator() override { return separator; }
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
  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override;
  std::string UniqueTag() override { return std::to_string(++tags); }
  std::unique_ptr<OutputFile> CreateNew(const std::string& name) override;
  void CheckWritable(const std::string& name) override;
  void RemoveFile(const std::string& name) override;
  void RenameOver(const std::string& from, const std::string& to) override;
  void SyncFolder() override { Step("sync folder"); }
  void RemoveAll(const std::vector<std::string>& names) override;
  void HoldSignals() override { Step("hold signals"); }
  void ReleaseSignals() override { Step("release signals"); }

  void Step(const std::string& step);
  // The steps that start with `prefix`.
  std::vector<std::string> StepsStartingWith(const std::string& prefix) const;
};

}  // namespace jahrtab::testing
