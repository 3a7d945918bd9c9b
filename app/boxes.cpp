#include "app/boxes.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "derive/calendar.h"
#include "output/year_file_writer.h"
#include "vocabulary/exports.h"
#include "vocabulary/number_conversion.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// The end box names at most this many exports that seem not to hold their whole year.
constexpr std::size_t kMostHints = 4;

// A box that lists years names at most this many of them (then ", …").
constexpr std::size_t kMostYearsListed = 5;

// `pattern` with each "%s" in it replaced by the next of `parts`.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> parts) {
  std::string text;
  const std::string_view* part = parts.begin();
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern.compare(at, 2, "%s") == 0 && part != parts.end()) {
      text.append(*part++);
      ++at;
    } else {
      text += pattern[at];
    }
  }
  return text;
}

// "2025, 2026": at most kMostYearsListed of `years`, then ", …".
std::string YearList(Platform& platform, const std::vector<std::string>& years) {
  std::string list;
  for (std::size_t k = 0; k < years.size() && k < kMostYearsListed; ++k) {
    if (k > 0) list += ", ";
    list += platform.DisplayText(years[k]);
  }
  if (years.size() > kMostYearsListed) list += texts::kMoreOtherYears;
  return list;
}

// The name of the file of a place, for display: an export named by its code is the export of the
// year text (which came from the command line), converted as the system passed it.
std::string PlaceFile(Platform& platform, const Place& place, const std::string& yearText) {
  return platform.DisplayText(place.file.empty() && !place.exportCode.empty()
                                  ? InputFileName(place.exportCode, yearText)
                                  : place.file);
}

// The place line of a failure for display (PlaceFile); empty for a failure of no file.
std::string ShownPlace(Platform& platform, Place place, const std::string& yearText) {
  place.file = PlaceFile(platform, place, yearText);
  return PlaceText(place);
}

// Shows a box with the lines every box of this run ends with (`trailer`: the hint on an archive
// that is not unpacked), where there are any.
void Show(Platform& platform, std::string text, const char* title, BoxKind kind,
          const SystemPart& part, const std::string& trailer) {
  if (!trailer.empty()) text += "\n" + trailer;
  platform.ShowMessage(text, title, kind, part);
}

// Appends "\n<label><system text>" and returns the part that marks the system text.
SystemPart AppendSystemLine(std::string& text, std::string_view label,
                            const std::string& systemText, SystemPart::Kind kind) {
  text += '\n';
  text += label;
  const SystemPart part{kind, text.size(), systemText.size()};
  text += systemText;
  return part;
}

// Appends the line "Ordner: <the working folder's path, as the system gives it>" to `text` and
// returns where the path stands in it (nothing when the system gives no path).
SystemPart AppendFolderLine(Platform& platform, std::string& text) {
  const std::string folder = platform.WorkingFolder();
  if (folder.empty()) return {};
  return AppendSystemLine(text, texts::kFolderLookedIn, folder, SystemPart::Kind::Path);
}

// "Es fehlen: _JU2026.TXT, _NE2026.TXT" (one: "Es fehlt: ..."), or "Keiner der 13 Exporte für
// 2026 ist da."; empty when none is missing (any more). `missing` is set to their number.
std::string MissingExportsLine(Platform& platform, const std::string& yearText,
                               std::size_t& missing) {
  std::string names;
  missing = 0;
  for (const std::string& name : InputFileNames(yearText)) {
    if (platform.FileExists(name)) continue;
    if (missing++ > 0) names += ", ";
    names += platform.DisplayText(name);
  }
  if (missing == 0) return {};
  if (missing == kExportCount)
    return Filled(texts::kNoExportThere, {platform.DisplayText(yearText)});
  return (missing == 1 ? texts::kMissingExport : texts::kMissingExports) + names;
}

