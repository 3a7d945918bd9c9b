// Fuzz target: a whole conversion run in memory with one export replaced by the fuzz input.
//
// Input layout: the code of the export it replaces, as the export list has it ("_MO", see
// vocabulary/exports.h), one byte of the circumstances of the run (bit 0 an old year file is
// present, bit 1 the exports are kept, bit 2 the disk fills after (bits 3 and 4) * 2000 bytes of
// the year file, bit 5 another run holds the folder, so that this one is refused at once), then
// the export's bytes. An input that begins with no export's code
// runs nothing. The export is found by its code, not by its place in the list, so that a seed
// keeps its meaning when an export is added. The other exports are the first lines of the bundled
// year, which convert on their own.
//
// After the run the outcome must agree with the exit code:
//   0  the year file starts with "V2" and holds every section, no temporary file, the exports
//      deleted (one argument) or untouched (two arguments), the end message as the last box
//      (saying so on its second line, hints after it); the year file was synced before its
//      rename, every export compared with the file read after that sync and before the rename,
//      the rename synced before the first deletion, every export opened for its removal and its
//      content read again after that and before the folder's check, and every export marked for
//      its removal before the first one is removed;
//   1  the runtime error box, 2 a "FEHLER" box, as the last box; in both every export and an old
//      year file byte-identical, no new file. A runtime error box of a cell that is no number or
//      of a failed file operation names on its third line one of the thirteen exports or the
//      year file, with at most a hint after it.
// At most three invalid-satellite boxes, each naming its line of _JM, and one box counting the
// lines skipped after them may come first; nothing else. Signals are released at the end of
// every run.
//
// The export runs again as other programs would save the same Windows-1252 text: UTF-8 with and
// without a byte-order mark, UTF-16 with one (little-endian for an export of odd size,
// big-endian for even). These runs must agree with each other in exit code, boxes and year file,
// and with the run of the bytes themselves where those can only be read as Windows-1252 (no zero
// byte, no UTF-16 mark in front, no byte that can begin a UTF-8 sequence). A violation aborts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/conversion.h"
#include "output/year_file_writer.h"
#include "tests/saved_as.h"
#include "tests/unit/memory_platform.h"
#include "vocabulary/exports.h"
#include "vocabulary/texts.h"

