// Exports saved in UTF-8 or UTF-16, as today's programs and editors save them: the bundled year
// transcoded here on the fly gives the year file of its Windows-1252 exports, byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/e2e/program_run.h"
#include "tests/saved_as.h"
#include "tests/worked_example.h"
#include "vocabulary/exports.h"

namespace jahrtab::e2e {
namespace {

using testing::Encoded;
using testing::SavedAs;
using testing::SavedFrom1252;

// The input files go through SavedFrom1252 before they reach the folder and the expectation stays
// the same in every case, so a form that is read wrongly shows as a different year file.
TEST(SavedAs, TheBundledYearInUtf8OrUtf16GivesTheYearFileOfItsWindows1252Exports) {
  const std::string satellites(kSatExport.code), sun(kSunExport.code),
      location(kLocationExport.code);
  const struct {
    const char* what;
    std::optional<SavedAs> all;            // every export, unless named below
    std::map<std::string, SavedAs> these;  // export code -> form; the others Windows-1252
  } cases[] = {
      {"UTF-8 with mark", SavedAs::Utf8Marked, {}},
      {"UTF-8 without mark", SavedAs::Utf8, {}},
      {"UTF-16LE with mark", SavedAs::Utf16LeMarked, {}},
      {"UTF-16BE with mark", SavedAs::Utf16BeMarked, {}},
      {"UTF-16LE without mark", SavedAs::Utf16Le, {}},
      {"UTF-16BE without mark", SavedAs::Utf16Be, {}},
      {"the sun in UTF-8, the satellites in UTF-16",
       std::nullopt,
       {{sun, SavedAs::Utf8}, {satellites, SavedAs::Utf16LeMarked}}},
      {"the satellites in UTF-8, the rest in UTF-16",
       SavedAs::Utf16Le,
       {{satellites, SavedAs::Utf8Marked}, {location, SavedAs::Utf16BeMarked}}},
  };
  for (const auto& c : cases) {
    // A new folder for each case: a successful run without "keep" leaves only the year file, so
    // the exports have to be written again.
    ScratchFolder folder;
    for (const std::string& name : InputFileNames("2026")) {
      std::string bytes = ReadFile(std::string(JAHRTAB_SAMPLE_DIR) + "/" + name);
      // The first three characters of a file name are its export code, the key of `these`:
      // "_MO2026.TXT" gives "_MO".
      const auto named = c.these.find(name.substr(0, 3));
      // An entry in `these` wins over `all`: in the last case the satellites become marked UTF-8
      // although `all` says UTF-16LE. With neither, as for the other exports of the sun case, the
      // bytes stay as they were read.
      if (named != c.these.end()) {
        bytes = SavedFrom1252(bytes, named->second);
      } else if (c.all) {
        bytes = SavedFrom1252(bytes, *c.all);
      }
      folder.Write(name, bytes);
    }
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, DoneLines("2026", false)) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(folder.List(), std::vector<std::string>{"_2026.TXT"}) << c.what;
    // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two whole year
    // files.
    EXPECT_TRUE(folder.Read("_2026.TXT") == BundledYearFile()) << c.what << ": another year file";
  }
}

// What Windows-1252 cannot hold becomes '?', and so does a malformed sequence; the run goes on.
TEST(SavedAs, ACharacterOutsideWindows1252OrABrokenSequenceBecomesAQuestionMark) {
  // The UTF-8 byte order mark. In "M\xC3nchen" the C3 needs a continuation byte and meets 'n', so
  // it alone becomes '?' and the 'n' survives: "M?nchen".
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    std::string code, bytes;
    // The literals are split after \xF3 because a 'd' next to it would be read as a further hex
    // digit of the escape.
    std::string location;  // the -ORT- line
  } cases[] = {
      {"a place name with letters Windows-1252 lacks, UTF-8", std::string(kLocationExport.code),
       Encoded(U"Łódź\t52.5\t13.4\r\n", SavedAs::Utf8),
       "?\xF3"
       "d?, Breite 52.5, L\xE4nge 13.4"},
      {"the same in UTF-16BE", std::string(kLocationExport.code),
       Encoded(U"Łódź\t52.5\t13.4\r\n", SavedAs::Utf16BeMarked),
       "?\xF3"
       "d?, Breite 52.5, L\xE4nge 13.4"},
      {"a broken sequence after a mark", std::string(kLocationExport.code),
       mark + "M\xC3nchen\t52.5\t13.4\r\n", "M?nchen, Breite 52.5, L\xE4nge 13.4"},
      {"broken sequences in a column nobody reads", std::string(kSatExport.code),
       mark + "Datum\tZeit\tMond, Ereignis\r\n05.01.2000\t22:10\tII, BA\t55\xB0\xB0\r\n" +
           "06.01.2000\t01:40\tII, BE\t40\xE2\x82\r\n",
       testing::kWorkedLocation},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    auto exports = testing::WorkedExports();
    // Just the export under test is replaced; the others stay those of the worked example.
    exports[c.code] = c.bytes;
    for (const auto& [code, bytes] : exports) folder.Write(code + "2000.TXT", bytes);
    const RunResult run = RunProgram(folder.Path(), {"2000", "keep"});
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    // A prefix test: rfind from position 0 gives 0 only if the output begins with these lines, and
    // more may follow.
    EXPECT_EQ(run.out.rfind(DoneLines("2000", true), 0), 0u) << c.what;
    // The location line is the one part that varies, so a broken byte that disturbed any other
    // line would fail here too.
    EXPECT_EQ(folder.Read("_2000.TXT"), testing::WorkedYearFile(c.location)) << c.what;
    EXPECT_EQ(folder.Read(c.code + "2000.TXT"), c.bytes) << c.what << ": the export is kept as is";
  }
}

}  // namespace
}  // namespace jahrtab::e2e
