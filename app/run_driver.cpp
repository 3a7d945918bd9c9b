#include "app/run_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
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

// The command line: the year text, what was dropped onto the program, the options.

// With exactly this many arguments (the year and any second one) the exports are kept.
constexpr std::size_t kArgumentsThatKeep = 2;
// The first of two arguments, in any letter case, that keeps the exports of an export dropped
// as the second: a shortcut "JAHRTAB.EXE keep" takes drops.
constexpr std::string_view kKeepWord = "keep";
// Control characters (below the blank) have no place in a file name.
constexpr unsigned char kFirstPrintable = 32;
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

// Tests every one of the thirteen names (not only up to the first that is missing).
bool CheckInputFiles(Platform& platform, const std::string& yearText) {
  bool all = true;
  for (const std::string& name : InputFileNames(yearText)) {
    if (!platform.FileExists(name)) all = false;
  }
  return all;
}

// A year text as the name of an export in a folder gives it (one dropped, or found there): digits
// alone, so that a copy ("_SO2026 (1).TXT", "_SO2026 - Kopie.TXT") is no export.
bool IsDroppedYearText(std::string_view yearText) {
  return !yearText.empty() &&
         std::all_of(yearText.begin(), yearText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The years of the exports in the working folder (year texts of digits alone: copies are none),
// sorted, each once.
std::vector<std::string> YearsInFolder(Platform& platform) {
  const bool anyCase = platform.NamesIgnoreCase();
  std::vector<std::string> years;
  for (const std::string& entry : platform.FolderEntries()) {
    std::optional<std::string> year = ExportYearText(entry, anyCase);
    if (year && IsDroppedYearText(*year) && platform.FileExists(entry)) {
      years.push_back(std::move(*year));
    }
  }
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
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

// A folder dropped in place of the year whose exports are of no year, or of several: the
// driver shows the box of each (with the folder, which is the working folder then).
struct NoExportInFolder {};
struct SeveralYears {
  std::vector<std::string> years;
};
// The folder of a drop could not be entered: the failure, and the folder as it was written.
struct FolderNotEntered {
  FileFailure failure;
  std::string folder;
};

// The year whose exports are in the working folder: the one year whose thirteen exports are all
// there, or, where no year has all thirteen, the one year of which any is (its box then names
// those missing).
std::string YearOfFolder(Platform& platform) {
  const std::vector<std::string> years = YearsInFolder(platform);
  if (years.empty()) throw NoExportInFolder{};
  std::vector<std::string> complete;
  for (const std::string& year : years) {
    if (CheckInputFiles(platform, year)) complete.push_back(year);
  }
  if (complete.size() == 1) return complete.front();
  if (complete.empty() && years.size() == 1) return years.front();
  throw SeveralYears{complete.empty() ? years : complete};
}

// What an argument names, as a file manager passes what is dropped onto the program: an existing
// export ("C:\Astro\2026\_SO2026.TXT"; a bare name too), a folder or another existing file (only
// a path, with a separator or a drive, names these: "2026" stays a year where a folder of that
// name exists), or none of them (a year text, "keep"). For an export the folder part as written
// (with its last separator; empty for a bare name) and the year text cut from its name; for a
// folder its path; for another file its name; and the argument itself.
struct Drop {
  enum class Kind { None, Export, Folder, OtherFile };
  Kind kind = Kind::None;
  std::string folder;
  std::string yearText;
  std::string name;
  std::string argument;
};

Drop AsDrop(Platform& platform, const std::string& argument) {
  if (SameText(argument, kKeepWord, true)) return {};
  const std::size_t nameStart = platform.FileNameStart(argument);
  const std::string name = argument.substr(nameStart);
  std::optional<std::string> yearText = ExportYearText(name, platform.NamesIgnoreCase());
  if (yearText && IsDroppedYearText(*yearText) && platform.FileExists(argument)) {
    return {Drop::Kind::Export, argument.substr(0, nameStart), std::move(*yearText), name,
            argument};
  }
  if (!platform.IsPath(argument)) return {};
  if (platform.IsFolder(argument)) return {Drop::Kind::Folder, argument, {}, {}, argument};
  if (platform.FileExists(argument)) return {Drop::Kind::OtherFile, {}, {}, name, argument};
  return {};
}

bool IsDrop(const Drop& drop) {
  return drop.kind != Drop::Kind::None;
}

// Makes `folder` the working folder; a failure names the folder as it was written and the file
// dropped from it (`name`; none for a folder dropped).
void EnterFolder(Platform& platform, const std::string& folder, const std::string& name) {
  try {
    platform.ChangeFolder(folder);
  } catch (FileFailure& failure) {
    failure.file = name;
    throw FolderNotEntered{failure, folder};
  }
}

// What the command line asks for: the year text (the folder of what was dropped entered) and
// whether the exports stay.
struct Request {
  std::string yearText;
  bool keep;
};

// The year text given in place of a drop, checked.
Request YearGiven(Platform& platform, const std::vector<std::string>& arguments) {
  const std::string& yearText = arguments.front();
  if (!IsYearText(platform, yearText)) {
    throw Stop{texts::kBadYearText + yearText, sizeof texts::kBadYearText - 1};
  }
  return {yearText, arguments.size() == kArgumentsThatKeep};
}

// What was dropped, as one run: exports of one year from one folder (one or several) convert
// that year there, a folder the year of its exports; anything else stops the run.
std::string DroppedYear(Platform& platform, const std::vector<Drop>& drops) {
  for (const Drop& drop : drops) {
    if (drop.kind == Drop::Kind::OtherFile) {
      const std::string text = texts::kNoExport + drop.name;
      throw Stop{
          text + "\n" + texts::kDropAdvice, sizeof texts::kNoExport - 1, {}, drop.name.size()};
    }
  }
  const bool anyCase = platform.NamesIgnoreCase();
  const Drop& first = drops.front();
  for (const Drop& drop : drops) {
    if (drops.size() > 1 &&
        (drop.kind != Drop::Kind::Export || first.kind != Drop::Kind::Export ||
         !SameText(drop.folder, first.folder, anyCase) || drop.yearText != first.yearText)) {
      throw Stop{texts::kDropOneYear};
    }
  }
  if (first.kind == Drop::Kind::Folder) {
    EnterFolder(platform, first.folder, {});
    return YearOfFolder(platform);
  }
  // The run goes on as one started in the export's folder with its year.
  if (!first.folder.empty()) EnterFolder(platform, first.folder, first.name);
  return first.yearText;
}

// The request of the arguments (none of them an option). Exports dropped (their paths, as a file
// manager passes them) convert their year in their folder, a folder dropped the year of the
// exports in it. One drop with a second argument keeps the exports (exactly two arguments);
// several drops keep them only after "keep" in front of them (a shortcut "JAHRTAB.EXE keep").
// Anything else is a year text, with the exports kept when there are exactly two arguments.
Request TakeRequest(Platform& platform, const std::vector<std::string>& arguments) {
  std::vector<Drop> drops;
  drops.reserve(arguments.size());
  for (const std::string& argument : arguments) drops.push_back(AsDrop(platform, argument));
  const auto allDrops = [&drops](std::size_t from) {
    return std::all_of(drops.begin() + static_cast<std::ptrdiff_t>(from), drops.end(), IsDrop);
  };
  if (arguments.size() >= 2 && SameText(arguments.front(), kKeepWord, true) && allDrops(1)) {
    drops.erase(drops.begin());
    return {DroppedYear(platform, drops), true};
  }
  if (arguments.size() >= 2 && allDrops(0)) return {DroppedYear(platform, drops), false};
  if (IsDrop(drops.front())) {
    return {DroppedYear(platform, {drops.front()}), arguments.size() == kArgumentsThatKeep};
  }
  return YearGiven(platform, arguments);
}

// The answers to --version and to --help (-h, /?); nullptr for any other argument.
const char* AskedText(const std::string& argument) {
  static const std::string version = std::string(texts::kProgramName) + " " + kVersion;
  if (argument == "--version") return version.c_str();
  if (argument == "--help" || argument == "-h" || argument == "/?") return texts::kHelp;
  return nullptr;
}

// An argument that begins with '-' is an option: a year text never does.
bool IsOption(const std::string& argument) {
  return !argument.empty() && argument.front() == '-';
}

// The usage box's text (after its first line, where there is one before it).
std::string UsageText() {
  return std::string(texts::kUsage) + "\n" + texts::kDropAdvice + "\n" + texts::kUsageMore;
}

// What the arguments ask to be told instead of a conversion: the answer to an option (at any
// place) or to "/?" (as the only argument); nullptr for a conversion. An option the program does
// not know stops the run with the usage box before anything else.
const char* AskedOfArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (IsOption(argument) && AskedText(argument) == nullptr) {
      throw Stop{texts::kUnknownOption + argument + "\n" + UsageText(),
                 sizeof texts::kUnknownOption - 1,
                 {},
                 argument.size()};
    }
  }
  for (const std::string& argument : arguments) {
    if (IsOption(argument)) return AskedText(argument);
  }
  return arguments.size() == 1 ? AskedText(arguments.front()) : nullptr;
}

// The hint shown at the end of every box of a run whose drop lies in a zip archive that is only
// opened, not unpacked; empty otherwise.
std::string ArchiveHint(Platform& platform, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (platform.IsPath(argument) && platform.InOpenedArchive(argument)) {
      return texts::kHintInArchive;
    }
  }
  return {};
}

