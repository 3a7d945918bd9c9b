#include "output/year_file_writer.h"

#include <initializer_list>

#include "output/number_form.h"
#include "output/sat_section_writer.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

const char* const kPlanetMarkers[kPlanetCount] = {
    "-MERKUR-", "-VENUS-", "-MARS-", "-JUPITER-", "-SATURN-", "-URANUS-", "-NEPTUN-", "-PLUTO-",
};

constexpr int kMondAbstDecimals = 2;

// The Windows code "the file exists": every name tried for the temporary file was taken.
constexpr int kFileExists = 80;

void Line(YearFileOut& out, std::string_view text) {
  out.Text(text);
  out.EndLine();
}

// A number and how many decimals the year file gives it.
struct Decimal {
  long double value;
  int decimals;
};

// Writes the texts, then the numbers, each followed by a tab.
void Cells(YearFileOut& out, std::initializer_list<std::string_view> texts,
           std::initializer_list<Decimal> numbers = {}) {
  for (const std::string_view text : texts) {
    out.Text(text);
    out.Tab();
  }
  for (const Decimal& number : numbers) {
    out.Number(number.value, number.decimals);
    out.Tab();
  }
}

void WriteSunSection(YearFileOut& out, const SunRows& table) {
  Line(out, "-SONNE-");
  Line(out, "Datum\tAufg\tUnter\tZivAnf\tZivEnde\tNautAnf\tNautEnd\tAstrAnf\tAstrEnde");
  for (int k = 1; k <= table.count; ++k) {
    const SunRow& row = table.At(k);
    Cells(out, {row.Datum.View(), row.Aufg.View(), row.Unter.View(), row.ZivAnf.View(),
                row.ZivEnde.View(), row.NautAnf.View(), row.NautEnd.View(), row.AstrAnf.View(),
                row.AstrEnde.View()});
    out.EndLine();
  }
  out.EndLine();
}

void WriteMoonSection(YearFileOut& out, const MoonRows& table) {
  Line(out, "-MOND-");
  Line(out, "Datum\tAufg\tUnterg\tPhase\tAlter\tmvis\tDurchm\tElong");
  for (int k = 1; k <= table.count; ++k) {
    const MoonRow& row = table.At(k);
    Cells(out, {row.Datum.View(), row.Aufg.View(), row.Unterg.View()},
          {{row.Phase, 4}, {row.Alter, 3}, {row.mvis, 3}, {row.Durchm, 1}, {row.Elong, 2}});
    out.EndLine();
  }
  out.EndLine();
}

void WritePlanetSection(YearFileOut& out, const char* marker, const PlanetRows& table) {
  Line(out, marker);
  Line(out, "Datum\tAufg\tKulm\tUnterg\tmvis\tDurchm\tElong\tPhase\tEntf\tMondAbst");
  for (int k = 1; k <= table.count; ++k) {
    const PlanetRow& row = table.At(k);
    Cells(out, {row.Datum.View(), row.Aufg.View(), row.Kulm.View(), row.Unterg.View()},
          {{row.mvis, 3}, {row.Durchm, 3}, {row.Elong, 2}, {row.Phase, 4}, {row.Entf, 5}});
    out.Number(row.MondAbst, kMondAbstDecimals);  // the last value: no tab behind it
    out.EndLine();
  }
  out.EndLine();
}

void WriteSpotSection(YearFileOut& out, const SpotDays& table) {
  Line(out, "-GRF-");
  Line(out, "Datum\tTransit1\tTransit2");
  for (int k = 1; k <= table.count; ++k) {
    const SpotDay& day = table.At(k);
    out.Text(day.Datum.View());
    for (int t = 0; t < day.TransitCount; ++t) {
      out.Tab();
      out.Text(day.Transit[t].View());
    }
    out.EndLine();
  }
  out.EndLine();
}

void WriteSections(YearFileOut& out, YearTables& tables, const std::string& locationText) {
  Line(out, "V2");
  Line(out, "-ORT-");
  Line(out, locationText);
  out.EndLine();
  WriteSunSection(out, tables.SunTable);
  WriteMoonSection(out, tables.MoonTable);
  for (int index = 1; index <= kPlanetCount; ++index) {
    WritePlanetSection(out, kPlanetMarkers[index - 1], tables.PlanetTable(index));
  }
  WriteSpotSection(out, tables.SpotTable);
  Line(out, "-JMONDE-");
  Line(out, "DatumA\tZeitA\tMond\tVorgang\tDatumE\tZeitE");
  WriteSatSection(out, tables);
}

}  // namespace

std::string YearFileName(std::string_view yearText) {
  std::string name = "_";
  name.append(yearText);
  name += ".TXT";
  return name;
}

std::string TemporaryYearFileName(std::string_view yearText, std::string_view tag) {
  std::string name = YearFileName(yearText);
  name += '.';
  name.append(tag);
  name += ".tmp";
  return name;
}

void YearFileOut::Text(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= YearFileOut::kBufferSize) Flush();
}

void YearFileOut::Number(long double value, int decimals) {
  Text(FormatNumber(value, decimals));
}

void YearFileOut::Flush() {
  if (buffer_.empty()) return;
  file_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

namespace {

// Creates the temporary year file under a name of its own: a name that exists already (a
// leftover, a link someone put there) is never opened, another one is tried.
std::unique_ptr<OutputFile> CreateTemporary(Platform& platform, std::string_view yearText,
                                            std::string& name) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    name = TemporaryYearFileName(yearText, platform.UniqueTag());
    if (std::unique_ptr<OutputFile> file = platform.CreateNew(name)) return file;
  }
  RaiseFileFailure(kFileExists);
}

}  // namespace

void WriteYearFile(Platform& platform, std::string_view yearText, YearTables& tables,
                   const std::string& locationText, const std::vector<std::string>& sources) {
  const std::string finalName = YearFileName(yearText);
  // A write-protected year file from before fails the run as writing into it would.
  platform.CheckWritable(finalName);
  std::string temporaryName;
  std::unique_ptr<OutputFile> file = CreateTemporary(platform, yearText, temporaryName);
  try {
    YearFileOut out(*file);
    WriteSections(out, tables, locationText);
    out.Flush();
    // On the disk before it replaces anything, and so before any export is deleted.
    file->Sync();
    file->Close();
    file.reset();
    for (const std::string& source : sources) {
      if (!platform.FileExists(source)) throw Stop{texts::kFilesMissing};
    }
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
  platform.SyncFolder();
}

}  // namespace jahrtab
