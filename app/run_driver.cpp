#include "app/run_driver.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/removal.h"
#include "app/version.h"
#include "derive/calendar.h"
#include "derive/moon_separation.h"
#include "derive/sat_pairing.h"
#include "output/year_file_writer.h"
#include "readers/body_readers.h"
#include "readers/location_sun_reader.h"
#include "readers/read_context.h"
#include "readers/sat_reader.h"
#include "readers/sheet_changes.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/number_conversion.h"
#include "vocabulary/texts.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

namespace {

// With exactly this many arguments (the year and any second one) the exports are kept.
constexpr std::size_t kArgumentsThatKeep = 2;
// The first of two arguments, in any letter case, that keeps the exports of an export dropped
// as the second: a shortcut "JAHRTAB.EXE keep" takes drops.
constexpr std::string_view kKeepWord = "keep";
// Control characters (below the blank) have no place in a file name.
constexpr unsigned char kFirstPrintable = 32;
// Of the satellite lines with an invalid number, the first this many are shown each in a box of
// its own; the others are counted and told in one box after the export.
constexpr int kSatLinesShown = 3;
// The end box names at most this many exports that seem not to hold their whole year.
constexpr std::size_t kMostHints = 4;
// The missing-exports box names at most this many years of other exports in the folder.
constexpr std::size_t kMostOtherYears = 5;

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

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the texts are equal, with the letters A to Z in any case where `anyCase`.
bool SameText(std::string_view a, std::string_view b, bool anyCase) {
  if (!anyCase) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

// The year text becomes part of file names that the run deletes: it must not lead elsewhere.
bool IsSafeYearText(const std::string& yearText) {
  for (const char c : yearText) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < kFirstPrintable) {
      return false;
    }
  }
  return true;
}

// A year text as the run takes it: safe, and on Windows wholly in the code page that the exports
// and the year file are named in.
bool IsYearText(Platform& platform, const std::string& yearText) {
  return IsSafeYearText(yearText) && platform.FitsCodePage(yearText);
}

// The year text of an export's file name (one of the thirteen codes, a year text and ".TXT"), as
// it stands in the name; where the system's names match in any letter case, so do the code and
// the ending. Nothing for any other name.
std::optional<std::string> ExportYearText(std::string_view name, bool anyCase) {
  for (const std::string_view code : kExportCodes) {
    if (name.size() <= code.size() + kExportEnding.size() ||
        !SameText(name.substr(0, code.size()), code, anyCase) ||
        !SameText(name.substr(name.size() - kExportEnding.size()), kExportEnding, anyCase)) {
      continue;
    }
    return std::string(name.substr(code.size(), name.size() - code.size() - kExportEnding.size()));
  }
  return std::nullopt;
}

// An argument that names an existing export by its path, as a file manager passes a file dropped
// onto the program ("C:\Astro\2026\_SO2026.TXT"): the folder part as written (with its last
// separator; empty for a bare name) and the year text cut from the file name.
struct DroppedExport {
  std::string folder;
  std::string yearText;
};

std::optional<DroppedExport> AsDroppedExport(Platform& platform, const std::string& argument) {
  const std::size_t nameStart = platform.FileNameStart(argument);
  std::optional<std::string> yearText =
      ExportYearText(std::string_view(argument).substr(nameStart), platform.NamesIgnoreCase());
  if (!yearText || !IsSafeYearText(*yearText) || !platform.FileExists(argument)) {
    return std::nullopt;
  }
  return DroppedExport{argument.substr(0, nameStart), std::move(*yearText)};
}

// What the command line asks for: the year text (the folder of a dropped export entered) and
// whether the exports stay.
struct Request {
  std::string yearText;
  bool keep;
};

Request TakeRequest(Platform& platform, const std::vector<std::string>& arguments) {
  const bool keep = arguments.size() == kArgumentsThatKeep;
  std::size_t at = 0;  // the argument that names the year
  std::optional<DroppedExport> dropped;
  if (keep && SameText(arguments[0], kKeepWord, true)) {
    dropped = AsDroppedExport(platform, arguments[1]);
    if (dropped) at = 1;
  }
  if (!dropped) dropped = AsDroppedExport(platform, arguments[0]);
  const std::string& argument = arguments[at];
  const std::string yearText = dropped ? dropped->yearText : argument;
  if (!IsYearText(platform, yearText)) {
    throw Stop{texts::kBadYearText + argument, sizeof texts::kBadYearText - 1};
  }
  // The run goes on as one started in the export's folder with its year.
  if (dropped && !dropped->folder.empty()) {
    try {
      platform.ChangeFolder(dropped->folder);
    } catch (FileFailure& failure) {
      // The folder of the export dropped: its name is the file the user knows.
      failure.file = argument.substr(platform.FileNameStart(argument));
      throw;
    }
  }
  return {yearText, keep};
}