// The conversion and what it tells on the way.

// Of the satellite lines with an invalid number, the first this many are shown each in a box of
// its own; the others are counted and told in one box after the export.
constexpr int kSatLinesShown = 3;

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

// After the satellite export: the lines with an invalid number beyond those shown one by one
// (`skipped`), in one box; when not one line had a valid number the export was made with other
// settings, and the run stops.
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

// The boxes of a run: the missing exports, the end box, the "FEHLER" and the runtime error box.

// The end box names at most this many exports that seem not to hold their whole year.
constexpr std::size_t kMostHints = 4;
// Windows error codes that have advice of their own: access denied (the box names the folder
// too), another program holding the file (sharing violation), a full disk (or a quota or the
// file size limit reached).
constexpr int kAccessDenied = 5;
constexpr int kSharingViolation = 32;
constexpr int kDiskFull = 112;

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
// 2026 ist da."; empty when none is missing (any more).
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

// The box "Nicht alle Dateien gefunden. …", then the exports missing (or, for a folder dropped,
// that it holds none), the year file when it is there while all exports are missing (a second
// run), the folder looked in (as the system gives its path) and the years of other exports
// there.
void ShowExportsMissing(Platform& platform, const std::string& yearText, bool folderDropped,
                        const std::string& trailer) {
  std::string text = texts::kFilesMissing;
  if (folderDropped) {
    text += "\n";
    text += texts::kNoExportInFolder;
  } else {
    const std::string missing = MissingExportsLine(platform, yearText);
    if (!missing.empty()) text += "\n" + missing;
    bool none = true;
    for (const std::string& name : InputFileNames(yearText))
      none = none && !platform.FileExists(name);
    const std::string yearFile = none ? YearFileThereLine(platform, yearText) : std::string();
    if (!yearFile.empty()) text += "\n" + yearFile;
  }
  const SystemPart folderPart = AppendFolderLine(platform, text);
  const std::string others = folderDropped ? std::string() : OtherYearsLine(platform, yearText);
  if (!others.empty()) text += "\n" + others;
  Show(platform, text, texts::kTitleError, BoxKind::Error, folderPart, trailer);
}

