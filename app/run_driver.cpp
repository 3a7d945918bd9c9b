#include "app/run_driver.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/version.h"
#include "derive/moon_separation.h"
#include "derive/sat_pairing.h"
#include "output/year_file_writer.h"
#include "readers/body_readers.h"
#include "readers/location_sun_reader.h"
#include "readers/read_context.h"
#include "readers/sat_reader.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/texts.h"
#include "vocabulary/year_tables.h"

namespace jahrtab {

namespace {

// With exactly this many arguments (the year and any second one) the exports are kept.
constexpr std::size_t kArgumentsThatKeep = 2;
// Control characters (below the blank) have no place in a file name.
constexpr unsigned char kFirstPrintable = 32;

// The year text becomes part of file names that the run deletes: it must not lead elsewhere.
bool IsSafeYearText(const std::string& yearText) {
  for (const char c : yearText) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < kFirstPrintable) {
      return false;
    }
  }
  return true;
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
  const std::string_view name = std::string_view(argument).substr(nameStart);
  for (const std::string_view code : kExportCodes) {
    if (name.size() <= code.size() + kExportEnding.size() || name.substr(0, code.size()) != code ||
        name.substr(name.size() - kExportEnding.size()) != kExportEnding) {
      continue;
    }
    std::string yearText(
        name.substr(code.size(), name.size() - code.size() - kExportEnding.size()));
    if (!IsSafeYearText(yearText) || !platform.FileExists(argument)) return std::nullopt;
    return DroppedExport{argument.substr(0, nameStart), std::move(yearText)};
  }
  return std::nullopt;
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

}  // namespace

std::vector<FileRead> ConvertYear(Platform& platform, const std::string& yearText,
                                  const std::function<void(Phase)>& phaseDone) {
  const auto done = [&phaseDone](Phase phase) {
    if (phaseDone) phaseDone(phase);
  };
  // What the readers are given: the decimal separator of the user's settings, read once, the
  // notice of a dropped satellite line, shown at once with its line, before the reader reads the
  // next line, and the list of the exports read.
  std::vector<FileRead> read;
  const ReadContext context{platform, yearText, platform.DecimalSeparator(),
                            [&platform, &yearText](const std::string& text, const Place& place) {
                              const std::string where = ShownPlace(platform, place, yearText);
                              platform.ShowMessage(where.empty() ? text : text + "\n" + where,
                                                   texts::kTitleError, BoxKind::Error);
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
  ReadSatEvents(context, *tables);
  done(Phase::Read);
  PairSatEvents(*tables);
  done(Phase::Pair);
  ComputeMoonDistances(*tables);
  done(Phase::MoonDistances);
  std::vector<FileRead> exports = InNameOrder(read, yearText);
  WriteYearFile(platform, yearText, *tables, location, exports);
  done(Phase::Write);
  return exports;
}

namespace {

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

int ShowRuntimeError(Platform& platform, const char* className, const void* address,
                     const std::string& message, const std::string& placeText = {}) {
  platform.ShowMessage(
      RuntimeErrorText(className, platform.ModuleName(), address, message, placeText),
      texts::kTitleRuntime, BoxKind::RuntimeError);
  return kExitRuntimeError;
}

}  // namespace

int RunConversion(Platform& platform) {
  // The year text names the files that a failure's place line shows.
  std::string yearText;
  try {
    const std::vector<std::string> arguments = platform.Arguments();
    if (arguments.empty()) throw Stop{texts::kUsage};
    if (arguments.size() == 1) {
      if (const char* asked = AskedText(arguments[0])) {
        platform.ShowMessage(asked, texts::kTitleInfo, BoxKind::Notice);
        return kExitDone;
      }
    }
    yearText = arguments[0];
    if (std::optional<DroppedExport> dropped = AsDroppedExport(platform, arguments[0])) {
      // The run goes on as one started in the export's folder with its year.
      if (!dropped->folder.empty()) {
        try {
          platform.ChangeFolder(dropped->folder);
        } catch (FileFailure& failure) {
          // The folder of the export dropped: its name is the file the user knows.
          failure.file = arguments[0].substr(platform.FileNameStart(arguments[0]));
          throw;
        }
      }
      yearText = std::move(dropped->yearText);
    } else if (!IsSafeYearText(yearText)) {
      throw Stop{texts::kBadYearText + yearText, sizeof texts::kBadYearText - 1};
    }
    if (!CheckInputFiles(platform, yearText)) throw Stop{texts::kFilesMissing};

    {
      // Signals are held back from the rename of the year file (in ConvertYear) until the last
      // deletion, also when a failure ends the run: a run that replaced the year file finishes.
      const SignalsReleased released(platform);
      const std::vector<FileRead> exports = ConvertYear(platform, yearText);
      // All thirteen or none, and only the files read: an export that changed or cannot be
      // deleted leaves every one in place.
      if (arguments.size() != kArgumentsThatKeep) platform.RemoveAll(exports);
    }
    platform.ShowMessage(texts::kDone, texts::kTitleInfo, BoxKind::Information);
    return kExitDone;
  } catch (const Stop& stop) {
    std::string text = stop.text;
    if (stop.argumentFrom < text.size()) {
      text.replace(stop.argumentFrom, std::string::npos,
                   platform.DisplayText(text.substr(stop.argumentFrom)));
    }
    platform.ShowMessage(text, texts::kTitleError, BoxKind::Error);
    return kExitStopped;
  } catch (const FileChanged& changed) {
    platform.ShowMessage(
        texts::kExportChanged + platform.DisplayText(changed.file) + texts::kExportChangedEnd,
        texts::kTitleError, BoxKind::Error);
    return kExitStopped;
  } catch (const FileFailure& failure) {
    Place place;
    place.file = failure.file;
    place.line = failure.line;
    return ShowRuntimeError(platform, texts::kFileFailureClass, failure.address,
                            FileFailureMessage(failure.code),
                            ShownPlace(platform, place, yearText));
  } catch (const ConversionFailure& failure) {
    return ShowRuntimeError(platform, texts::kConversionFailureClass, failure.address,
                            failure.message, ShownPlace(platform, failure.place, yearText));
  } catch (const std::bad_alloc&) {
    return ShowRuntimeError(platform, texts::kOutOfMemoryClass, nullptr, texts::kOutOfMemory);
  } catch (const std::exception& failure) {
    // Nothing of ours throws these; should the library, the run still ends through the box.
    return ShowRuntimeError(platform, texts::kOtherFailureClass, nullptr, failure.what());
  }
}

}  // namespace jahrtab