// "_2026.TXT liegt schon da (geschrieben am 04.01.2027 um 21:52).", when the year file of
// `yearText` is there; empty otherwise.
std::string YearFileThereLine(Platform& platform, const std::string& yearText) {
  const std::string name = YearFileName(yearText);
  LocalTime time;
  if (!platform.FileExists(name) || !platform.ModifiedAt(name, time)) return {};
  char date[32];
  char clock[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", time.day, time.month, time.year);
  std::snprintf(clock, sizeof clock, "%02d:%02d", time.hour, time.minute);
  return Filled(texts::kYearFileThere, {platform.DisplayText(name), date, clock});
}

// "Im Ordner liegen Exporte für: 2025, 2027": the years of the exports in the working folder
// that are no exports of `yearText`; empty when there are none.
std::string OtherYearsLine(Platform& platform, const std::string& yearText) {
  std::vector<std::string> years = YearsInFolder(platform);
  const bool anyCase = platform.NamesIgnoreCase();
  years.erase(
      std::remove_if(years.begin(), years.end(),
                     [&](const std::string& year) { return SameText(year, yearText, anyCase); }),
      years.end());
  if (years.empty()) return {};
  return texts::kOtherYears + YearList(platform, years);
}

// "_2026.TXT ist geschrieben; die 13 Exporte sind behalten." for a failure after the rename of
// the year file, when all thirteen exports are still there; empty otherwise.
std::string WrittenAndKeptLine(Platform& platform, const std::string& yearText, bool renamed) {
  if (!renamed || !CheckInputFiles(platform, yearText)) return {};
  return Filled(texts::kWrittenExportsStay, {platform.DisplayText(YearFileName(yearText))});
}

// The lines of a runtime error box after the place where there are any: the folder concerned
// (a system text), what stands after a failure past the rename, and advice where the cause is
// known.
struct RuntimeBoxMore {
  std::string folder;
  std::string written;
  std::string hint;
};

// The runtime error box.
void ShowRuntimeError(Platform& platform, const char* className, const void* address,
                      const std::string& message, const std::string& placeText,
                      const RuntimeBoxMore& more, const std::string& trailer) {
  std::string text =
      RuntimeErrorText(className, platform.ModuleName(), address, message, placeText);
  SystemPart folderPart;
  if (!more.folder.empty()) {
    folderPart =
        AppendSystemLine(text, texts::kFolderLookedIn, more.folder, SystemPart::Kind::Path);
  }
  if (!more.written.empty()) text += "\n" + more.written;
  if (!more.hint.empty()) text += "\n" + more.hint;
  Show(platform, text, texts::kTitleRuntime, BoxKind::RuntimeError, folderPart, trailer);
}

// The advice for a cell that would be a number with the other decimal separator (a point where
// the regional settings want a comma, or the other way round), naming the setting; empty for any
// other cell.
std::string DecimalSeparatorHint(Platform& platform, const ConversionFailure& failure) {
  const char separator = platform.DecimalSeparator();
  const char other = separator == ',' ? '.' : separator == '.' ? ',' : '\0';
  if (other == '\0' || failure.realText.find(other) == std::string::npos ||
      !ReadsAsReal(failure.realText, other)) {
    return {};
  }
  const NumericSetting setting = platform.DecimalSeparatorSetting();
  return Filled(other == '.' ? texts::kHintPointNotComma : texts::kHintCommaNotPoint,
                {platform.DisplayText(setting.locale), setting.variable});
}

// The advice after a cell that is no number: on the decimal separator, and on a spreadsheet
// program where the line's cells look split.
std::string CellFailureHint(Platform& platform, const ConversionFailure& failure) {
  std::string hint = DecimalSeparatorHint(platform, failure);
  if (failure.lineSplit) hint += (hint.empty() ? "" : "\n") + std::string(texts::kHintSpreadsheet);
  return hint;
}

// The runtime error box of a failed file operation (ShowFileFailure).
void FileFailureBox(Platform& platform, const FileFailure& failure, const std::string& yearText,
                    RuntimeBoxMore more, const std::string& trailer) {
  // Advice of their own: access denied (the box names the folder too), another program holding
  // the file, a full disk.
  if (more.folder.empty() && failure.code == windows_code::kAccessDenied) {
    more.folder = platform.WorkingFolder();
  }
  if (failure.code == windows_code::kSharingViolation) more.hint = texts::kHintHeldOpen;
  if (failure.code == windows_code::kDiskFull) more.hint = texts::kHintDiskFull;
  ShowRuntimeError(platform, texts::kFileFailureClass, failure.address,
                   FileFailureMessage(failure.code), ShownPlace(platform, failure.place, yearText),
                   more, trailer);
}

}  // namespace

