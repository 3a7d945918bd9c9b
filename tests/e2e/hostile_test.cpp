// The real program in a hostile folder and under hostile limits: FIFOs, folders and devices where
// files are expected, links and leftovers under temporary names, a file size limit, closed
// standard streams, values too large for a real, endless lines, terminal controls in a cell.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/saved_as.h"
#include "vocabulary/exports.h"

namespace jahrtab::e2e {
namespace {

const char kYearFile[] = "_2026.TXT";
const char kOldYearFile[] = "V2\r\nthe year file of an earlier run\r\n";

// The exports of the bundled year with their bytes, as read from `folder`.
std::map<std::string, std::string> Exports(const ScratchFolder& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : SortedExportNames("2026")) files[name] = folder.Read(name);
  return files;
}

std::vector<std::string> WithYearFile(std::vector<std::string> names) {
  names.push_back(kYearFile);
  std::sort(names.begin(), names.end());
  return names;
}

// Replaces cell `column` (from 1) of line `line` (from 1) of an export in `folder`.
void SetCell(const ScratchFolder& folder, const std::string& name, int line, int column,
             const std::string& text) {
  std::string bytes = folder.Read(name);
  std::size_t start = 0;
  for (int k = 1; k < line; ++k) start = bytes.find('\n', start) + 1;
  for (int k = 1; k < column; ++k) start = bytes.find('\t', start) + 1;
  const std::size_t end = bytes.find_first_of("\t\r\n", start);
  bytes.replace(start, end - start, text);
  folder.Write(name, bytes);
}

TEST(HostileFolder, AFifoFolderOrDeviceAsTheYearFileEndsTheRunAtOnce) {
  const struct {
    const char* what;
    std::function<int(const std::string& path)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0644); }},
      {"a folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0755); }},
      {"a link to a device",
       [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()); }},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    ASSERT_EQ(c.make(folder / kYearFile), 0) << c.what;
    const auto exports = Exports(folder);
    const auto started = std::chrono::steady_clock::now();
    RunOptions options;
    options.timeoutSeconds = 20;
    const RunResult run = RunProgramWith(folder.Path(), {"2026"}, options);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.err;
    EXPECT_EQ(RuntimeBoxMessage(run, "DateiFehler"), "Dateizugriff verweigert.") << c.what;
    EXPECT_LT(seconds.count(), 5) << c.what;
    EXPECT_EQ(Exports(folder), exports) << c.what << ": every export kept";
    EXPECT_EQ(folder.List(), WithYearFile(SortedExportNames("2026"))) << c.what << ": no .tmp";
  }
}

TEST(HostileFolder, AFifoUnderAnExportsNameIsNoExport) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  ASSERT_EQ(::unlink((folder / "_MO2026.TXT").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / "_MO2026.TXT").c_str(), 0644), 0);
  RunOptions options;
  options.timeoutSeconds = 20;
  const RunResult run = RunProgramWith(folder.Path(), {"2026"}, options);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, MissingExportsBox("Es fehlt: _MO2026.TXT", folder.Path()));
}