// The answers to --version and to --help (-h, /?) given as the only argument; nullptr for any
// other argument.
const char* AskedText(const std::string& argument) {
  static const std::string version = std::string(texts::kProgramName) + " " + kVersion;
  if (argument == "--version") return version.c_str();
  if (argument == "--help" || argument == "-h" || argument == "/?") return texts::kHelp;
  return nullptr;
}

// Tests every one of the thirteen names (not only up to the first that is missing).
bool CheckInputFiles(Platform& platform, const std::string& yearText) {
  bool all = true;
  for (const std::string& name : InputFileNames(yearText)) {
    if (!platform.FileExists(name)) all = false;
  }
  return all;
}

// "Es fehlen: _JU2026.TXT, _NE2026.TXT", or "Keiner der 13 Exporte für 2026 ist da."; empty
// when none is missing (any more).
std::string MissingExportsLine(Platform& platform, const std::string& yearText) {
  std::string names;
  std::size_t missing = 0;
  for (const std::string& name : InputFileNames(yearText)) {
    if (platform.FileExists(name)) continue;
    if (missing++ > 0) names += ", ";
    names += platform.DisplayText(name);
  }
  if (missing == 0) return {};
  if (missing == kExportCount)
    return Filled(texts::kNoExportThere, {platform.DisplayText(yearText)});
  return texts::kMissingExports + names;
}

// "Im Ordner liegen Exporte für: 2025, 2027": the years of the exports in the working folder
// that are no exports of `yearText`, sorted; empty when there are none.
std::string OtherYearsLine(Platform& platform, const std::string& yearText) {
  const bool anyCase = platform.NamesIgnoreCase();
  std::vector<std::string> years;
  for (const std::string& entry : platform.FolderEntries()) {
    std::optional<std::string> year = ExportYearText(entry, anyCase);
    if (year && !SameText(*year, yearText, anyCase) && IsYearText(platform, *year) &&
        platform.FileExists(entry)) {
      years.push_back(std::move(*year));
    }
  }
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  if (years.empty()) return {};
  std::string line = texts::kOtherYears;
  for (std::size_t k = 0; k < years.size() && k < kMostOtherYears; ++k) {
    if (k > 0) line += ", ";
    line += platform.DisplayText(years[k]);
  }
  if (years.size() > kMostOtherYears) line += texts::kMoreOtherYears;
  return line;
}

// Appends the line "Ordner: <the working folder's path, as the system gives it>" to `text` and
// returns where the path stands in it (nothing when the system gives no path).
SystemPart AppendFolderLine(Platform& platform, std::string& text) {
  const std::string folder = platform.WorkingFolder();
  if (folder.empty()) return {};
  text += '\n';
  text += texts::kFolderLookedIn;
  const SystemPart folderPart = {SystemPart::Kind::Path, text.size(), folder.size()};
  text += folder;
  return folderPart;
}

// The box "Nicht alle Dateien gefunden. …", then the exports missing, the folder looked in (as
// the system gives its path) and the years of other exports there.
void ShowExportsMissing(Platform& platform, const std::string& yearText) {
  std::string text = texts::kFilesMissing;
  const std::string missing = MissingExportsLine(platform, yearText);
  if (!missing.empty()) text += "\n" + missing;
  const SystemPart folderPart = AppendFolderLine(platform, text);
  const std::string others = OtherYearsLine(platform, yearText);
  if (!others.empty()) text += "\n" + others;
  platform.ShowMessage(text, texts::kTitleError, BoxKind::Error, folderPart);
}

// The place line of a failure for display: the file's name (made of the year text, which came
// from the command line) converted as the system passed it; empty for a failure of no file.
std::string ShownPlace(Platform& platform, Place place, const std::string& yearText) {
  if (place.file.empty() && !place.exportCode.empty()) {
    place.file = InputFileName(place.exportCode, yearText);
  }
  place.file = platform.DisplayText(place.file);
  return PlaceText(place);
}

