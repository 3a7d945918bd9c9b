// A platform seam that holds its files in memory and records the boxes it is asked to show,
// with switches for the faults that real files make hard to produce.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace jahrtab::testing {

struct ShownBox {
  std::string text, title;
  BoxKind kind;
};

class MemoryPlatform : public Platform {
 public:
  std::vector<std::string> arguments;
  char separator = '.';
  std::map<std::string, std::string> files;
  std::vector<ShownBox> boxes;
  // Faults: a write that would take the output past `writeLimit` bytes fails with `writeError`;
  // removing a file named in `undeletable` fails with code 5; `readOnly` files fail
  // CheckWritable and CreateForWriting with code 5.
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  int writeError = 112;
  std::vector<std::string> undeletable, readOnly;
  // Names removed, in order.
  std::vector<std::string> removed;

  std::vector<std::string> Arguments() override { return arguments; }
  std::size_t FileNameStart(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
  }
  // Names keep resolving against `files` as they are.
  void ChangeFolder(const std::string&) override {}
  std::string ModuleName() override { return "jahrtab"; }
  char DecimalSeparator() override { return separator; }
  void ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override {
    boxes.push_back({text, title, kind});
  }
  bool FileExists(const std::string& name) override { return files.count(name) > 0; }
  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override;
  std::unique_ptr<OutputFile> CreateForWriting(const std::string& name) override;
  void CheckWritable(const std::string& name) override;
  void RemoveFile(const std::string& name) override;
  void RenameOver(const std::string& from, const std::string& to) override;
};

}  // namespace jahrtab::testing