namespace {

using jahrtab::BoxKind;
using jahrtab::testing::MemoryPlatform;
using jahrtab::testing::SavedAs;

using jahrtab::kExportCodes;
using jahrtab::kExportCount;

const char kYear[] = "2026";
// The year file's name, _2026.TXT.
const std::string& YearFile() {
  static const std::string name = jahrtab::YearFileName(kYear);
  return name;
}
const char kOldYearFile[] = "V2\r\nthe year file of an earlier run\r\n";

// The first `lines` lines of a bundled export (with their line ends).
std::string FirstLines(const std::string& code, int lines) {
  const std::string path =
      std::string(JAHRTAB_SAMPLE_DIR) + "/" + jahrtab::InputFileName(code, kYear);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string bytes = whole.str();
  std::size_t end = 0;
  for (int k = 0; k < lines && end < bytes.size(); ++k) {
    const std::size_t lf = bytes.find('\n', end);
    end = lf == std::string::npos ? bytes.size() : lf + 1;
  }
  if (end == 0) {
    std::fprintf(stderr, "fuzz_conversion: cannot read %s\n", path.c_str());
    std::abort();
  }
  return bytes.substr(0, end);
}

std::string Name(std::string_view code) {
  return jahrtab::InputFileName(code, kYear);
}

[[noreturn]] void Violation(const char* what, const MemoryPlatform& platform, int exitCode) {
  std::fprintf(stderr, "fuzz_conversion: %s (exit code %d)\n", what, exitCode);
  for (const auto& box : platform.boxes) {
    std::fprintf(stderr, "  box [%s] %s\n", box.title.c_str(), box.text.c_str());
  }
  for (const auto& [name, bytes] : platform.files) {
    std::fprintf(stderr, "  file %s (%zu bytes)\n", name.c_str(), bytes.size());
  }
  std::abort();
}

// A small valid year: three days of every daily export, the Red Spot transits and the
// satellite phenomena of the first days.
const std::map<std::string, std::string>& BaseYear() {
  static const std::map<std::string, std::string> year = [] {
    std::map<std::string, std::string> files;
    for (const std::string_view code : kExportCodes) {
      const int lines = code == jahrtab::kLocationExport.code ? 1
                        : code == jahrtab::kSpotExport.code   ? 10
                        : code == jahrtab::kSatExport.code    ? 16
                                                              : 4;
      files[Name(code)] = FirstLines(std::string(code), lines);
    }
    // Unchanged, the year converts: otherwise every input would only test the failure paths.
    MemoryPlatform platform;
    platform.arguments = {kYear};
    platform.files = files;
    const int exit = jahrtab::RunConversion(platform);
    if (exit != 0 || platform.files.size() != 1)
      Violation("the base year does not convert", platform, exit);
    return files;
  }();
  return year;
}

#define CHECK(condition)                                                  \
  do {                                                                    \
    if (!(condition)) Violation("violated: " #condition, platform, exit); \
  } while (0)

bool EndsWith(const std::string& text, const char* end) {
  const std::size_t n = std::char_traits<char>::length(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// True when `text` from `from` on is a number and then `end`.
bool NumberThen(const std::string& text, std::size_t from, const std::string& end) {
  std::size_t digitsEnd = text.find_first_not_of("0123456789", from);
  if (digitsEnd == std::string::npos) digitsEnd = text.size();
  return digitsEnd > from && text.compare(digitsEnd, std::string::npos, end) == 0;
}

// The invalid satellite number box, with the line of the satellite export on its second line
// (`skipped`: the box after the export with the number of lines skipped instead, "1 weitere
// Zeile" for one).
bool IsSatelliteBox(const jahrtab::testing::ShownBox& box, bool skipped = false) {
  const std::string head = std::string(jahrtab::texts::kBadSatellite) + "\nDatei " +
                           Name(jahrtab::kSatExport.code) + (skipped ? ": " : ", Zeile ");
  const bool counted = skipped ? box.text == head +
                                                 "1 weitere Zeile \xFC"
                                                 "bergangen." ||
                                     NumberThen(box.text, head.size(),
                                                " weitere Zeilen \xFC"
                                                "bergangen.")
                               : NumberThen(box.text, head.size(), "");
  return StartsWith(box.text, head) && counted && box.title == jahrtab::texts::kTitleError &&
         box.kind == BoxKind::Error;
}

// The lines of the end box after "Konvertierung abgeschlossen": what was written and done, then
// only hints.
bool IsEndBoxRest(const std::string& rest, bool keep) {
  const std::string written = std::string("\n_") + kYear + std::string(jahrtab::kExportEnding) +
                              " geschrieben, die " + std::to_string(kExportCount) + " Exporte " +
                              (keep ? "behalten." : "gel\xF6scht.");
  if (!StartsWith(rest, written)) return false;
  for (std::size_t at = written.size(); at < rest.size();) {
    if (rest.compare(at, 10, "\nHinweis: ") != 0) return false;
    const std::size_t next = rest.find('\n', at + 1);
    at = next == std::string::npos ? rest.size() : next;
  }
  return true;
}

// True when `place` is the place line of a failure of an export or of the year file (also for
// its temporary file): "Datei <name>", for an export optionally with ", Zeile <n>" and
// ", Spalte <k>", "(<heading>)" behind it.
// Whether `line` is `pattern` with each "%s" in it standing for a text of one character or more.
bool FitsPattern(std::string_view line, std::string_view pattern) {
  const std::size_t hole = pattern.find("%s");
  if (hole == std::string_view::npos) return line == pattern;
  if (line.substr(0, hole) != pattern.substr(0, hole)) return false;
  line.remove_prefix(hole);
  pattern.remove_prefix(hole + 2);
  for (std::size_t k = 1; k <= line.size(); ++k) {
    if (FitsPattern(line.substr(k), pattern)) return true;
  }
  return false;
}

bool NamesAFileOfTheRun(const std::string& place) {
  const std::string file = "Datei ";
  if (!StartsWith(place, file)) return false;
  const std::string rest = place.substr(file.size());
  const std::string& yearFile = YearFile();
  if (rest == yearFile) return true;
  for (const std::string_view code : kExportCodes) {
    const std::string name = Name(code);
    if (rest == name || StartsWith(rest, name + ", Zeile ")) return true;
  }
  return false;
}

// The index of the first (last) step starting with `prefix`; steps.size() when there is none.
std::size_t Find(const std::vector<std::string>& steps, const std::string& prefix) {
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (steps[k].compare(0, prefix.size(), prefix) == 0) return k;
  }
  return steps.size();
}
std::size_t FindLast(const std::vector<std::string>& steps, const std::string& prefix) {
  for (std::size_t k = steps.size(); k-- > 0;) {
    if (steps[k].compare(0, prefix.size(), prefix) == 0) return k;
  }
  return steps.size();
}
// The number of steps from `from` to before `to` that start with `prefix`.
std::size_t CountBetween(const std::vector<std::string>& steps, const std::string& prefix,
                         std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t k = from; k < to && k < steps.size(); ++k) {
    if (steps[k].compare(0, prefix.size(), prefix) == 0) ++count;
  }
  return count;
}

bool Contains(const std::string& text, const char* piece) {
  return text.find(piece) != std::string::npos;
}

// What a run leaves that another run of the same text must leave too.
struct Outcome {
  int exit;
  std::vector<jahrtab::testing::ShownBox> boxes;
  std::string yearFile;  // "" when there is none
  std::size_t files;
};

bool SameBoxes(const std::vector<jahrtab::testing::ShownBox>& a,
               const std::vector<jahrtab::testing::ShownBox>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.text == y.text && x.title == y.title && x.kind == y.kind;
  });
}