// The year tables of one conversion in the platform's table memory, released at the end of
// the scope.
class TablesHeld {
 public:
  explicit TablesHeld(Platform& platform)
      : platform_(platform), tables_(new (platform.TableMemory(sizeof(YearTables))) YearTables) {}
  ~TablesHeld() { platform_.ReleaseTableMemory(tables_, sizeof(YearTables)); }
  TablesHeld(const TablesHeld&) = delete;
  TablesHeld& operator=(const TablesHeld&) = delete;

  YearTables& operator*() const { return *tables_; }

 private:
  // Released without a destructor call: nothing in the tables owns anything.
  static_assert(std::is_trivially_destructible_v<YearTables>);
  Platform& platform_;
  YearTables* tables_;
};

// The exports as they were read, in the order of their names in `yearText` (InputFileNames).
std::vector<FileRead> InNameOrder(const std::vector<FileRead>& read, const std::string& yearText) {
  std::vector<FileRead> ordered;
  for (const std::string& name : InputFileNames(yearText)) {
    for (const FileRead& file : read) {
      if (file.name == name) ordered.push_back(file);
    }
  }
  return ordered;
}

// The lines for the end box about exports that seem not to hold their whole year, in the order
// in which they are read: a day export (sun, moon, each planet) with another number of rows than
// the year has days (when the year text names a year), a Red Spot export without a transit, a
// satellite export without an event. Read from the tables before the pairing changes them.
std::vector<std::string> IncompleteExports(Platform& platform, const std::string& yearText,
                                           const YearTables& tables) {
  std::vector<std::string> hints;
  const auto name = [&](std::string_view code) {
    return platform.DisplayText(InputFileName(code, yearText));
  };
  const int days = DaysOfYear(yearText);
  const auto dayRows = [&](std::string_view code, int rows) {
    if (days > 0 && rows != days) {
      hints.push_back(
          Filled(texts::kHintDays, {name(code), std::to_string(rows), std::to_string(days)}));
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

// After the satellite export: the lines with an invalid number beyond those shown one by one
// (`skipped`), in one box; when not one line had a valid number the export was made with other
// settings, and the run stops.
void TellSkippedSatelliteLines(Platform& platform, const std::string& yearText, int skipped,
                               int validLines) {
  if (skipped <= 0) return;
  const std::string name = platform.DisplayText(InputFileName(kSatExport.code, yearText));
  const std::string first = std::string(texts::kBadSatellite) + "\n";
  if (validLines == 0) throw Stop{first + Filled(texts::kSatNoLineValid, {name})};
  platform.ShowMessage(first + Filled(texts::kSatLinesSkipped, {name, std::to_string(skipped)}),
                       texts::kTitleError, BoxKind::Error, {});
}

}  // namespace

Converted ConvertYear(Platform& platform, const std::string& yearText,
                      const std::function<void(Phase)>& phaseDone) {
  const auto done = [&phaseDone](Phase phase) {
    if (phaseDone) phaseDone(phase);
  };
  // What the readers are given: the decimal separator of the user's settings, read once, the
  // notice of a dropped satellite line, shown at once with its line, before the reader reads the
  // next line (the first kSatLinesShown of them; the others are counted), and the list of the
  // exports read.
  int badSatelliteLines = 0;
  std::vector<FileRead> read;
  const ReadContext context{
      platform, yearText, platform.DecimalSeparator(),
      [&platform, &yearText, &badSatelliteLines](const std::string& text, const Place& place) {
        if (++badSatelliteLines > kSatLinesShown) return;
        const std::string where = ShownPlace(platform, place, yearText);
        platform.ShowMessage(where.empty() ? text : text + "\n" + where, texts::kTitleError,
                             BoxKind::Error, {});
      },
      &read};
  // The tables are large: they live in memory of their own from the platform (all zero, its
  // pages in place) for the length of the conversion. Their rows are not cleared beyond that
  // (only the counts are set): a row is filled when it is appended.
  const TablesHeld tables(platform);
  const Location location = ReadLocation(context);
  ReadSun(context, *tables);
  ReadMoon(context, *tables);
  ReadPlanets(context, *tables);
  ReadSpotTransits(context, *tables);
  const int validSatelliteLines = ReadSatEvents(context, *tables);
  TellSkippedSatelliteLines(platform, yearText, badSatelliteLines - kSatLinesShown,
                            validSatelliteLines);
  CheckDateForms(*tables);
  Converted converted;
  converted.hints = IncompleteExports(platform, yearText, *tables);
  done(Phase::Read);
  PairSatEvents(*tables);
  done(Phase::Pair);
  ComputeMoonDistances(*tables);
  done(Phase::MoonDistances);
  converted.exports = InNameOrder(read, yearText);
  WriteYearFile(platform, yearText, *tables, location,
                [&] { CheckUnchanged(platform, converted.exports); });
  done(Phase::Write);
  return converted;
}

namespace {

// Another run holds the lock of the working folder.
struct FolderBusy {};

// The lock of the working folder for the length of its scope: FolderBusy when another run holds
// it; where the file system refuses such locks the run goes on without.
class FolderLocked {
 public:
  explicit FolderLocked(Platform& platform) : platform_(platform) {
    const Platform::FolderLock lock = platform.LockFolder();
    if (lock == Platform::FolderLock::Busy) throw FolderBusy{};
    held_ = lock == Platform::FolderLock::Held;
  }
  ~FolderLocked() {
    if (held_) platform_.UnlockFolder();
  }
  FolderLocked(const FolderLocked&) = delete;
  FolderLocked& operator=(const FolderLocked&) = delete;

 private:
  Platform& platform_;
  bool held_ = false;
};

// Releases the signals held back, at the end of its scope.
class SignalsReleased {
 public:
  explicit SignalsReleased(Platform& platform) : platform_(platform) {}
  ~SignalsReleased() { platform_.ReleaseSignals(); }
  SignalsReleased(const SignalsReleased&) = delete;
  SignalsReleased& operator=(const SignalsReleased&) = delete;

 private:
  Platform& platform_;
};

// "Konvertierung abgeschlossen", then what was written and what became of the exports, and the
// exports that seem incomplete (at most kMostHints of them, then how many more).
void ShowDone(Platform& platform, const std::string& yearText, bool kept,
              const std::vector<std::string>& hints) {
  std::string text = texts::kDone;
  text += '\n';
  text += Filled(kept ? texts::kWrittenKept : texts::kWrittenDeleted,
                 {platform.DisplayText(YearFileName(yearText))});
  for (std::size_t k = 0; k < hints.size() && k < kMostHints; ++k) text += "\n" + hints[k];
  if (hints.size() > kMostHints) {
    text += "\n" + Filled(texts::kHintMore, {std::to_string(hints.size() - kMostHints)});
  }
  platform.ShowMessage(text, texts::kTitleInfo, BoxKind::Information, {});
}

// A "FEHLER" box that ends the run: the text (its end as the system passed it, where it came
// from the command line) and the line it names.
int ShowStop(Platform& platform, const Stop& stop, const std::string& yearText) {
  std::string text = stop.text;
  SystemPart argument;
  if (stop.argumentFrom < text.size()) {
    argument = {SystemPart::Kind::Argument, stop.argumentFrom, text.size() - stop.argumentFrom};
  }
  const std::string where = ShownPlace(platform, stop.place, yearText);
  if (!where.empty()) text += "\n" + where;
  platform.ShowMessage(text, texts::kTitleError, BoxKind::Error, argument);
  return kExitStopped;
}

// The runtime error box, with a line of advice after the place where the cause is known.
int ShowRuntimeError(Platform& platform, const char* className, const void* address,
                     const std::string& message, const std::string& placeText = {},
                     const std::string& hint = {}) {
  std::string text =
      RuntimeErrorText(className, platform.ModuleName(), address, message, placeText);
  if (!hint.empty()) text += "\n" + hint;
  platform.ShowMessage(text, texts::kTitleRuntime, BoxKind::RuntimeError, {});
  return kExitRuntimeError;
}

// The advice for a cell that would be a number with the other decimal separator (a point where
// the regional settings want a comma, or the other way round); empty for any other cell.
std::string DecimalSeparatorHint(const ConversionFailure& failure, char separator) {
  const char other = separator == ',' ? '.' : separator == '.' ? ',' : '\0';
  if (other == '\0' || failure.realText.find(other) == std::string::npos ||
      !ReadsAsReal(failure.realText, other)) {
    return {};
  }
  return other == '.' ? texts::kHintPointNotComma : texts::kHintCommaNotPoint;
}

// The "FEHLER" box of an export that a spreadsheet program changed: the finding, its place, what
// was expected and the hint where the guide says how to keep an export.
int ShowSheetChange(Platform& platform, const SheetChange& change, const std::string& yearText) {
  const std::string file = platform.DisplayText(
      change.place.file.empty() ? InputFileName(change.place.exportCode, yearText)
                                : change.place.file);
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
  }
  text += "\n" + ShownPlace(platform, change.place, yearText) + "\n" + expected + "\n" +
          texts::kHintSpreadsheet;
  platform.ShowMessage(text, texts::kTitleError, BoxKind::Error, {});
  return kExitStopped;
}

// The advice after a cell that is no number: on the decimal separator, and on a spreadsheet
// program where the line's cells look split.
std::string CellFailureHint(const ConversionFailure& failure, char separator) {
  std::string hint = DecimalSeparatorHint(failure, separator);
  if (failure.lineSplit) hint += (hint.empty() ? "" : "\n") + std::string(texts::kHintSpreadsheet);
  return hint;
}

int ShowFileFailure(Platform& platform, const FileFailure& failure, const std::string& yearText) {
  Place place;
  place.file = failure.file;
  place.line = failure.line;
  // Code 112: the disk is full, or a quota or the file size limit is reached.
  constexpr int kDiskFull = 112;
  return ShowRuntimeError(platform, texts::kFileFailureClass, failure.address,
                          FileFailureMessage(failure.code), ShownPlace(platform, place, yearText),
                          failure.code == kDiskFull ? texts::kHintDiskFull : "");
}

}  // namespace

int RunConversion(Platform& platform) {
  // The year text names the files that a failure's place line shows.
  std::string yearText;
  try {
    const std::vector<std::string> arguments = platform.Arguments();
    if (arguments.empty()) throw Stop{std::string(texts::kUsage) + "\n" + texts::kUsageMore};
    if (arguments.size() == 1) {
      if (const char* asked = AskedText(arguments[0])) {
        platform.ShowMessage(asked, texts::kTitleInfo, BoxKind::Notice, {});
        return kExitDone;
      }
    }
    const Request request = TakeRequest(platform, arguments);
    yearText = request.yearText;

    std::vector<std::string> hints;
    {
      // One run in a folder at a time, from before the first look at the exports until after the
      // last deletion.
      const FolderLocked locked(platform);
      if (!CheckInputFiles(platform, yearText)) throw ExportsMissing{};
      // Signals are held back from the rename of the year file (in ConvertYear) until the last
      // deletion, also when a failure ends the run: a run that replaced the year file finishes.
      const SignalsReleased released(platform);
      const Converted converted = ConvertYear(platform, yearText);
      hints = converted.hints;
      // All thirteen or none, and only the files read: an export that changed or cannot be
      // deleted leaves every one in place.
      if (!request.keep) RemoveAllOrNone(platform, converted.exports);
    }
    ShowDone(platform, yearText, request.keep, hints);
    return kExitDone;
  } catch (const Stop& stop) {
    return ShowStop(platform, stop, yearText);
  } catch (const ExportsMissing&) {
    ShowExportsMissing(platform, yearText);
    return kExitStopped;
  } catch (const FolderBusy&) {
    std::string text = texts::kFolderBusy;
    const SystemPart folderPart = AppendFolderLine(platform, text);
    platform.ShowMessage(text, texts::kTitleError, BoxKind::Error, folderPart);
    return kExitStopped;
  } catch (const FileChanged& changed) {
    platform.ShowMessage(
        texts::kExportChanged + platform.DisplayText(changed.file) + texts::kExportChangedEnd,
        texts::kTitleError, BoxKind::Error, {});
    return kExitStopped;
  } catch (const FileFailure& failure) {
    return ShowFileFailure(platform, failure, yearText);
  } catch (const SheetChange& change) {
    return ShowSheetChange(platform, change, yearText);
  } catch (const ConversionFailure& failure) {
    return ShowRuntimeError(platform, texts::kConversionFailureClass, failure.address,
                            failure.message, ShownPlace(platform, failure.place, yearText),
                            CellFailureHint(failure, platform.DecimalSeparator()));
  } catch (const std::bad_alloc&) {
    return ShowRuntimeError(platform, texts::kOutOfMemoryClass, nullptr, texts::kOutOfMemory);
  } catch (const std::exception& failure) {
    // Nothing of ours throws these; should the library, the run still ends through the box.
    return ShowRuntimeError(platform, texts::kOtherFailureClass, nullptr, failure.what());
  }
}

}  // namespace jahrtab
