// The year file.
//
// Given: the platform, the year text, the tables and the observer's location (only read), and the
// check of the sources to run before the rename.
// Returns: the year file in place under YearFileName, written, on the disk and renamed, the rename
// made durable, the signals held back.
// Fails: with FileFailure naming the year file (also for its temporary file), and with what the
// check of the sources throws; after a failure before the rename the temporary file is gone and a
// year file from before stays as it was.
//
// "V2", then the sections -ORT-, -SONNE-, -MOND-, the eight planets, -GRF- and -JMONDE-, CR LF line
// ends, tab-separated values, every text byte for byte as held.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "output/number_form.h"
#include "platform/platform.h"
#include "vocabulary/fixed_text.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// "_" + year text + kExportEnding (vocabulary/exports.h): "_2026.TXT".
std::string YearFileName(std::string_view yearText);

// Sequential output into the year file through one buffer. A row is written straight into the
// buffer at Row(), from one local position, and ended with RowDone; a failed write throws
// FileFailure.
class YearFileOut {
 public:
  explicit YearFileOut(OutputFile& file) : file_(file) {}
  static constexpr std::size_t kBufferSize = 64 * 1024;
  // Every line of the year file ends so.
  static constexpr std::string_view kLineEnd = "\r\n";
  // Room behind the buffer for one row: every row of the year file is shorter (a row of N values
  // needs at most N * (kNumberRoom + 1) + 2 bytes, the bytes a number or text writes beyond its
  // end included).
  static constexpr std::size_t kRowRoom = 512;
  YearFileOut(const YearFileOut&) = delete;
  YearFileOut& operator=(const YearFileOut&) = delete;

  void Text(std::string_view text) {
    if (text.size() < kBufferSize - used_) {  // the buffer does not fill up: nothing to hand on
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      TextAcrossFlush(text);
    }
  }
  void EndLine() { Text(kLineEnd); }
  // Where the next row goes, and where its values end once written (the line end follows them):
  // the position stays in a register while the row is written, not in the object between its
  // values.
  char* Row() { return buffer_ + used_; }
  void RowDone(char* end) {
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    used_ = static_cast<std::size_t>(end + kLineEnd.size() - buffer_);
    if (used_ >= kBufferSize) Flush();
  }
  // A number of a row written at `at`; returns its end.
  char* NumberText(char* at, const Number& number, int decimals) {
    char* const end = WriteNumber(at, number, decimals);
    return end != nullptr ? end : LongNumberText(at, number, decimals);
  }
  // Hands everything buffered to the file.
  void Flush();

 private:
  void TextAcrossFlush(std::string_view text);
  char* LongNumberText(char* at, const Number& number, int decimals);

  OutputFile& file_;
  // kBufferSize bytes and room behind them for one row. Held in the object, which lives on the
  // stack where the readers' line buffers were: the memory is in use already.
  char buffer_[kBufferSize + kRowRoom];
  std::size_t used_ = 0;
};

// A row's date, time or kind written at `at`: all N characters copied at once (the room behind
// the row takes what lies behind the text, which the next value overwrites); returns its end.
template <std::size_t N>
char* PutText(char* at, const FixedText<N>& text) {
  static_assert(N <= kNumberRoom, "a text takes no more room than a number");
  std::memcpy(at, text.chars, N);
  return at + text.length;
}

// Writes the whole year file. It is written under a temporary name of this run's own beside it
// (TemporaryYearFileName), created with the permission bits of a year file from before (never
// wider at any moment), forced onto the disk and closed; then `checkSources` is called (when
// given), which fails when the files the year file was made from are no longer as they were read
// (the run's check, CheckUnchanged in app/removal: ExportsMissing when one is gone, FileChanged
// when one changed); then signals are held back (Platform::HoldSignals; the caller releases them)
// and it is renamed to YearFileName, `renamed` is called (when given), and the rename is made
// durable (a failure there leaves the new year file in place). After any failure before the
// rename the temporary file is removed and a year file from before stays as it was; a failed file
// operation names the year file, also one of the temporary file, which is gone when the user reads
// the box. The tables are only read.
void WriteYearFile(Platform& platform, std::string_view yearText, const YearTables& tables,
                   const Location& location, const std::function<void()>& checkSources = {},
                   const std::function<void()>& renamed = {});

// The location line of the year file: "<place>, Breite <latitude>, Länge <longitude>".
std::string LocationText(const Location& location);

// A name for the year file until it is complete: the year file's name, a tag of the run and
// ".tmp" ("_2026.TXT.4711-3f9a0c12d7e4.tmp").
std::string TemporaryYearFileName(std::string_view yearText, std::string_view tag);

}  // namespace jahrtab