std::vector<std::string> IncompleteExports(Platform& platform, const std::string& yearText,
                                           const YearTables& tables) {
  std::vector<std::string> hints;
  const auto name = [&](std::string_view code) {
    return platform.DisplayText(InputFileName(code, yearText));
  };
  const int days = DaysOfYear(yearText);
  const auto dayRows = [&](std::string_view code, int rows) {
    if (days > 0 && rows != days) {
      hints.push_back(rows == 1 ? Filled(texts::kHintDay, {name(code), std::to_string(days)})
                                : Filled(texts::kHintDays,
                                         {name(code), std::to_string(rows), std::to_string(days)}));
    }
  };
  dayRows(kSunExport.code, tables.SunTable.count);
  dayRows(kMoonExport.code, tables.MoonTable.count);
  for (int k = 0; k < kPlanetCount; ++k) {
    dayRows(kPlanetExports[k].code, tables.PlanetTables[static_cast<std::size_t>(k)].count);
  }
  if (tables.SpotTable.count == 0) {
    hints.push_back(Filled(texts::kHintNoTransits, {name(kSpotExport.code)}));
  }
  int events = 0;
  for (const SatEvents& satellite : tables.SatTables) events += satellite.count;
  if (events == 0) hints.push_back(Filled(texts::kHintNoEvents, {name(kSatExport.code)}));
  return hints;
}

void ShowDroppedLine(Platform& platform, const std::string& text, const Place& place,
                     const std::string& yearText) {
  const std::string where = ShownPlace(platform, place, yearText);
  platform.ShowMessage(where.empty() ? text : text + "\n" + where, texts::kTitleError,
                       BoxKind::Error, {});
}

void TellSkippedSatelliteLines(Platform& platform, const std::string& yearText, int skipped,
                               int validLines) {
  if (skipped <= 0) return;
  const std::string name = platform.DisplayText(InputFileName(kSatExport.code, yearText));
  const std::string first = std::string(texts::kBadSatellite) + "\n";
  if (validLines == 0) throw Stop{first + Filled(texts::kSatNoLineValid, {name})};
  platform.ShowMessage(
      first + (skipped == 1 ? Filled(texts::kSatLineSkipped, {name})
                            : Filled(texts::kSatLinesSkipped, {name, std::to_string(skipped)})),
      texts::kTitleError, BoxKind::Error, {});
}

void ShowAnswer(Platform& platform, const char* answer) {
  platform.ShowMessage(answer, texts::kTitleInfo, BoxKind::Notice, {});
}

void ShowDone(Platform& platform, const std::string& yearText, bool kept,
              const std::vector<std::string>& hints, const std::string& trailer) {
  std::string text = texts::kDone;
  text += '\n';
  text += Filled(kept ? texts::kWrittenKept : texts::kWrittenDeleted,
                 {platform.DisplayText(YearFileName(yearText))});
  for (std::size_t k = 0; k < hints.size() && k < kMostHints; ++k) text += "\n" + hints[k];
  if (hints.size() == kMostHints + 1) {
    text += "\n";
    text += texts::kHintOneMore;
  } else if (hints.size() > kMostHints) {
    text += "\n" + Filled(texts::kHintMore, {std::to_string(hints.size() - kMostHints)});
  }
  Show(platform, text, texts::kTitleInfo, BoxKind::Information, {}, trailer);
}

void ShowStop(Platform& platform, const Stop& stop, const std::string& yearText,
              const std::string& trailer) {
  std::string text = stop.text;
  SystemPart argument;
  if (stop.argumentFrom < text.size()) {
    argument = {SystemPart::Kind::Argument, stop.argumentFrom,
                std::min(stop.argumentSize, text.size() - stop.argumentFrom)};
  }
  const std::string where = ShownPlace(platform, stop.place, yearText);
  if (!where.empty()) text += "\n" + where;
  Show(platform, text, texts::kTitleError, BoxKind::Error, argument, trailer);
}

void ShowExportsMissing(Platform& platform, const std::string& yearText, bool folderDropped,
                        const std::string& trailer) {
  std::string text = texts::kFilesMissing;
  if (folderDropped) {
    text += "\n";
    text += texts::kNoExportInFolder;
  } else {
    std::size_t missingCount = 0;
    const std::string missing = MissingExportsLine(platform, yearText, missingCount);
    if (!missing.empty()) text += "\n" + missing;
    // The second run after one that deleted the exports: none there, the year file is.
    const std::string yearFile =
        missingCount == kExportCount ? YearFileThereLine(platform, yearText) : std::string();
    if (!yearFile.empty()) text += "\n" + yearFile;
  }
  const SystemPart folderPart = AppendFolderLine(platform, text);
  const std::string others = folderDropped ? std::string() : OtherYearsLine(platform, yearText);
  if (!others.empty()) text += "\n" + others;
  Show(platform, text, texts::kTitleError, BoxKind::Error, folderPart, trailer);
}

