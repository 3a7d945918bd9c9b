#include "output/year_file_writer.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "output/number_form.h"
#include "output/sat_section_writer.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// The first line of the year file: the version of its format.
constexpr std::string_view kFormatLine = "V2";

void Line(YearFileOut& out, std::string_view text) {
  out.Text(text);
  out.EndLine();
}

// A column of a section: its heading word and the value that each row writes under it, a text
// (a date or a time, as held) or a number with its decimals. Exactly one of date, time and
// number is set.
template <typename Row>
struct Column {
  std::string_view heading;
  DateText Row::*date;
  TimeText Row::*time;
  Number Row::*number;
  int decimals;
};

template <typename Row>
constexpr Column<Row> Text(std::string_view heading, DateText Row::*date) {
  return {heading, date, nullptr, nullptr, 0};
}
template <typename Row>
constexpr Column<Row> Text(std::string_view heading, TimeText Row::*time) {
  return {heading, nullptr, time, nullptr, 0};
}
template <typename Row>
constexpr Column<Row> Numeric(std::string_view heading, Number Row::*number, int decimals) {
  return {heading, nullptr, nullptr, number, decimals};
}

constexpr Column<SunRow> kSunColumns[] = {
    Text("Datum", &SunRow::Datum),       Text("Aufg", &SunRow::Aufg),
    Text("Unter", &SunRow::Unter),       Text("ZivAnf", &SunRow::ZivAnf),
    Text("ZivEnde", &SunRow::ZivEnde),   Text("NautAnf", &SunRow::NautAnf),
    Text("NautEnd", &SunRow::NautEnd),   Text("AstrAnf", &SunRow::AstrAnf),
    Text("AstrEnde", &SunRow::AstrEnde),
};

constexpr Column<MoonRow> kMoonColumns[] = {
    Text("Datum", &MoonRow::Datum),         Text("Aufg", &MoonRow::Aufg),
    Text("Unterg", &MoonRow::Unterg),       Numeric("Phase", &MoonRow::Phase, 4),
    Numeric("Alter", &MoonRow::Alter, 3),   Numeric("mvis", &MoonRow::mvis, 3),
    Numeric("Durchm", &MoonRow::Durchm, 1), Numeric("Elong", &MoonRow::Elong, 2),
};

constexpr Column<PlanetRow> kPlanetColumns[] = {
    Text("Datum", &PlanetRow::Datum),
    Text("Aufg", &PlanetRow::Aufg),
    Text("Kulm", &PlanetRow::Kulm),
    Text("Unterg", &PlanetRow::Unterg),
    Numeric("mvis", &PlanetRow::mvis, 3),
    Numeric("Durchm", &PlanetRow::Durchm, 3),
    Numeric("Elong", &PlanetRow::Elong, 2),
    Numeric("Phase", &PlanetRow::Phase, 4),
    Numeric("Entf", &PlanetRow::Entf, 5),
    Numeric("MondAbst", &PlanetRow::MondAbst, kMondAbstDecimals),
};

// A Red Spot row is its date and then as many transits as it holds (up to three), so its columns
// are not one value each; the heading names two transit columns all the same.
constexpr std::string_view kSpotHeadings[] = {"Datum", "Transit1", "Transit2"};

// Sun and moon rows end with a tab after their last value; planet rows do not.
enum class LastTab { Written, Left };

std::string_view HeadingWord(std::string_view word) {
  return word;
}
template <typename Row>
std::string_view HeadingWord(const Column<Row>& column) {
  return column.heading;
}

// The heading line: the column words joined by single tabs.
template <typename Words>
void HeadingLine(YearFileOut& out, const Words& words) {
  bool first = true;
  for (const auto& word : words) {
    if (!first) out.Text("\t");
    first = false;
    out.Text(HeadingWord(word));
  }
  out.EndLine();
}

template <typename Row>
char* Value(YearFileOut& out, char* at, const Column<Row>& column, const Row& row) {
  if (column.date != nullptr) return PutText(at, row.*column.date);
  if (column.time != nullptr) return PutText(at, row.*column.time);
  return out.NumberText(at, row.*column.number, column.decimals);
}

// A section of one row per table row, one value per column: the marker, the heading line, the
// rows, an empty line. The column table is a template argument, so that each value of a row is
// written by code of its own column.
template <const auto& kColumns, typename Row, std::size_t... C>
void TableSection(YearFileOut& out, std::string_view marker, const Table<Row, MaxDays>& table,
                  LastTab lastTab, std::index_sequence<C...>) {
  Line(out, marker);
  HeadingLine(out, kColumns);
  static_assert(sizeof...(C) * (kNumberRoom + 1) + 2 <= YearFileOut::kRowRoom);
  for (int k = 1; k <= table.count; ++k) {
    const Row& row = table.At(k);
    char* at = out.Row();
    ((C > 0 ? * at++ = '\t' : 0, at = Value(out, at, kColumns[C], row)), ...);
    if (lastTab == LastTab::Written) *at++ = '\t';
    out.RowDone(at);
  }
  out.EndLine();
}

