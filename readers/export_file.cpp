#include "readers/export_file.h"

#include <cstring>

#include "readers/cell_parsers.h"

namespace jahrtab {

namespace {
constexpr int kEndOfFileMark = 26;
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

void ExportFile::ReadLine() {
  line_.clear();
  for (;;) {
    if (position_ == filled_ && (Refill(), filled_ == 0)) return;
    // Take the run of ordinary characters in the buffer at once.
    const char* from = buffer_ + position_;
    const char* stop = from;
    const char* const end = buffer_ + filled_;
    while (stop < end && *stop != '\r' && *stop != '\n' && *stop != kEndOfFileMark) ++stop;
    line_.append(from, static_cast<std::size_t>(stop - from));
    position_ = static_cast<std::size_t>(stop - buffer_);
    if (stop == end) continue;
    if (*stop == kEndOfFileMark) return;  // stays unread: the file ends here
    ++position_;
    if (*stop == '\r' && Peek() == '\n') ++position_;
    return;
  }
}

bool ExportFile::NextDataLine() {
  while (!AtEnd()) {
    ReadLine();
    if (!IsBlank(line_)) return true;
  }
  return false;
}

void ExportFile::Close() {
  file_->Close();
}

}  // namespace jahrtab
