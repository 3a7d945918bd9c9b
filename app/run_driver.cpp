#include "app/run_driver.h"

#include <exception>
#include <memory>
#include <new>
#include <string>

#include "app/failures.h"
#include "app/texts.h"
#include "app/year_tables.h"
#include "derive/moon_separation.h"
#include "derive/sat_pairing.h"
#include "output/year_file_writer.h"
#include "readers/body_readers.h"
#include "readers/input_names.h"
#include "readers/location_sun_reader.h"
#include "readers/number_conversion.h"
#include "readers/sat_reader.h"

namespace jahrtab {

namespace {

// The thirteen exports in the order in which they are checked and deleted.
constexpr const char* kExportCodes[] = {"_OR", "_SO", "_ME", "_VE", "_MA", "_JU", "_SA",
                                        "_UR", "_NE", "_PL", "_MO", "_JG", "_JM"};

// The year text becomes part of file names that the run deletes: it must not lead elsewhere.
bool IsSafeYearText(const std::string& yearText) {
  for (const char c : yearText) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

bool CheckInputFiles(Platform& platform, const std::string& yearText) {
  bool all = true;
  for (const char* code : kExportCodes) {
    if (!platform.FileExists(InputFileName(code, yearText))) all = false;
  }
  return all;
}

std::vector<std::string> ExportNames(const std::string& yearText) {
  std::vector<std::string> names;
  for (const char* code : kExportCodes) names.push_back(InputFileName(code, yearText));
  return names;
}

void Convert(Platform& platform, const std::string& yearText) {
  // The tables are large: they live on the heap for the length of the conversion. Their rows are
  // not cleared (only the counts are set): a row is filled when it is appended.
  std::unique_ptr<YearTables> tables(new YearTables);
  const std::string locationText = ReadLocation(platform, yearText);
  ReadSun(platform, yearText, *tables);
  ReadMoon(platform, yearText, *tables);
  ReadPlanets(platform, yearText, *tables);
  ReadSpotTransits(platform, yearText, *tables);
  ReadSatEvents(platform, yearText, *tables);
  PairSatEvents(*tables);
  ComputeMoonDistances(*tables);
  WriteYearFile(platform, yearText, *tables, locationText, ExportNames(yearText));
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

int ShowRuntimeError(Platform& platform, const char* className, const void* address,
                     const std::string& message) {
  platform.ShowMessage(RuntimeErrorText(className, platform.ModuleName(), address, message),
                       texts::kTitleRuntime, BoxKind::RuntimeError);
  return kExitRuntimeError;
}

}  // namespace

int RunConversion(Platform& platform) {
  try {
    const std::vector<std::string> arguments = platform.Arguments();
    if (arguments.empty()) throw Stop{texts::kUsage};
    const std::string& yearText = arguments[0];
    if (!IsSafeYearText(yearText)) throw Stop{texts::kBadYearText + yearText};
    if (!CheckInputFiles(platform, yearText)) throw Stop{texts::kFilesMissing};
    SetDecimalSeparator(platform.DecimalSeparator());

    {
      // Signals are held back from the rename of the year file (in Convert) until the last
      // deletion, also when a failure ends the run: a run that replaced the year file finishes.
      const SignalsReleased released(platform);
      Convert(platform, yearText);
      // All thirteen or none: an export that cannot be deleted leaves every one in place.
      if (arguments.size() != 2) platform.RemoveAll(ExportNames(yearText));
    }
    platform.ShowMessage(texts::kDone, texts::kTitleInfo, BoxKind::Information);
    return kExitDone;
  } catch (const Stop& stop) {
    platform.ShowMessage(stop.text, texts::kTitleError, BoxKind::Error);
    return kExitStopped;
  } catch (const FileFailure& failure) {
    return ShowRuntimeError(platform, texts::kFileFailureClass, failure.address,
                            FileFailureMessage(failure.code));
  } catch (const ConversionFailure& failure) {
    return ShowRuntimeError(platform, texts::kConversionFailureClass, failure.address,
                            failure.message);
  } catch (const std::bad_alloc&) {
    return ShowRuntimeError(platform, texts::kOutOfMemoryClass, nullptr, texts::kOutOfMemory);
  } catch (const std::exception& failure) {
    // Nothing of ours throws these; should the library, the run still ends through the box.
    return ShowRuntimeError(platform, texts::kOtherFailureClass, nullptr, failure.what());
  }
}

}  // namespace jahrtab