void SpotSection(YearFileOut& out, const SpotDays& table) {
  Line(out, kSpotExport.marker);
  HeadingLine(out, kSpotHeadings);
  for (int k = 1; k <= table.count; ++k) {
    const SpotDay& day = table.At(k);
    char* at = PutText(out.Row(), day.Datum);
    for (int t = 0; t < day.TransitCount; ++t) {
      *at = '\t';
      at = PutText(at + 1, day.Transit[t]);
    }
    out.RowDone(at);
  }
  out.EndLine();
}

void WriteSections(YearFileOut& out, const YearTables& tables, const Location& location) {
  Line(out, kFormatLine);
  Line(out, kLocationExport.marker);
  Line(out, LocationText(location));
  out.EndLine();
  TableSection<kSunColumns>(out, kSunExport.marker, tables.SunTable, LastTab::Written,
                            std::make_index_sequence<std::size(kSunColumns)>());
  TableSection<kMoonColumns>(out, kMoonExport.marker, tables.MoonTable, LastTab::Written,
                             std::make_index_sequence<std::size(kMoonColumns)>());
  for (int index = 1; index <= kPlanetCount; ++index) {
    TableSection<kPlanetColumns>(out, kPlanetExports[index - 1].marker, tables.PlanetTable(index),
                                 LastTab::Left,
                                 std::make_index_sequence<std::size(kPlanetColumns)>());
  }
  SpotSection(out, tables.SpotTable);
  Line(out, kSatExport.marker);
  WriteSatSection(out, tables);
}

}  // namespace

std::string LocationText(const Location& location) {
  return location.place + texts::kLatitude + location.latitude + texts::kLongitude +
         location.longitude;
}

std::string YearFileName(std::string_view yearText) {
  std::string name = "_";
  name.append(yearText);
  name += kExportEnding;
  return name;
}

std::string TemporaryYearFileName(std::string_view yearText, std::string_view tag) {
  std::string name = YearFileName(yearText);
  name += '.';
  name.append(tag);
  name += ".tmp";
  return name;
}

void YearFileOut::TextAcrossFlush(std::string_view text) {
  while (!text.empty()) {
    const std::size_t room = kBufferSize - used_;  // used_ stays below kBufferSize between calls
    const std::size_t part = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + used_, text.data(), part);
    used_ += part;
    text.remove_prefix(part);
    if (used_ >= kBufferSize) Flush();
  }
}

// A text longer than kNumberRoom (magnitudes of 10^37 and more) goes through Text, which may hand
// on the buffer; the rest of the row follows it.
char* YearFileOut::LongNumberText(char* at, const Number& number, int decimals) {
  used_ = static_cast<std::size_t>(at - buffer_);
  Text(FormatNumber(number, decimals));
  return buffer_ + used_;
}

void YearFileOut::Flush() {
  if (used_ == 0) return;
  file_.Write(buffer_, used_);
  used_ = 0;
}

namespace {

// Creates the temporary year file under a name of its own, with the permission bits of the year
// file `finalName` from before (where there is one) from the start: a name that exists already (a
// leftover, a link someone put there) is never opened, another one is tried.
std::unique_ptr<OutputFile> CreateTemporary(Platform& platform, std::string_view yearText,
                                            const std::string& finalName, std::string& name) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = TemporaryYearFileName(yearText, platform.UniqueTag());
    if (std::unique_ptr<OutputFile> file = platform.CreateNew(name, finalName)) return file;
  }
  RaiseFileFailure(windows_code::kFileExists);  // every name tried for the temporary file taken
}

}  // namespace

void WriteYearFile(Platform& platform, std::string_view yearText, const YearTables& tables,
                   const Location& location, const std::function<void()>& checkSources,
                   const std::function<void()>& renamed) {
  const std::string finalName = YearFileName(yearText);
  std::string temporaryName;
  try {
    // A write-protected year file from before fails the run as writing into it would.
    platform.CheckWritable(finalName);
    std::unique_ptr<OutputFile> file =
        CreateTemporary(platform, yearText, finalName, temporaryName);
    try {
      YearFileOut out(*file);
      WriteSections(out, tables, location);
      out.Flush();
      // On the disk before it replaces anything, and so before any export is deleted.
      file->Sync();
      file->Close();
      file.reset();
      if (checkSources) checkSources();
      platform.HoldSignals();
      platform.RenameOver(temporaryName, finalName);
    } catch (...) {
      file.reset();
      try {
        platform.RemoveFile(temporaryName);
      } catch (const FileFailure&) {
        // The failure that brought us here is the one to report.
      }
      throw;
    }
    if (renamed) renamed();
    platform.SyncFolder();
  } catch (FileFailure& failure) {
    // Of the temporary file too the user knows only the year file: the name it was to get.
    GivePlace(failure.place, Place{finalName});
    throw;
  }
}

}  // namespace jahrtab