void ShowSeveralYears(Platform& platform, const std::vector<std::string>& years,
                      const std::string& trailer) {
  std::string text = texts::kSeveralYears + YearList(platform, years);
  if (years.size() <= kMostYearsListed) text += '.';
  const SystemPart folderPart = AppendFolderLine(platform, text);
  text += "\n";
  text += texts::kHintDropOne;
  Show(platform, text, texts::kTitleError, BoxKind::Error, folderPart, trailer);
}

void ShowFolderBusy(Platform& platform, const std::string& trailer) {
  std::string text = texts::kFolderBusy;
  const SystemPart folderPart = AppendFolderLine(platform, text);
  Show(platform, text, texts::kTitleError, BoxKind::Error, folderPart, trailer);
}

void ShowFileChanged(Platform& platform, const std::string& file, const std::string& yearText,
                     bool renamed, const std::string& trailer) {
  std::string text = texts::kExportChanged + platform.DisplayText(file) + texts::kExportChangedEnd;
  const std::string written = WrittenAndKeptLine(platform, yearText, renamed);
  if (!written.empty()) text += "\n" + written;
  Show(platform, text, texts::kTitleError, BoxKind::Error, {}, trailer);
}

void ShowSheetChange(Platform& platform, const SheetChange& change, const std::string& yearText,
                     const std::string& trailer) {
  const std::string file = PlaceFile(platform, change.place, yearText);
  const std::string moon = platform.DisplayText(InputFileName(kMoonExport.code, yearText));
  std::string text, expected;
  switch (change.kind) {
    case SheetChange::Kind::BadDate:
      text = Filled(texts::kSheetBadDate, {change.found});
      expected = texts::kSheetBadDateExpected;
      break;
    case SheetChange::Kind::OtherDates:
      text = Filled(texts::kSheetOtherDates, {file, moon});
      expected = Filled(texts::kSheetOtherDatesExpected, {change.found, moon});
      break;
    case SheetChange::Kind::BadPhase:
      text = Filled(texts::kSheetBadPhase, {change.found});
      expected = texts::kSheetBadPhaseExpected;
      break;
    case SheetChange::Kind::SplitSatellite:
      text = Filled(texts::kSheetSplitSatellite, {change.found});
      expected = texts::kSheetSplitSatelliteExpected;
      break;
    case SheetChange::Kind::Unreadable:
      text = Filled(texts::kSheetUnreadable, {file});
      expected = texts::kSheetUnreadableExpected;
      break;
    case SheetChange::Kind::SplitLine:
      text = Filled(texts::kSheetSplitLine, {file});
      expected = Filled(texts::kSheetSplitLineExpected, {change.found});
      break;
  }
  text += "\n" + ShownPlace(platform, change.place, yearText) + "\n" + expected + "\n" +
          texts::kHintSpreadsheet;
  Show(platform, text, texts::kTitleError, BoxKind::Error, {}, trailer);
}

void ShowFileFailure(Platform& platform, const FileFailure& failure, const std::string& yearText,
                     bool renamed, const std::string& trailer) {
  FileFailureBox(platform, failure, yearText,
                 {{}, WrittenAndKeptLine(platform, yearText, renamed), {}}, trailer);
}

void ShowFolderNotEntered(Platform& platform, const FolderNotEntered& entered,
                          const std::string& yearText, const std::string& trailer) {
  FileFailureBox(platform, entered.failure, yearText, {entered.folder, {}, {}}, trailer);
}

void ShowConversionFailure(Platform& platform, const ConversionFailure& failure,
                           const std::string& yearText, const std::string& trailer) {
  ShowRuntimeError(platform, texts::kConversionFailureClass, failure.address, failure.message,
                   ShownPlace(platform, failure.place, yearText),
                   {{}, {}, CellFailureHint(platform, failure)}, trailer);
}

void ShowOutOfMemory(Platform& platform, const std::string& trailer) {
  ShowRuntimeError(platform, texts::kOutOfMemoryClass, nullptr, texts::kOutOfMemory, {}, {},
                   trailer);
}

void ShowOtherFailure(Platform& platform, const char* what, const std::string& trailer) {
  ShowRuntimeError(platform, texts::kOtherFailureClass, nullptr, what, {}, {}, trailer);
}

}  // namespace jahrtab
