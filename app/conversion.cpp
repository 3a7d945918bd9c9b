#include "app/conversion.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "app/boxes.h"
#include "app/command_line.h"
#include "app/removal.h"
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
#include "vocabulary/year_tables.h"

namespace jahrtab {

namespace {

// Of the satellite lines with an invalid number, the first this many are shown each in a box of
// its own; the others are counted and told in one box after the export.
constexpr int kSatLinesShown = 3;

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

}  // namespace

Converted ConvertYear(Platform& platform, const std::string& yearText,
                      const std::function<void(Phase)>& phaseDone,
                      const std::function<void()>& renamed) {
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
        if (++badSatelliteLines <= kSatLinesShown) ShowDroppedLine(platform, text, place, yearText);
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
  WriteYearFile(
      platform, yearText, *tables, location, [&] { CheckUnchanged(platform, converted.exports); },
      renamed);
  done(Phase::Write);
  return converted;
}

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
      ShowAnswer(platform, asked);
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
      const Converted converted =
          ConvertYear(platform, yearText, {}, [&renamed] { renamed = true; });
      hints = converted.hints;
      // All thirteen or none, and only the files read: an export that changed or cannot be
      // deleted leaves every one in place.
      if (!request.keep) RemoveAllOrNone(platform, converted.exports);
    }
    ShowDone(platform, yearText, request.keep, hints, trailer);
    return kExitDone;
  } catch (const Stop& stop) {
    ShowStop(platform, stop, yearText, trailer);
    return kExitStopped;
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
    ShowFolderBusy(platform, trailer);
    return kExitStopped;
  } catch (const FileChanged& changed) {
    ShowFileChanged(platform, changed.file, yearText, renamed, trailer);
    return kExitStopped;
  } catch (const SheetChange& change) {
    ShowSheetChange(platform, change, yearText, trailer);
    return kExitStopped;
  } catch (const FolderNotEntered& entered) {
    ShowFolderNotEntered(platform, entered, yearText, trailer);
    return kExitRuntimeError;
  } catch (const FileFailure& failure) {
    ShowFileFailure(platform, failure, yearText, renamed, trailer);
    return kExitRuntimeError;
  } catch (const ConversionFailure& failure) {
    ShowConversionFailure(platform, failure, yearText, trailer);
    return kExitRuntimeError;
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(platform, trailer);
    return kExitRuntimeError;
  } catch (const std::exception& failure) {
    ShowOtherFailure(platform, failure.what(), trailer);
    return kExitRuntimeError;
  }
}

}  // namespace jahrtab
