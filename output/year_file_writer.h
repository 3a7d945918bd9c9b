// The year file: "V2", then the sections -ORT-, -SONNE-, -MOND-, the eight planets, -GRF- and
// -JMONDE-, CR LF line ends, tab-separated values, every text byte for byte as held.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

// "_" + year text + ".TXT"
std::string YearFileName(std::string_view yearText);

// Sequential output into the year file through a buffer; a failed write throws FileFailure.
class YearFileOut {
 public:
  explicit YearFileOut(OutputFile& file) : file_(file) { buffer_.reserve(kBufferSize + 256); }
  static constexpr std::size_t kBufferSize = 64 * 1024;
  YearFileOut(const YearFileOut&) = delete;
  YearFileOut& operator=(const YearFileOut&) = delete;

  void Text(std::string_view text);
  void Tab() { Text("\t"); }
  void EndLine() { Text("\r\n"); }
  void Number(long double value, int decimals);
  // Hands everything buffered to the file.
  void Flush();

 private:
  OutputFile& file_;
  std::string buffer_;
};

// Writes the whole year file. It is written under a temporary name of this run's own beside it
// (TemporaryYearFileName), forced onto the disk and closed; then, when every file of `sources`
// (the exports it was made from) is still there, signals are held back (Platform::HoldSignals;
// the caller releases them) and it is renamed to YearFileName and the rename made durable. When a
// source is gone (another run of the year finished first) the run stops with the missing-files
// message. After any failure before the rename the temporary file is removed and a year file
// from before stays as it was. Empties the satellite tables.
void WriteYearFile(Platform& platform, std::string_view yearText, YearTables& tables,
                   const Location& location, const std::vector<std::string>& sources = {});

// The location line of the year file: "<place>, Breite <latitude>, Länge <longitude>".
std::string LocationText(const Location& location);

// A name for the year file until it is complete: the year file's name, a tag of the run and
// ".tmp" ("_2026.TXT.4711-3f9a0c12d7e4.tmp").
std::string TemporaryYearFileName(std::string_view yearText, std::string_view tag);

}  // namespace jahrtab