// A folder dropped whose exports are of several years: the years, the folder, and the advice to
// drop one export.
void ShowSeveralYears(Platform& platform, const std::vector<std::string>& years,
                      const std::string& trailer) {
  std::string text = texts::kSeveralYears + YearList(platform, years);
  if (years.size() <= kMostYearsListed) text += '.';
  const SystemPart folderPart = AppendFolderLine(platform, text);
  text += "\n";
  text += texts::kHintDropOne;
  Show(platform, text, texts::kTitleError, BoxKind::Error, folderPart, trailer);
}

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

// A "FEHLER" box that ends the run: the text (its part as the system passed it, where it came
// from the command line) and the line it names.
int ShowStop(Platform& platform, const Stop& stop, const std::string& yearText,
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
  return kExitStopped;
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
int ShowRuntimeError(Platform& platform, const char* className, const void* address,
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
  return kExitRuntimeError;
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

// The "FEHLER" box of an export that a spreadsheet program changed: the finding, its place, what
// was expected and the hint where the guide says how to keep an export.
int ShowSheetChange(Platform& platform, const SheetChange& change, const std::string& yearText,
                    const std::string& trailer) {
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
    case SheetChange::Kind::SplitLine:
      text = Filled(texts::kSheetSplitLine, {file});
      expected = Filled(texts::kSheetSplitLineExpected, {change.found});
      break;
  }
  text += "\n" + ShownPlace(platform, change.place, yearText) + "\n" + expected + "\n" +
          texts::kHintSpreadsheet;
  Show(platform, text, texts::kTitleError, BoxKind::Error, {}, trailer);
  return kExitStopped;
}

// The advice after a cell that is no number: on the decimal separator, and on a spreadsheet
// program where the line's cells look split.
std::string CellFailureHint(Platform& platform, const ConversionFailure& failure) {
  std::string hint = DecimalSeparatorHint(platform, failure);
  if (failure.lineSplit) hint += (hint.empty() ? "" : "\n") + std::string(texts::kHintSpreadsheet);
  return hint;
}

// The runtime error box of a failed file operation: the file, for access denied the folder (the
// working folder, or the one that could not be entered), and advice for a held file or a full
// disk.
int ShowFileFailure(Platform& platform, const FileFailure& failure, const std::string& yearText,
                    RuntimeBoxMore more, const std::string& trailer) {
  Place place;
  place.file = failure.file;
  place.line = failure.line;
  if (more.folder.empty() && failure.code == kAccessDenied) more.folder = platform.WorkingFolder();
  if (failure.code == kSharingViolation) more.hint = texts::kHintHeldOpen;
  if (failure.code == kDiskFull) more.hint = texts::kHintDiskFull;
  return ShowRuntimeError(platform, texts::kFileFailureClass, failure.address,
                          FileFailureMessage(failure.code), ShownPlace(platform, place, yearText),
                          more, trailer);
}

}  // namespace

