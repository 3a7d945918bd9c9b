#include "readers/export_file.h"

#include <algorithm>

#include "readers/byte_search.h"
#include "readers/cell_parsers.h"
#include "readers/sheet_changes.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

constexpr char kEndOfFileMark = 26;

// The first carriage return, line feed or end-of-file mark in [from, end), or end: one pass.
const char* FindLineEnd(const char* from, const char* end) {
  return FindAnyOf3(from, end, '\n', '\r', kEndOfFileMark);
}

// `step`, a failed file operation naming the file `name` (unless it names one already).
template <typename Step>
auto NamingFile(const std::string& name, Step step) {
  try {
    return step();
  } catch (FileFailure& failure) {
    GivePlace(failure.place, Place{name});
    throw;
  }
}

// `step` reading `file`, a failed read placed on the line `ahead` lines behind the one the file
// stands on when it fails.
template <typename Step>
auto PlacingRead(const ExportFile& file, int ahead, Step step) {
  try {
    return step();
  } catch (FileFailure& failure) {
    GivePlace(failure.place, {file.Name(), {}, file.LineNumber() + ahead});
    throw;
  }
}

// The name of field `field` in the heading line, without blanks around it.
std::string HeadingOf(std::string_view headings, unsigned field) {
  const PaddedCopy padded(headings);
  FieldCursor cursor(padded.Line());
  const std::string_view heading = cursor.Field(field);
  return std::string(TrimBlanks(UnquotedCell(heading)));
}

// The field (counted from 1) that the byte `at` of `line` lies in.
unsigned FieldAt(std::string_view line, std::size_t at) {
  return 1 + static_cast<unsigned>(std::count(line.begin(), line.begin() + at, '\t'));
}

}  // namespace

void PlaceOnLine(Place& place, const ExportFile& file, unsigned field, std::string_view headings) {
  if (NamesFile(place)) return;
  if (place.field != 0) field = place.field;
  GivePlace(place, {file.Name(), {}, file.LineNumber(), field, HeadingOf(headings, field)});
}

void ExplainCellFailure(ConversionFailure& failure, const ExportFile& file,
                        std::string_view headings) {
  const std::size_t lost = FindUnreadable(file.Line());
  if (lost != std::string_view::npos) {
    RaiseUnreadable(file.Name(), file.LineNumber(), FieldAt(file.Line(), lost));
  }
  failure.lineSplit = HasMoreCellsThanHeadings(file.Line(), headings);
}

void ReadFirstLine(ExportFile& file) {
  PlacingRead(file, 0, [&] { file.ReadLine(); });
}

void CloseExport(ExportFile& file) {
  NamingFile(file.Name(), [&] { file.Close(); });
}

void RaiseTooManyRows(std::string_view fileName) {
  std::string text = texts::kTooManyRows;
  text.append(fileName);
  throw Stop{text, sizeof texts::kTooManyRows - 1};
}

ExportFile::ExportFile(Platform& platform, std::string name, std::vector<FileRead>* read)
    : read_(read) {
  input_.asRead.name = std::move(name);
  input_.file = NamingFile(Name(), [&] { return platform.OpenForReading(Name()); });
  input_.asRead.identity = input_.file->Identity();
}

ExportFile::ExportFile(const ReadContext& context, std::string_view code)
    : ExportFile(context.platform, InputFileName(code, context.yearText), context.read) {}

void ExportFile::Refill() {
  filledBefore_ += filled_;
  position_ = 0;
  filled_ = drained_ ? 0 : decoder_.Fill(input_, buffer_, kMaxLineLength);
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

ExportFile::Piece ExportFile::TakeToLineEnd() {
  const char* const from = buffer_ + position_;
  const char* const end = buffer_ + filled_;
  const char* const stop = FindLineEnd(from, end);
  position_ = static_cast<std::size_t>(stop - buffer_);
  return {from, static_cast<std::size_t>(stop - from), stop != end};
}

void ExportFile::Gather(const Piece& piece) {
  line_.append(piece.from, piece.size);
  if (line_.size() > kMaxLineLength) {
    Place place;
    place.file = Name();
    place.line = lineNumber_;
    throw Stop{texts::kLineTooLong + Name(), sizeof texts::kLineTooLong - 1, place};
  }
}

void ExportFile::GatherRest() {
  for (;;) {
    Refill();
    if (filled_ == 0) return;
    const Piece piece = TakeToLineEnd();
    Gather(piece);
    if (piece.ended) return;
  }
}

void ExportFile::TakeLineEnd() {
  if (position_ == filled_ || buffer_[position_] == kEndOfFileMark) return;
  const bool carriageReturn = buffer_[position_] == '\r';
  ++position_;
  if (carriageReturn && Peek() == '\n') ++position_;
}

void ExportFile::ReadLine() {
  // A line that lies wholly in the buffer is used where it stands; one that runs over the
  // buffer's end is gathered in line_, and so is one whose carriage return is the buffer's last
  // byte (looking for the line feed behind it refills the buffer under the line).
  ++lineNumber_;
  line_.clear();
  if (position_ == filled_) Refill();
  const Piece piece = TakeToLineEnd();
  const bool crAtBufferEnd = piece.ended && position_ + 1 == filled_ && buffer_[position_] == '\r';
  if (piece.ended && !crAtBufferEnd) {
    current_ = std::string_view(piece.from, piece.size);
  } else {
    Gather(piece);
    if (!piece.ended) GatherRest();
    line_.append(kLinePadding, '\0');
    current_ = std::string_view(line_.data(), line_.size() - kLinePadding);
  }
  // A line is padded: its first byte can be read whatever its length.
  const std::uint64_t end = filledBefore_ + position_;
  if (__builtin_expect(decoder_.FirstUnreadable() < end || lineNumber_ == 1, 0)) {
    CheckUnreadable(end);
  }
  if (__builtin_expect(current_.data()[0] == '"', 0)) UnquoteLine();
  TakeLineEnd();
}

void ExportFile::CheckUnreadable(std::uint64_t end) {
  const std::uint64_t start = end - current_.size();
  const std::uint64_t decoded = decoder_.FirstUnreadable();
  const std::size_t lost =
      decoded < end ? static_cast<std::size_t>(decoded - start) : FindUnreadable(current_);
  if (lost != std::string_view::npos) RaiseUnreadable(Name(), lineNumber_, FieldAt(current_, lost));
}

void ExportFile::UnquoteLine() {
  if (current_.empty() || !jahrtab::UnquoteLine(current_, unquoted_)) return;
  unquoted_.append(kLinePadding, '\0');
  current_ = std::string_view(unquoted_.data(), unquoted_.size() - kLinePadding);
}

bool ExportFile::NextDataLine() {
  for (;;) {
    // Looking for a next line reads the line behind the current one; reading it, the current.
    if (PlacingRead(*this, 1, [&] { return AtEnd(); })) return false;
    PlacingRead(*this, 0, [&] { ReadLine(); });
    if (!IsBlank(current_)) return true;
  }
}

void ExportFile::Close() {
  input_.Close();
  if (read_ != nullptr) read_->push_back(input_.asRead);
}

}  // namespace jahrtab