// A run with `exportBytes` as the export `code`, checked as the head of this file says.
Outcome CheckedRun(std::string_view code, int options, const std::string& exportBytes) {
  const bool oldYearFile = options & 1;
  const bool keep = options & 2;
  const bool diskFills = options & 4;
  const bool folderBusy = options & 32;

  MemoryPlatform platform;
  platform.arguments =
      keep ? std::vector<std::string>{kYear, "keep"} : std::vector<std::string>{kYear};
  platform.files = BaseYear();
  platform.files[Name(code)] = exportBytes;
  if (oldYearFile) platform.files[YearFile()] = kOldYearFile;
  if (diskFills) platform.writeLimit = static_cast<std::size_t>((options >> 3) & 3) * 2000;
  if (folderBusy) platform.folderLock = jahrtab::Platform::FolderLock::Busy;
  const std::map<std::string, std::string> given = platform.files;

  const int exit = jahrtab::RunConversion(platform);

  CHECK(!platform.boxes.empty());
  for (std::size_t k = 0; k + 1 < platform.boxes.size(); ++k) {
    CHECK(k < 3 ? IsSatelliteBox(platform.boxes[k])
                : k == 3 && IsSatelliteBox(platform.boxes[k], true));
  }
  const jahrtab::testing::ShownBox& last = platform.boxes.back();
  for (const auto& file : platform.files) CHECK(!EndsWith(file.first, ".tmp"));
  // The folder's lock is the first step and, once taken, given back last.
  CHECK(!platform.steps.empty() && platform.steps.front() == "lock folder");
  CHECK(folderBusy ? platform.steps.size() == 1 && exit == 2
                   : platform.steps.back() == "unlock folder");

  if (exit == 0) {
    CHECK(last.title == jahrtab::texts::kTitleInfo && last.kind == BoxKind::Information &&
          StartsWith(last.text, jahrtab::texts::kDone) &&
          IsEndBoxRest(last.text.substr(sizeof jahrtab::texts::kDone - 1), keep));
    CHECK(platform.files.count(YearFile()) == 1);
    const std::string& yearFile = platform.files[YearFile()];
    CHECK(yearFile.compare(0, 4, "V2\r\n") == 0);
    CHECK(Contains(yearFile, "\r\n-SONNE-\r\n") && Contains(yearFile, "\r\n-PLUTO-\r\n") &&
          Contains(yearFile, "\r\n-GRF-\r\n") && Contains(yearFile, "\r\n-JMONDE-\r\n"));
    CHECK(yearFile.size() >= 2 && yearFile.compare(yearFile.size() - 2, 2, "\r\n") == 0);
    if (diskFills) CHECK(yearFile.size() <= platform.writeLimit);
    for (const std::string_view each : kExportCodes) {
      const auto file = platform.files.find(Name(each));
      if (keep) {
        CHECK(file != platform.files.end() && file->second == given.at(Name(each)));
      } else {
        CHECK(file == platform.files.end());
      }
    }
    CHECK(platform.files.size() == (keep ? jahrtab::kExportCount + 1 : 1u));
    const std::vector<std::string>& steps = platform.steps;
    const std::size_t sync = Find(steps, "sync " + YearFile() + "."),
                      rename = Find(steps, "rename "), folderSync = Find(steps, "sync folder"),
                      check = Find(steps, "check folder"), mark = Find(steps, "mark "),
                      lastMark = FindLast(steps, "mark "), remove = Find(steps, "remove ");
    CHECK(sync < rename && rename < folderSync && folderSync < steps.size());
    CHECK(CountBetween(steps, "compare ", sync, rename) == kExportCount);
    CHECK(CountBetween(steps, "reread ", sync, rename) == kExportCount);
    if (!keep) {
      CHECK(folderSync < check && check < mark && lastMark < remove && remove < steps.size());
      CHECK(CountBetween(steps, "open ", folderSync, check) == kExportCount);
      CHECK(CountBetween(steps, "reread ", folderSync, check) == kExportCount);
      CHECK(CountBetween(steps, "mark ", check, remove) == kExportCount);
    }
    if (keep) CHECK(check == steps.size() && mark == steps.size() && remove == steps.size());
  } else if (exit == 1 || exit == 2) {
    if (exit == 1) {
      CHECK(last.title == jahrtab::texts::kTitleRuntime && last.kind == BoxKind::RuntimeError);
      const std::size_t lineEnd = last.text.find('\n');
      CHECK(last.text.compare(0, 10, "Exception ") == 0 && lineEnd != std::string::npos &&
            last.text.size() > lineEnd + 1);
      // A cell that is no number and a failed file operation name their place on a third line.
      const std::size_t placeFrom = last.text.find('\n', lineEnd + 1);
      const std::string message = last.text.substr(lineEnd + 1, placeFrom - lineEnd - 1);
      CHECK(!message.empty() && message.back() == '.');
      if (StartsWith(last.text, std::string("Exception ") + jahrtab::texts::kFileFailureClass) ||
          StartsWith(last.text,
                     std::string("Exception ") + jahrtab::texts::kConversionFailureClass)) {
        CHECK(placeFrom != std::string::npos);
        const std::size_t hintFrom = last.text.find('\n', placeFrom + 1);
        CHECK(NamesAFileOfTheRun(last.text.substr(placeFrom + 1, hintFrom - placeFrom - 1)));
        // Each line after the place a line of more: the folder (access denied), the year file
        // written while the exports stay, or advice (a full disk, a file another program holds,
        // the other decimal separator with the setting it names, a line whose cells a
        // spreadsheet program may have split).
        for (std::size_t from = hintFrom; from != std::string::npos;) {
          const std::size_t end = last.text.find('\n', from + 1);
          const std::string hint = last.text.substr(from + 1, end - from - 1);
          CHECK(hint == jahrtab::texts::kHintDiskFull || hint == jahrtab::texts::kHintHeldOpen ||
                hint == jahrtab::texts::kHintSpreadsheet ||
                FitsPattern(hint, jahrtab::texts::kHintPointNotComma) ||
                FitsPattern(hint, jahrtab::texts::kHintCommaNotPoint) ||
                StartsWith(hint, jahrtab::texts::kFolderLookedIn) ||
                FitsPattern(hint, jahrtab::texts::kWrittenExportsStay));
          from = end;
        }
      }
    } else {
      CHECK(last.title == jahrtab::texts::kTitleError && last.kind == BoxKind::Error &&
            !IsSatelliteBox(last));
    }
    CHECK(platform.files == given);
  } else {
    CHECK(!"an exit code other than 0, 1 and 2");
  }
  const auto yearFile = platform.files.find(YearFile());
  return {exit, platform.boxes,
          exit == 0 && yearFile != platform.files.end() ? yearFile->second : std::string(),
          platform.files.size()};
}

