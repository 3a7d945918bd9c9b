// The real program under strace: the order of its system calls, I/O errors injected into them,
// and calls held up for a while so that a second run or a signal comes in between. Each test
// skips, saying why, where strace is not installed or cannot trace here.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_run.h"
#include "vocabulary/exports.h"

namespace jahrtab::e2e {
namespace {

const char kYearFile[] = "_2026.TXT";
const char kOldYearFile[] = "V2\r\nthe year file of an earlier run\r\n";

// Why strace cannot be used here, or "" when it can.
std::string StraceMissing() {
  static const std::string why = [] {
    if (Shell("strace -o /dev/null true 2>/dev/null") != 0) {
      return std::string("strace is not installed or may not trace here (ptrace)");
    }
    return std::string();
  }();
  return why;
}

#define REQUIRE_STRACE() \
  if (!StraceMissing().empty()) GTEST_SKIP() << StraceMissing()

// strace in front of the program: -f, the output to `log` (or nowhere), then `filters`.
std::vector<std::string> Strace(const std::vector<std::string>& filters,
                                const std::string& log = "/dev/null") {
  std::vector<std::string> words = {"strace", "-f", "-qq", "-o", log};
  words.insert(words.end(), filters.begin(), filters.end());
  return words;
}

// Options of a run under strace. The leak check of a sanitizer build cannot work under ptrace.
// The signals of the tests reach the program whatever the test was started with (a background
// job ignores SIGINT).
RunOptions Traced(const std::vector<std::string>& filters, const std::string& log = "/dev/null") {
  RunOptions options;
  options.wrapper = Strace(filters, log);
  options.env = {"ASAN_OPTIONS=detect_leaks=0"};
  options.inChild = [] {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      ::signal(signal, SIG_DFL);
      sigaddset(&set, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  };
  return options;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasTemporaryFile(const ScratchFolder& folder) {
  for (const std::string& name : folder.List()) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;
  }
  return false;
}

// Waits until the run's temporary file is in `folder` (up to 20 s).
bool WaitForTemporaryFile(const ScratchFolder& folder) {
  for (int k = 0; k < 2000; ++k) {
    if (HasTemporaryFile(folder)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The write calls of a run of the bundled year that write the year file, from a trace: the number
// of the first (1 in a plain build; a sanitizer's runtime makes writes of its own before) and how
// many there are (they follow each other).
struct YearFileWrites {
  int first = 0, count = 0;
};
const YearFileWrites& YearFileWriteCalls() {
  static const YearFileWrites calls = [] {
    ScratchFolder folder, logs;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    RunProgramWith(folder.Path(), {"2026"}, Traced({"-y", "-e", "trace=write"}, logs / "trace"));
    YearFileWrites found;
    int number = 0;
    for (const std::string& line : Lines(logs.Read("trace"))) {
      if (line.find(" write(") == std::string::npos) continue;
      ++number;
      if (line.find(".tmp>") == std::string::npos) continue;
      if (found.first == 0) found.first = number;
      ++found.count;
    }
    return found;
  }();
  return calls;
}

int FirstYearFileWrite() {
  return YearFileWriteCalls().first;
}

// Waits until `condition` holds (up to 20 s); false when it never did.
template <typename Condition>
bool WaitUntil(Condition condition) {
  for (int k = 0; k < 2000; ++k) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The converter's process running in `folder` (its program file named jahrtab, its working
// folder `folder`): the process to signal, not strace in front of it. 0 when there is none.
pid_t ProgramIn(const ScratchFolder& folder) {
  namespace fs = std::filesystem;
  const fs::path wanted = fs::canonical(folder.Path());
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const fs::path program = fs::read_symlink(entry.path() / "exe", error);
    if (error || program.filename() != "jahrtab") continue;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", error);
    if (!error && cwd == wanted) return static_cast<pid_t>(std::stol(name));
  }
  return 0;
}

// The system calls of a run that touch the disk, from a trace: the year file written, synced
// and renamed, the folder synced, the exports deleted.
TEST(Trace, ARunSyncsTheYearFileBeforeItsRenameAndTheRenameBeforeAnyDeletion) {
  REQUIRE_STRACE();
  for (const bool keep : {false, true}) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    ScratchFolder logs;
    RunOptions options = Traced({"-e",
                                 "trace=openat,write,fsync,fdatasync,rename,renameat,renameat2,"
                                 "unlink,unlinkat,close"},
                                logs / "trace");
    const std::vector<std::string> arguments =
        keep ? std::vector<std::string>{"2026", "keep"} : std::vector<std::string>{"2026"};
    const RunResult run = RunProgramWith(folder.Path(), arguments, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The calls in order, each reduced to a word: "create" (the temporary file, with its flags
    // checked), "write", "sync", "close" (of the temporary file), "rename", "open folder" (for
    // its sync, and for the check of its attributes before the temporary file is made and before
    // the deletions), "sync folder", "unlink <name>".
    const std::regex create(
        R"re(openat\(AT_FDCWD, "(_2026\.TXT\.[0-9]+-[0-9a-f]{12}\.tmp)", ([A-Z_|]+), 0666\) = ([0-9]+))re");
    const std::regex folderOpen(
        R"re(openat\(AT_FDCWD, "\.", [A-Z_|]*O_DIRECTORY[A-Z_|]*\) = ([0-9]+))re");
    const std::regex call(R"re(^[0-9]+ +(write|fsync|fdatasync|close)\(([0-9]+))re");
    const std::regex rename(
        R"re(rename(at2?)?\((AT_FDCWD, )?"([^"]+)", (AT_FDCWD, )?"_2026\.TXT".*= 0)re");
    const std::regex unlink(R"re(unlink(at)?\((AT_FDCWD, )?"([^"]+)".*= 0)re");
    std::string fileFd, folderFd, temporary;
    std::vector<std::string> steps;
    for (const std::string& line : Lines(logs.Read("trace"))) {
      std::smatch m;
      if (std::regex_search(line, m, create)) {
        temporary = m[1];
        const std::string flags = m[2];
        for (const char* flag : {"O_CREAT", "O_EXCL", "O_NOFOLLOW", "O_WRONLY"}) {
          EXPECT_NE(flags.find(flag), std::string::npos) << flag << " in " << line;
        }
        fileFd = m[3];
        steps.push_back("create");
      } else if (std::regex_search(line, m, folderOpen)) {
        folderFd = m[1];
        steps.push_back("open folder");
      } else if (std::regex_search(line, m, call)) {
        const std::string what = m[1] == "fdatasync" ? "fsync" : std::string(m[1]);
        if (m[2] == fileFd && !fileFd.empty()) {
          if (what == "close") fileFd.clear();
          steps.push_back(what == "fsync" ? "sync" : what);
        } else if (m[2] == folderFd && !folderFd.empty()) {
          if (what == "close") folderFd.clear();
          if (what == "fsync") steps.push_back("sync folder");
        }
      } else if (std::regex_search(line, m, rename)) {
        EXPECT_EQ(m[3], temporary) << line;
        steps.push_back("rename");
      } else if (std::regex_search(line, m, unlink)) {
        steps.push_back("unlink " + std::string(m[3]));
      }
    }
    // Repeated writes of the year file count as one step.
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    std::vector<std::string> expected = {"open folder", "create", "write",       "sync",
                                         "close",       "rename", "open folder", "sync folder"};
    if (!keep) {
      expected.push_back("open folder");
      for (const std::string& name : InputFileNames("2026")) expected.push_back("unlink " + name);
    }
    EXPECT_EQ(steps, expected) << (keep ? "keep" : "delete") << "\n" << logs.Read("trace");
    EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
  }
}

TEST(Trace, AnInjectedIoErrorIsReportedAsSuch) {
  REQUIRE_STRACE();
  ASSERT_GT(FirstYearFileWrite(), 0);
  const struct {
    const char* what;
    std::vector<std::string> filters;
    const char* message;
  } cases[] = {
      {"EIO on the first write of the year file",
       {"-e", "trace=write", "-e",
        "inject=write:error=EIO:when=" + std::to_string(FirstYearFileWrite())},
       "I/O-Fehler 29."},
      {"EIO on the sync of the year file",
       {"-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=1"},
       "I/O-Fehler 29."},
      {"EIO on reading the moon export",
       {"-P", "_MO2026.TXT", "-e", "trace=read", "-e", "inject=read:error=EIO:when=1"},
       "I/O-Fehler 30."},
      {"EINTR on closing the moon export (the descriptor is closed all the same)",
       {"-P", "_MO2026.TXT", "-e", "trace=close", "-e", "inject=close:error=EINTR:when=1"},
       nullptr},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    const auto before = folder.Snapshot();
    RunOptions options = Traced(c.filters);
    // strace wants the path of -P whole (it says so on standard error otherwise).
    for (std::size_t k = 1; k < options.wrapper.size(); ++k) {
      if (options.wrapper[k - 1] == "-P") options.wrapper[k] = folder / options.wrapper[k];
    }
    const RunResult run = RunProgramWith(folder.Path(), {"2026"}, options);
    if (c.message == nullptr) {
      EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
      EXPECT_EQ(folder.List(), std::vector<std::string>{kYearFile}) << c.what;
      continue;
    }
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_EQ(RuntimeBoxMessage(run, "DateiFehler"), c.message) << c.what << ": " << run.err;
    EXPECT_TRUE(folder.Snapshot() == before) << c.what << ": nothing deleted, no .tmp";
  }
}

// Two runs of the year in one folder at once, the first held up for three seconds in its sync (its
// year file written, not yet renamed) or in its rename, while the second runs to its end.
TEST(Trace, TwoRunsAtOnceNeverLeaveAnIncompleteYearFile) {
  REQUIRE_STRACE();
  const struct {
    const char* what;
    const char* heldIn;
    int firstExit;
    bool missing;  // it says that the exports are missing
  } cases[] = {
      // Its exports are gone before its rename: it stops and removes its own file.
      {"held up before the rename", "fsync", 2, true},
      // It renames its complete file over the other's; the exports are gone already.
      {"held up in the rename", "rename", 0, false},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    const RunOptions held =
        Traced({"-e", std::string("trace=") + c.heldIn, "-e",
                std::string("inject=") + c.heldIn + ":delay_enter=3000000:when=1"});
    ProgramRun first(folder.Path(), {"2026"}, held);
    ASSERT_TRUE(WaitForTemporaryFile(folder)) << c.what;
    if (std::string(c.heldIn) == "rename") std::this_thread::sleep_for(std::chrono::seconds(1));
    const RunResult second = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(second.exitCode, 0) << c.what << ": " << second.err;
    const RunResult firstRun = first.Wait();
    EXPECT_EQ(firstRun.exitCode, c.firstExit) << c.what << ": " << firstRun.err;
    EXPECT_EQ(firstRun.err, c.missing
                                ? MissingExportsBox("Keiner der 13 Exporte für 2026 ist da.\n" +
                                                        YearFileThereLine(folder / kYearFile),
                                                    folder.Path())
                                : "")
        << c.what;
    EXPECT_EQ(folder.List(), std::vector<std::string>{kYearFile}) << c.what << ": no .tmp left";
    EXPECT_EQ(folder.Read(kYearFile), BundledYearFile()) << c.what << ": complete";
  }
}

// A signal that ends the process while the year file is written: the temporary file goes, the
// exports and an older year file stay, and the caller sees the signal.
TEST(Trace, ASignalBeforeTheRenameRemovesTheTemporaryFile) {
  REQUIRE_STRACE();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    const auto before = folder.Snapshot();
    const RunOptions held =
        Traced({"-e", "trace=write", "-e",
                "inject=write:delay_enter=2000000:when=" + std::to_string(FirstYearFileWrite())});
    ProgramRun run(folder.Path(), {"2026"}, held);
    ASSERT_TRUE(WaitForTemporaryFile(folder));
    const pid_t program = ProgramIn(folder);
    ASSERT_GT(program, 0);
    ASSERT_EQ(::kill(program, signal), 0) << strsignal(signal) << ": " << std::strerror(errno);
    const RunResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 128 + signal) << strsignal(signal) << ": " << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(folder.Snapshot() == before)
        << strsignal(signal)
        << ": no .tmp, nothing else: " << ::testing::PrintToString(folder.List());
  }
}

// From the rename until the last deletion a signal is held back: the run that replaced the year
// file also deletes every export, and then ends as the signal says (no end message).
TEST(Trace, ASignalAfterTheRenameTakesEffectAfterTheLastDeletion) {
  REQUIRE_STRACE();
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  const RunOptions held =
      Traced({"-e", "trace=unlink", "-e", "inject=unlink:delay_enter=2000000:when=1"});
  ProgramRun run(folder.Path(), {"2026"}, held);
  // The first deletion is held up: the year file is in place, the exports still there.
  for (int k = 0; k < 2000 && !folder.Exists(kYearFile); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(folder.Exists(kYearFile));
  const pid_t program = ProgramIn(folder);
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTERM), 0) << std::strerror(errno);
  const RunResult result = run.Wait();
  EXPECT_EQ(result.exitCode, 128 + SIGTERM) << result.err;
  EXPECT_EQ(result.out, "") << "ended before the end message";
  EXPECT_EQ(folder.List(), std::vector<std::string>{kYearFile}) << "every export deleted";
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
}

const char kChanged[] =
    "FEHLER: Export _JM2026.TXT hat sich beim Umwandeln geändert. Evtl. Warteschleife "
    "verlängern, siehe abruf.txt\n";

// The capture step changes an export after the run read it, while the run is held up in the
// sync of its year file (before the rename) or of the folder (after it): the export appended to,
// replaced by a file of the same size, turned into a folder or into a link to a copy of itself,
// or rewritten in place. The run stops with the FEHLER box and deletes no export; before the
// rename the old year file stays, after it the new one.
TEST(Trace, AnExportChangedAfterItsReadIsDeletedByNoRun) {
  REQUIRE_STRACE();
  const struct {
    const char* what;
    const char* command;  // run in the folder
    const char* made;     // a file the command makes beside the exports, or nullptr
  } changes[] = {
      {"appended to", "printf '06.01.2026\\t23:40\\tI, SA\\r\\n' >> _JM2026.TXT", nullptr},
      {"replaced by a file of the same size",
       "sed 's/I, /J, /' _JM2026.TXT > new && cmp -s new _JM2026.TXT; [ $? = 1 ] && "
       "[ $(stat -c %s new) = $(stat -c %s _JM2026.TXT) ] && mv new _JM2026.TXT",
       nullptr},
      {"turned into a folder", "rm _JM2026.TXT && mkdir _JM2026.TXT", nullptr},
      {"turned into a link to a copy", "cp _JM2026.TXT copy && ln -sf copy _JM2026.TXT", "copy"},
      {"rewritten in place with the same size",
       "printf X | dd of=_JM2026.TXT bs=1 seek=100 conv=notrunc status=none", nullptr},
  };
  for (const auto& change : changes) {
    for (const bool afterRename : {false, true}) {
      const std::string what =
          std::string(change.what) + (afterRename ? ", after the rename" : ", before the rename");
      ScratchFolder folder;
      folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
      folder.Write(kYearFile, kOldYearFile);
      // The first sync is the year file's, the second the folder's after the rename.
      const RunOptions held = Traced(
          {"-e", "trace=fsync", "-e",
           std::string("inject=fsync:delay_enter=1000000:when=") + (afterRename ? "2" : "1")});
      ProgramRun run(folder.Path(), {"2026"}, held);
      if (afterRename) {
        ASSERT_TRUE(WaitUntil([&] { return folder.Read(kYearFile) != kOldYearFile; })) << what;
      } else {
        ASSERT_TRUE(WaitForTemporaryFile(folder)) << what;
      }
      ASSERT_EQ(Shell("cd '" + folder.Path() + "' && " + change.command), 0) << what;
      const RunResult result = run.Wait();
      EXPECT_EQ(result.exitCode, 2) << what << ": " << result.err;
      // After the rename the box says that the year file is written, while the thirteen
      // exports are all files.
      const bool allFiles = std::string(change.what) != "turned into a folder";
      EXPECT_EQ(result.err,
                kChanged + std::string(afterRename && allFiles
                                           ? "_2026.TXT ist geschrieben; die 13 Exporte sind "
                                             "behalten.\n"
                                           : ""))
          << what;
      EXPECT_EQ(result.out, "") << what;
      std::vector<std::string> left = SortedExportNames("2026");
      left.insert(left.begin(), kYearFile);
      if (change.made != nullptr) left.emplace_back(change.made);
      EXPECT_EQ(folder.List(), left) << what << ": every export kept, no .tmp";
      EXPECT_EQ(folder.Read(kYearFile), afterRename ? BundledYearFile() : kOldYearFile) << what;
    }
  }
}

// A folder sync that fails after the rename: the new year file is in place (it may not survive a
// power cut), and every export is kept.
TEST(Trace, AFailedFolderSyncAfterTheRenameKeepsEveryExport) {
  REQUIRE_STRACE();
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  folder.Write(kYearFile, kOldYearFile);
  const RunResult run =
      RunProgramWith(folder.Path(), {"2026"},
                     Traced({"-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=2"}));
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(RuntimeBoxMessage(run, "DateiFehler"), "I/O-Fehler 29.") << run.err;
  EXPECT_NE(run.err.find("\nDatei _2026.TXT\n"), std::string::npos) << run.err;
  std::vector<std::string> left = SortedExportNames("2026");
  left.insert(left.begin(), kYearFile);
  EXPECT_EQ(folder.List(), left);
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
}

// What strace says on standard error for a -P path that is not whole; it names the path as given
// and matches calls that name it so, and descriptors of the file it resolves to.
std::string WithoutResolvedPaths(const std::string& err) {
  return std::regex_replace(
      err, std::regex(R"(strace: Requested path "[^"]*" resolved into "[^"]*"\n?)"), "");
}

// Every call that a signal may interrupt is made again after EINTR: the run completes as without
// it. Each case interrupts every other call of one system call (the first, the third, ...), so
// that each place that makes it meets one interruption; -P keeps a case to the calls on the
// files it names (the program's own loading and its messages untouched). A run with an old year
// file (its permission bits taken over) and one started with the path of an export (chdir).
TEST(Trace, AnInterruptedCallIsMadeAgain) {
  REQUIRE_STRACE();
  ASSERT_GT(YearFileWriteCalls().count, 0);
  const YearFileWrites& writes = YearFileWriteCalls();
  // The year file's writes, every other one: each first try of a write is interrupted.
  const std::string yearFileWrites = std::to_string(writes.first) + ".." +
                                     std::to_string(writes.first + 2 * (writes.count - 1)) + "+2";
  const struct {
    const char* call;
    std::vector<std::string> paths;  // of -P, in the folder ("." the folder itself)
    std::string when;
    bool dropped;  // started with the path of an export
  } cases[] = {
      {"openat", {"_MO2026.TXT", ".", kYearFile}, "1+2", false},
      {"read", {"_MO2026.TXT"}, "1+2", false},
      {"write", {}, yearFileWrites, false},
      {"newfstatat", {"_MO2026.TXT", ".", kYearFile}, "1+2", false},
      {"statx", {"_MO2026.TXT"}, "1+2", false},
      {"ioctl", {"_MO2026.TXT", "."}, "1+2", false},
      {"fchmod", {}, "1+2", false},
      {"fsync", {}, "1+2", false},
      {"rename", {}, "1+2", false},
      {"faccessat2", {}, "1+2", false},
      {"statfs", {}, "1+2", false},
      {"unlink", {}, "1+2", false},
      {"chdir", {}, "1+2", true},
  };
  for (const auto& c : cases) {
    ScratchFolder folder, logs;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    std::vector<std::string> filters;
    for (const std::string& path : c.paths) filters.insert(filters.end(), {"-P", path});
    filters.insert(filters.end(),
                   {"-e", std::string("trace=") + c.call, "-e",
                    std::string("inject=") + c.call + ":error=EINTR:when=" + c.when});
    const std::vector<std::string> arguments = {c.dropped ? folder / "_SO2026.TXT" : "2026"};
    const RunResult run =
        RunProgramWith(c.dropped ? "/" : folder.Path(), arguments, Traced(filters, logs / "trace"));
    EXPECT_EQ(run.exitCode, 0) << c.call << ": " << run.err;
    EXPECT_EQ(run.out, DoneLines("2026", false)) << c.call;
    EXPECT_EQ(WithoutResolvedPaths(run.err), "") << c.call;
    EXPECT_EQ(folder.List(), std::vector<std::string>{kYearFile}) << c.call;
    EXPECT_EQ(folder.Read(kYearFile), BundledYearFile()) << c.call;
    EXPECT_NE(logs.Read("trace").find("EINTR (Interrupted system call) (INJECTED)"),
              std::string::npos)
        << c.call << ": no call interrupted\n"
        << logs.Read("trace");
  }
}

// The check before the deletions cannot open an export (ENFILE, as a full system file table
// gives), here an immutable one: none is deleted. The export's time stands in the future, so it
// counts as recent and is opened three times: read, compared before the rename, checked.
TEST(Trace, AnExportThatTheCheckCannotOpenLeavesAllThirteen) {
  REQUIRE_STRACE();
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  const std::string moon = folder / "_MO2026.TXT";
  ASSERT_EQ(Shell("touch -d '+1 hour' '" + moon + "'"), 0);
  if (Shell("chattr +i '" + moon + "' 2>/dev/null") != 0) {
    GTEST_SKIP() << "chattr +i is not available here (needs root and a file system with it)";
  }
  // (The name as the program opens it: -P matches the text of a path.)
  RunResult run = RunProgramWith(folder.Path(), {"2026"},
                                 Traced({"-P", "_MO2026.TXT", "-e", "trace=openat", "-e",
                                         "inject=openat:error=ENFILE:when=3"}));
  run.err = WithoutResolvedPaths(run.err);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(RuntimeBoxMessage(run, "DateiFehler"), "Zu viele Dateien geöffnet.") << run.err;
  EXPECT_NE(run.err.find("\nDatei _MO2026.TXT\n"), std::string::npos) << run.err;
  std::vector<std::string> left = SortedExportNames("2026");
  left.insert(left.begin(), kYearFile);
  EXPECT_EQ(folder.List(), left) << "no export deleted";
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
}

// A caller that blocks SIGTERM (service managers, some launchers) and sends it during the run:
// the signal stays blocked and pending as the caller wanted, and the run ends as completed.
TEST(Trace, ARunStartedWithSigtermBlockedCompletes) {
  REQUIRE_STRACE();
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  RunOptions held =
      Traced({"-e", "trace=unlink", "-e", "inject=unlink:delay_enter=1000000:when=1"});
  held.inChild = [] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
  };
  ProgramRun run(folder.Path(), {"2026"}, held);
  ASSERT_TRUE(WaitUntil([&] { return folder.Exists(kYearFile); }));
  const pid_t program = ProgramIn(folder);
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTERM), 0) << std::strerror(errno);
  const RunResult result = run.Wait();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, DoneLines("2026", false));
  EXPECT_EQ(folder.List(), std::vector<std::string>{kYearFile}) << "every export deleted";
}

}  // namespace
}  // namespace jahrtab::e2e