int RunConversion(Platform& platform) {
  // The year text names the files that a failure's place line shows; `renamed` tells that the
  // year file is in place (a failure after it leaves it written); `trailer` ends every box.
  std::string yearText;
  bool renamed = false;
  std::string trailer;
  try {
    const std::vector<std::string> arguments = platform.Arguments();
    if (arguments.empty()) throw Stop{UsageText()};
    if (const char* asked = AskedOfArguments(arguments)) {
      platform.ShowMessage(asked, texts::kTitleInfo, BoxKind::Notice, {});
      return kExitDone;
    }
    trailer = ArchiveHint(platform, arguments);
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
      renamed = true;
      hints = converted.hints;
      // All thirteen or none, and only the files read: an export that changed or cannot be
      // deleted leaves every one in place.
      if (!request.keep) RemoveAllOrNone(platform, converted.exports);
    }
    ShowDone(platform, yearText, request.keep, hints, trailer);
    return kExitDone;
  } catch (const Stop& stop) {
    return ShowStop(platform, stop, yearText, trailer);
  } catch (const ExportsMissing&) {
    ShowExportsMissing(platform, yearText, false, trailer);
    return kExitStopped;
  } catch (const NoExportInFolder&) {
    ShowExportsMissing(platform, yearText, true, trailer);
    return kExitStopped;
  } catch (const SeveralYears& several) {
    ShowSeveralYears(platform, several.years, trailer);
    return kExitStopped;
  } catch (const FolderBusy&) {
    std::string text = texts::kFolderBusy;
    const SystemPart folderPart = AppendFolderLine(platform, text);
    Show(platform, text, texts::kTitleError, BoxKind::Error, folderPart, trailer);
    return kExitStopped;
  } catch (const FileChanged& changed) {
    std::string text =
        texts::kExportChanged + platform.DisplayText(changed.file) + texts::kExportChangedEnd;
    const std::string written = WrittenAndKeptLine(platform, yearText, renamed);
    if (!written.empty()) text += "\n" + written;
    Show(platform, text, texts::kTitleError, BoxKind::Error, {}, trailer);
    return kExitStopped;
  } catch (const FolderNotEntered& entered) {
    return ShowFileFailure(platform, entered.failure, yearText, {entered.folder, {}, {}}, trailer);
  } catch (const FileFailure& failure) {
    return ShowFileFailure(platform, failure, yearText,
                           {{}, WrittenAndKeptLine(platform, yearText, renamed), {}}, trailer);
  } catch (const SheetChange& change) {
    return ShowSheetChange(platform, change, yearText, trailer);
  } catch (const ConversionFailure& failure) {
    return ShowRuntimeError(platform, texts::kConversionFailureClass, failure.address,
                            failure.message, ShownPlace(platform, failure.place, yearText),
                            {{}, {}, CellFailureHint(platform, failure)}, trailer);
  } catch (const std::bad_alloc&) {
    return ShowRuntimeError(platform, texts::kOutOfMemoryClass, nullptr, texts::kOutOfMemory, {},
                            {}, trailer);
  } catch (const std::exception& failure) {
    // Nothing of ours throws these; should the library, the run still ends through the box.
    return ShowRuntimeError(platform, texts::kOtherFailureClass, nullptr, failure.what(), {}, {},
                            trailer);
  }
}

}  // namespace jahrtab