// What an older version or another program may have left under temporary names: a link to a file
// outside the folder, a hard link to one, a FIFO, the leftover of a crashed run. The run writes
// none of them, follows none and removes none.
TEST(HostileFolder, LinksAndLeftoversUnderTemporaryNamesAreLeftAlone) {
  ScratchFolder outside;
  outside.Write("victim", "a file outside the folder\n");
  outside.Write("linked", "another file outside the folder\n");
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  folder.Write(kYearFile, kOldYearFile);
  ASSERT_EQ(::symlink((outside / "victim").c_str(), (folder / "_2026.TXT.tmp").c_str()), 0);
  ASSERT_EQ(::link((outside / "linked").c_str(), (folder / "_2026.TXT.1-1.tmp").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / "_2026.TXT.fifo.tmp").c_str(), 0644), 0);
  folder.Write("_2026.TXT.4242-0123456789ab.tmp", "V2\r\nhalf a year file of a crashed run");

  const RunResult run = RunProgram(folder.Path(), {"2026"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(outside.Read("victim"), "a file outside the folder\n");
  EXPECT_EQ(outside.Read("linked"), "another file outside the folder\n");
  struct stat status;
  ASSERT_EQ(::lstat((folder / kYearFile).c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode)) << "the year file is no link";
  EXPECT_EQ(status.st_nlink, 1u);
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
  EXPECT_EQ(folder.List(), (std::vector<std::string>{kYearFile, "_2026.TXT.1-1.tmp",
                                                     "_2026.TXT.4242-0123456789ab.tmp",
                                                     "_2026.TXT.fifo.tmp", "_2026.TXT.tmp"}));
  EXPECT_EQ(folder.Read("_2026.TXT.4242-0123456789ab.tmp"),
            "V2\r\nhalf a year file of a crashed run");
}

TEST(HostileFolder, AReadOnlyExportIsDeletedLikeAnyOther) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  ASSERT_EQ(::chmod((folder / "_PL2026.TXT").c_str(), 0444), 0);
  const RunResult run = RunProgram(folder.Path(), {"2026"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.List(), std::vector<std::string>{kYearFile}) << "the folder's rights decide";
}

// Exports that are links to files elsewhere are read through the links, compared as the files
// they lead to, and deleted as links: the files elsewhere stay.
TEST(HostileFolder, AnExportThatIsALinkIsDeletedAsTheLinkAlone) {
  ScratchFolder outside, folder;
  outside.CopyFrom(JAHRTAB_SAMPLE_DIR);
  for (const std::string& name : SortedExportNames("2026")) {
    ASSERT_EQ(::symlink((outside / name).c_str(), (folder / name).c_str()), 0) << name;
  }
  const auto exports = Exports(outside);
  const RunResult run = RunProgram(folder.Path(), {"2026"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.List(), std::vector<std::string>{kYearFile});
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
  EXPECT_EQ(Exports(outside), exports) << "the files the links lead to are kept";
}

TEST(HostileLimits, AFileSizeLimitFailsLikeAFullDisk) {
  for (const bool oldYearFile : {false, true}) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    if (oldYearFile) folder.Write(kYearFile, kOldYearFile);
    const auto given = folder.Snapshot();
    RunOptions options;
    options.inChild = [] {
      const rlimit limit{100 * 1024, 100 * 1024};  // ulimit -f 100
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const RunResult run = RunProgramWith(folder.Path(), {"2026"}, options);
    EXPECT_EQ(run.exitCode, 1) << "no SIGXFSZ: " << run.exitCode;
    EXPECT_EQ(RuntimeBoxMessage(run, "DateiFehler"), "I/O-Fehler 112.");
    EXPECT_EQ(LineOf(run.err, 2), "Datei _2026.TXT");
    EXPECT_EQ(LineOf(run.err, 3),
              "Hinweis: Kein Platz (Datenträger voll, Kontingent oder Dateigröße erreicht).");
    EXPECT_TRUE(folder.Snapshot() == given) << "no temporary file, nothing deleted";
  }
}

TEST(HostileLimits, AMessageThatCannotBeShownDoesNotEndTheRun) {
  const struct {
    const char* what;
    int stream;  // whose reader is gone
    std::vector<std::string> arguments;
    int exitCode;
    std::size_t filesLeft;
  } cases[] = {
      {"the end message", 1, {"2026"}, 0, 1},
      {"a FEHLER box", 2, {"2027"}, 2, kExportCount},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    RunOptions options;
    const int stream = c.stream;
    options.inChild = [stream] {
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(125);
      ::dup2(ends[1], stream);
      ::close(ends[0]);  // nobody reads: a write gets SIGPIPE or EPIPE
      ::close(ends[1]);
    };
    const RunResult run = RunProgramWith(folder.Path(), c.arguments, options);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << " (141 is SIGPIPE)";
    EXPECT_EQ(folder.List().size(), c.filesLeft) << c.what;
  }
}

TEST(HostileInput, AValueTooLargeForARealEndsTheRunAndWritesNothing) {
  const struct {
    const char* what;
    const char* name;
    int column;
    const char* cell;
    const char* message;
  } cases[] = {
      {"a right ascension whose hours times 15 overflow", "_MO2026.TXT", 5, "1e4931h 0m 0.0s",
       "'1e4931' ist kein gültiger Fließkommawert."},
      {"a moon diameter whose arc seconds overflow", "_MO2026.TXT", 22, "1e4931° 0' 0.0\"",
       "'1e4931' ist kein gültiger Fließkommawert."},
      {"a planet's right ascension", "_SA2026.TXT", 8, "1e4931h 0m",
       "'1e4931' ist kein gültiger Fließkommawert."},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    // The export's cells are Windows-1252: the degree sign is one byte.
    std::string cell = c.cell;
    for (std::size_t at; (at = cell.find("\xC2\xB0")) != std::string::npos;)
      cell.replace(at, 2, "\xB0");
    SetCell(folder, c.name, 3, c.column, cell);
    folder.Write(kYearFile, kOldYearFile);
    const auto given = folder.Snapshot();
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(RuntimeBoxMessage(run, "KonvertierungsFehler"), c.message) << c.what;
    EXPECT_TRUE(folder.Snapshot() == given) << c.what << ": nothing written, nothing deleted";
  }
}

// A cell's control characters would reach the terminal in the message of a cell that is no
// number: ESC starts a terminal command, and so do the C1 controls that the unassigned bytes 90
// (DCS) and 9D (OSC) stand for. Each is shown as U+FFFD; the byte 9B is the character "›" of the
// code page (not CSI) and is shown as that.
TEST(HostileInput, ControlCharactersOfACellReachTheTerminalReplaced) {
  const struct {
    const char* what;
    std::string cell;  // Windows-1252
    bool utf8;         // the export saved as UTF-8 (with mark)
    std::string shown;
  } cases[] = {
      {"ESC", "\x1B[2J\x1B]0;x\x07", false, "'�[2J�]0;x�'"},
      {"the byte 9B",
       "\x9B"
       "31m",
       false, "'›31m'"},
      {"the unassigned bytes 90 and 9D, DEL",
       "\x90"
       "q\x9D"
       "0;x\x7F",
       false, "'�q�0;x�'"},
      {"ESC and U+009D in a UTF-8 export", "\x1B[1m\x9D", true, "'�[1m�'"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    SetCell(folder, "_MO2026.TXT", 3, 16, c.cell);
    if (c.utf8) {
      folder.Write("_MO2026.TXT", testing::SavedFrom1252(folder.Read("_MO2026.TXT"),
                                                         testing::SavedAs::Utf8Marked));
    }
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(RuntimeBoxMessage(run, "KonvertierungsFehler"),
              c.shown + " ist kein gültiger Fließkommawert.")
        << c.what;
    EXPECT_NE(run.err.find("\nDatei _MO2026.TXT, Zeile 3, Spalte 16 (Helligkeit)\n"),
              std::string::npos)
        << c.what << ": " << run.err;
  }
}

TEST(HostileInput, AnEndlessLineStopsTheRunWithinBoundedMemory) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's shadow memory and allocator come on top of the program's own (its runs of
  // these cases peak at 16.2 to 16.5 MiB, within some 0.3 MiB of each other from build to build).
  constexpr long kMemoryLimitKiB = 18 * 1024;
#else
  constexpr long kMemoryLimitKiB = 16 * 1024;
#endif
  RunOptions measured;
  measured.peakMemory = true;
  {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    const RunResult run = RunProgramWith(folder.Path(), {"2026"}, measured);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GT(run.maxRssKiB, 0) << "the launcher's report";
    EXPECT_LE(run.maxRssKiB, kMemoryLimitKiB) << "the bundled year";
#ifndef __SANITIZE_ADDRESS__
    // The tables take the same memory whatever the year holds (in the static release program one
    // huge page of 2 MiB): a whole conversion stays within 4 MiB.
    EXPECT_LE(run.maxRssKiB, 4 * 1024) << "the bundled year";
#endif
  }
  const struct {
    const char* what;
    const char* name;
    int line;  // the one that is too long
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a number cell of 200 MB", "_MA2026.TXT", 369,
       [](const std::string& path) {
         std::ofstream out(path, std::ios::binary | std::ios::app);
         const std::string chunk(1 << 20, '7');
         for (int k = 0; k < 200; ++k) out.write(chunk.data(), chunk.size());
         out << "\r\n";
       }},
      {"an export of 2 GiB of zero bytes", "_OR2026.TXT", 1,
       [](const std::string& path) {
         ASSERT_EQ(::truncate(path.c_str(), 0), 0);
         ASSERT_EQ(::truncate(path.c_str(), 2LL << 30), 0);  // sparse: quick to make
       }},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    c.make(folder / c.name);
    const RunResult run = RunProgramWith(folder.Path(), {"2026"}, measured);
    EXPECT_EQ(run.exitCode, 2) << c.what;
    EXPECT_EQ(run.err, "FEHLER: Zeile zu lang in " + std::string(c.name) + "\nDatei " + c.name +
                           ", Zeile " + std::to_string(c.line) + "\n")
        << c.what;
    EXPECT_LE(run.maxRssKiB, kMemoryLimitKiB) << c.what;
    EXPECT_EQ(folder.List(), WithYearFile(SortedExportNames("2026"))) << c.what;
    EXPECT_EQ(folder.Read(kYearFile), kOldYearFile) << c.what;
  }
}

}  // namespace
}  // namespace jahrtab::e2e
