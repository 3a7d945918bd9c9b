// Reading an export line by line. A line ends at a carriage return (a line feed right after it
// belongs to the line end) or at a line feed; a character of code 26 ends the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace jahrtab {

// The longest line an export may have, without its line end (real exports have a few hundred
// bytes a line); a longer one ends the run with "Zeile zu lang in <name>". So memory stays bounded
// whatever an export holds.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

class ExportFile {
 public:
  // Opens the export `name` for reading; a failed open throws FileFailure.
  ExportFile(Platform& platform, std::string name);
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  const std::string& Name() const { return name_; }
  // True once the end of the file, or a character of code 26, has been reached.
  bool AtEnd();
  // Reads the next line (without its line end) into the current input line; at the end of the
  // file the line is empty. A line longer than kMaxLineLength stops the run.
  void ReadLine();
  // The current input line: the line read last. Valid until the next read.
  std::string_view Line() const { return current_; }
  // Reads the next line that is not blank (not empty and not only characters of code 32 or
  // less). Returns false when the file ends first.
  bool NextDataLine();
  void Close();

 private:
  // The next byte without taking it, or -1 at the end of the data.
  int Peek();
  void Refill();

  std::string name_;
  std::unique_ptr<InputFile> file_;
  std::string_view current_;  // the current input line, in buffer_ or in line_
  std::string line_;
  char buffer_[kMaxLineLength];
  std::size_t position_ = 0, filled_ = 0;
  bool drained_ = false;
};

}  // namespace jahrtab
