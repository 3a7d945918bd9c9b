#include "readers/export_file.h"

#include <cstring>

#include "readers/cell_parsers.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {
constexpr char kEndOfFileMark = 26;
}

ExportFile::ExportFile(Platform& platform, std::string name)
    : name_(std::move(name)), file_(platform.OpenForReading(name_)) {}

void ExportFile::Refill() {
  position_ = 0;
  filled_ = drained_ ? 0 : file_->Read(buffer_, sizeof buffer_);
  if (filled_ == 0) drained_ = true;
}

int ExportFile::Peek() {
  if (position_ == filled_) Refill();
  return position_ < filled_ ? static_cast<unsigned char>(buffer_[position_]) : -1;
}

bool ExportFile::AtEnd() {
  const int next = Peek();
  return next < 0 || next == kEndOfFileMark;
}

namespace {

// The first carriage return, line feed or end-of-file mark in [from, end), or end.
const char* FindLineEnd(const char* from, const char* end) {
  const void* found = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
  const char* stop = found ? static_cast<const char*>(found) : end;
  if ((found = std::memchr(from, '\r', static_cast<std::size_t>(stop - from)))) {
    stop = static_cast<const char*>(found);
  }
  if ((found = std::memchr(from, kEndOfFileMark, static_cast<std::size_t>(stop - from)))) {
    stop = static_cast<const char*>(found);
  }
  return stop;
}

}  // namespace

void ExportFile::ReadLine() {
  // A line that lies wholly in the buffer is used where it stands; one that runs over the
  // buffer's end is gathered in line_.
  line_.clear();
  bool gathered = false;
  const char* start = nullptr;
  std::size_t length = 0;
  for (;;) {
    if (position_ == filled_ && (Refill(), filled_ == 0)) break;
    const char* from = buffer_ + position_;
    const char* const end = buffer_ + filled_;
    const char* const stop = FindLineEnd(from, end);
    if (gathered || stop == end) {
      line_.append(from, static_cast<std::size_t>(stop - from));
      gathered = true;
      if (line_.size() > kMaxLineLength)
        throw Stop{texts::kLineTooLong + name_, sizeof texts::kLineTooLong - 1};
    } else {
      start = from;
      length = static_cast<std::size_t>(stop - from);
    }
    position_ = static_cast<std::size_t>(stop - buffer_);
    if (stop == end) continue;
    if (*stop == kEndOfFileMark) break;  // stays unread: the file ends here
    ++position_;
    if (*stop == '\r') {
      // Looking for the line feed may refill the buffer under the line.
      if (position_ == filled_ && !gathered) {
        line_.assign(start, length);
        gathered = true;
      }
      if (Peek() == '\n') ++position_;
    }
    break;
  }
  current_ =
      gathered || start == nullptr ? std::string_view(line_) : std::string_view(start, length);
}

bool ExportFile::NextDataLine() {
  while (!AtEnd()) {
    ReadLine();
    if (!IsBlank(current_)) return true;
  }
  return false;
}

void ExportFile::Close() {
  file_->Close();
}

}  // namespace jahrtab