void ExpectSame(const Outcome& a, const Outcome& b, const char* what) {
  if (a.exit == b.exit && SameBoxes(a.boxes, b.boxes) && a.yearFile == b.yearFile &&
      a.files == b.files) {
    return;
  }
  std::fprintf(stderr,
               "fuzz_conversion: %s: exit codes %d and %d, %zu and %zu boxes, %zu and %zu "
               "files, year files %s\n",
               what, a.exit, b.exit, a.boxes.size(), b.boxes.size(), a.files, b.files,
               a.yearFile == b.yearFile ? "equal" : "different");
  for (const Outcome* outcome : {&a, &b}) {
    for (const auto& box : outcome->boxes) {
      std::fprintf(stderr, "  box [%s] %s\n", box.title.c_str(), box.text.c_str());
    }
  }
  std::abort();
}

// Bytes that only Windows-1252 can be: no zero byte (UTF-16), no UTF-16 mark in front and no byte
// that can begin a UTF-8 sequence (C2 to F4, the UTF-8 mark's first byte among them).
bool OnlyWindows1252(const std::string& bytes) {
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) return false;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0 || (b >= 0xC2 && b <= 0xF4)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto code = std::find_if(kExportCodes.begin(), kExportCodes.end(), [input](auto each) {
    return input.substr(0, each.size()) == each;
  });
  if (code == kExportCodes.end() || input.size() == code->size()) return 0;
  const int options = static_cast<unsigned char>(input[code->size()]);
  const std::string bytes(input.substr(code->size() + 1));
  const Outcome plain = CheckedRun(*code, options, bytes);

  using jahrtab::testing::SavedFrom1252;
  const Outcome utf8 = CheckedRun(*code, options, SavedFrom1252(bytes, SavedAs::Utf8Marked));
  const Outcome utf16 =
      CheckedRun(*code, options,
                 SavedFrom1252(bytes, bytes.size() % 2 == 1 ? SavedAs::Utf16LeMarked
                                                            : SavedAs::Utf16BeMarked));
  ExpectSame(utf8, utf16, "UTF-8 and UTF-16 with mark differ");
  // Without a mark, UTF-8 holds a zero byte only where the text does (which may make it look
  // like UTF-16).
  if (bytes.find('\0') == std::string::npos) {
    ExpectSame(utf8, CheckedRun(*code, options, SavedFrom1252(bytes, SavedAs::Utf8)),
               "UTF-8 with and without mark differ");
  }
  if (OnlyWindows1252(bytes)) ExpectSame(plain, utf8, "Windows-1252 and UTF-8 differ");
  return 0;
}
