// The real program under strace: the order of its system calls, I/O errors injected into them,
// and calls held up for a while so that a second run or a signal comes in between. Each test
// skips, saying why, where strace is not installed or cannot trace here.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

// The signals whose default ends a process and that another process sends (a real-time one for
// all of them): each must end a run cleanly.
const int kEndingSignals[] = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT, SIGUSR1,     SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN + 2};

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
    for (const int signal : kEndingSignals) {
      ::signal(signal, SIG_DFL);
      sigaddset(&set, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    const rlimit noCore = {0, 0};  // SIGQUIT leaves no core file in the folder
    ::setrlimit(RLIMIT_CORE, &noCore);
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

// The system calls of a run that touch the disk, from a trace: the year file created with the
// old year file's permission bits, written, synced and renamed, the folder synced, the exports
// deleted.
TEST(Trace, ARunSyncsTheYearFileBeforeItsRenameAndTheRenameBeforeAnyDeletion) {
  REQUIRE_STRACE();
  for (const bool keep : {false, true}) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    ASSERT_EQ(::chmod((folder / kYearFile).c_str(), 0640), 0);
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
    // its lock, for its sync, and for the check of its attributes before the temporary file is
    // made and before the deletions), "sync folder", "unlink <name>".
    const std::regex create(
        R"re(openat\(AT_FDCWD, "(_2026\.TXT\.[0-9]+-[0-9a-f]{12}\.tmp)", ([A-Z_|]+), 0640\) = ([0-9]+))re");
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
    const auto given = folder.Snapshot();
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
    EXPECT_TRUE(folder.Snapshot() == given) << c.what << ": nothing deleted, no .tmp";
  }
}

// What strace says on standard error for a -P path that is not whole; it names the path as given
// and matches calls that name it so, and descriptors of the file it resolves to.
std::string WithoutResolvedPaths(const std::string& err) {
  return std::regex_replace(
      err, std::regex(R"(strace: Requested path "[^"]*" resolved into "[^"]*"\n?)"), "");
}

const char kChangedMars[] =
    "FEHLER: Export _MA2026.TXT hat sich beim Umwandeln geändert. Evtl. Warteschleife "
    "verlängern, siehe abruf.txt\n";

// Two runs in one folder at once. The first holds the folder's lock from before its first read
// to after its last deletion; it is held up (strace) as it opens _MA for its comparison before
// the rename, or for the check before the deletions, while _MA is rewritten at the same size with
// its time put back. The second run, started then, ends at once with the FEHLER box that names
// the folder and changes nothing; the first finds _MA changed: no export deleted, the newer _MA
// kept (before the rename the old year file stays, after it the new one).
TEST(Trace, ASecondRunInTheFolderIsRefusedAndTheNewerExportKept) {
  REQUIRE_STRACE();
  for (const bool afterRename : {false, true}) {
    const std::string what = afterRename ? "held in the check before the deletions"
                                         : "held in the comparison before the rename";
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    // The opens of _MA: read, compared before the rename, checked before the deletions.
    ProgramRun first(folder.Path(), {"2026"},
                     Traced({"-P", "_MA2026.TXT", "-e", "trace=openat", "-e",
                             std::string("inject=openat:delay_enter=2000000:when=") +
                                 (afterRename ? "3" : "2")}));
    if (afterRename) {
      ASSERT_TRUE(WaitUntil([&] { return folder.Read(kYearFile) != kOldYearFile; })) << what;
    } else {
      ASSERT_TRUE(WaitForTemporaryFile(folder)) << what;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // in the held open by now
    ASSERT_EQ(Shell("cd '" + folder.Path() +
                    "' && touch -r _MA2026.TXT stamp && printf X | dd of=_MA2026.TXT bs=1 "
                    "seek=100 conv=notrunc status=none && touch -r stamp _MA2026.TXT && rm stamp"),
              0)
        << what;
    const std::string newerMars = folder.Read("_MA2026.TXT");
    const auto given = folder.Snapshot();
    const RunResult second = RunProgram(folder.Path(), {"2026"});
    EXPECT_EQ(second.exitCode, 2) << what << ": " << second.err;
    EXPECT_EQ(second.err,
              "FEHLER: JAHRTAB wandelt in diesem Ordner schon um.\nOrdner: " + folder.Path() + "\n")
        << what;
    EXPECT_EQ(second.out, "") << what;
    EXPECT_TRUE(folder.Snapshot() == given) << what << ": the second run changed nothing";
    RunResult firstRun = first.Wait();
    firstRun.err = WithoutResolvedPaths(firstRun.err);
    EXPECT_EQ(firstRun.exitCode, 2) << what << ": " << firstRun.err;
    EXPECT_EQ(
        firstRun.err,
        kChangedMars +
            std::string(afterRename ? "_2026.TXT ist geschrieben; die 13 Exporte sind behalten.\n"
                                    : ""))
        << what;
    std::vector<std::string> left = SortedExportNames("2026");
    left.insert(left.begin(), kYearFile);
    EXPECT_EQ(folder.List(), left) << what << ": every export kept, no .tmp";
    EXPECT_EQ(folder.Read("_MA2026.TXT"), newerMars) << what;
    EXPECT_EQ(folder.Read(kYearFile), afterRename ? BundledYearFile() : kOldYearFile) << what;
  }
}

// What another user (nobody) watching the folder with inotify meets when the temporary year file
// appears: its permission bits at that moment, and whether it can open it for reading and for
// writing ("ok" or the error).
struct Watched {
  unsigned mode = 0;
  std::string read, write;
};

// Starts a watcher of `folder` as the user `user` in a child process; Result() waits for the
// first file ending in ".tmp" made there (up to 20 s) and tells what the watcher met.
class WatcherAsUser {
 public:
  WatcherAsUser(const std::string& folder, uid_t user) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ends[0]);
      Watch(folder, user, ends[1]);
      ::_exit(0);
    }
    ::close(ends[1]);
    from_ = ends[0];
    // Ready once the watch is set: the first line says so.
    ready_ = ReadLine() == "watching";
  }
  ~WatcherAsUser() {
    if (from_ >= 0) ::close(from_);
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  WatcherAsUser(const WatcherAsUser&) = delete;
  WatcherAsUser& operator=(const WatcherAsUser&) = delete;
  bool Ready() const { return ready_; }
  Watched Result() {
    Watched watched;
    std::istringstream line(ReadLine());
    line >> std::oct >> watched.mode >> watched.read >> watched.write;
    return watched;
  }

 private:
  static void Say(int to, const std::string& text) {
    const std::string line = text + "\n";
    if (::write(to, line.data(), line.size()) < 0) ::_exit(1);
  }
  static std::string Tried(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK);
    if (fd < 0) return errno == EACCES ? "EACCES" : "errno" + std::to_string(errno);
    ::close(fd);
    return "ok";
  }
  static void Watch(const std::string& folder, uid_t user, int to) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
      Say(to, "cannot become the user");
      return;
    }
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) {
      Say(to, std::string("no watch: ") + std::strerror(errno));
      return;
    }
    Say(to, "watching");
    alignas(inotify_event) char events[4096];
    for (;;) {
      pollfd wait = {watch, POLLIN, 0};
      if (::poll(&wait, 1, 20000) <= 0) return;
      const ssize_t n = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        const std::string name = event->len > 0 ? event->name : "";
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        const std::string path = folder + "/" + name;
        struct stat status {};
        ::stat(path.c_str(), &status);
        char mode[16];
        std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(status.st_mode & 07777));
        Say(to, std::string(mode) + " " + Tried(path, O_RDONLY) + " " + Tried(path, O_WRONLY));
        return;
      }
    }
  }
  std::string ReadLine() {
    std::string line;
    char c;
    while (from_ >= 0 && ::read(from_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  pid_t child_ = -1;
  int from_ = -1;
  bool ready_ = false;
};

// A year file kept private (0600) stays private while it is written: the temporary file has the
// old year file's bits from its creation, under any umask (000 too, where a new file would get
// 0666). Another user watching the folder with inotify finds it 0600 the moment it appears (its
// first write held up for a second) and can open it neither for reading nor for writing.
TEST(Trace, APrivateYearFileIsPrivateFromItsFirstByte) {
  REQUIRE_STRACE();
  if (::geteuid() != 0) GTEST_SKIP() << "a watcher as another user (nobody) needs root";
  const uid_t nobody = 65534;
  for (const mode_t umask : {0000, 0022}) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    folder.Write(kYearFile, kOldYearFile);
    ASSERT_EQ(::chmod((folder / kYearFile).c_str(), 0600), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);  // the watcher may look in
    WatcherAsUser watcher(folder.Path(), nobody);
    ASSERT_TRUE(watcher.Ready()) << "the watcher as nobody could not start";
    RunOptions options =
        Traced({"-e", "trace=write", "-e",
                "inject=write:delay_enter=1000000:when=" + std::to_string(FirstYearFileWrite())});
    options.inChild = [traced = options.inChild, umask] {
      traced();
      ::umask(umask);
    };
    const RunResult run = RunProgramWith(folder.Path(), {"2026"}, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Watched watched = watcher.Result();
    EXPECT_EQ(watched.mode, 0600u) << "umask " << umask;
    EXPECT_EQ(watched.read, "EACCES") << "umask " << umask;
    EXPECT_EQ(watched.write, "EACCES") << "umask " << umask;
    struct stat status {};
    ASSERT_EQ(::stat((folder / kYearFile).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u) << "umask " << umask;
    EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
  }
}

// Runs in their folders at once, one for each signal of kEndingSignals, each held up (strace)
// for a second in the system call `heldIn` (its `when`-th) and sent its signal as soon as the
// folder shows `ready`. Returns each run's result, in the order of the signals.
template <typename Ready>
std::vector<RunResult> SignalledRuns(const std::vector<std::unique_ptr<ScratchFolder>>& folders,
                                     const std::string& heldIn, const std::string& when,
                                     const Ready& ready) {
  std::vector<std::unique_ptr<ProgramRun>> runs;
  for (const auto& folder : folders) {
    runs.push_back(std::make_unique<ProgramRun>(
        folder->Path(), std::vector<std::string>{"2026"},
        Traced({"-e", "trace=" + heldIn, "-e",
                "inject=" + heldIn + ":delay_enter=1500000:when=" + when})));
  }
  for (std::size_t k = 0; k < folders.size(); ++k) {
    const int signal = kEndingSignals[k];
    EXPECT_TRUE(WaitUntil([&] { return ready(*folders[k]); })) << strsignal(signal);
    const pid_t program = ProgramIn(*folders[k]);
    EXPECT_GT(program, 0) << strsignal(signal);
    if (program > 0) {
      EXPECT_EQ(::kill(program, signal), 0) << strsignal(signal) << ": " << std::strerror(errno);
    }
  }
  std::vector<RunResult> results;
  for (const auto& run : runs) results.push_back(run->Wait());
  return results;
}

std::vector<std::unique_ptr<ScratchFolder>> SignalFolders() {
  std::vector<std::unique_ptr<ScratchFolder>> folders;
  for (std::size_t k = 0; k < std::size(kEndingSignals); ++k) {
    folders.push_back(std::make_unique<ScratchFolder>());
    folders.back()->CopyFrom(JAHRTAB_SAMPLE_DIR);
  }
  return folders;
}

// A signal that ends the process while the year file is written, each signal of
// kEndingSignals: the temporary file goes, the exports and an older year file stay, and the
// caller sees the signal.
TEST(Trace, ASignalBeforeTheRenameRemovesTheTemporaryFile) {
  REQUIRE_STRACE();
  const std::vector<std::unique_ptr<ScratchFolder>> folders = SignalFolders();
  std::vector<std::map<std::string, std::string>> given;
  for (const auto& folder : folders) {
    folder->Write(kYearFile, kOldYearFile);
    given.push_back(folder->Snapshot());
  }
  const std::vector<RunResult> results =
      SignalledRuns(folders, "write", std::to_string(FirstYearFileWrite()),
                    [](const ScratchFolder& folder) { return HasTemporaryFile(folder); });
  for (std::size_t k = 0; k < folders.size(); ++k) {
    const int signal = kEndingSignals[k];
    EXPECT_EQ(results[k].exitCode, 128 + signal) << strsignal(signal) << ": " << results[k].err;
    EXPECT_EQ(results[k].out, "") << strsignal(signal);
    EXPECT_TRUE(folders[k]->Snapshot() == given[k])
        << strsignal(signal)
        << ": no .tmp, nothing else: " << ::testing::PrintToString(folders[k]->List());
  }
}

// From the rename until the last deletion every signal of kEndingSignals is held back: the run
// that replaced the year file also deletes every export (all or none), and then ends as the
// signal says (no end message).
TEST(Trace, ASignalAfterTheRenameTakesEffectAfterTheLastDeletion) {
  REQUIRE_STRACE();
  const std::vector<std::unique_ptr<ScratchFolder>> folders = SignalFolders();
  // The first deletion is held up: the year file is in place, the exports still there.
  const std::vector<RunResult> results = SignalledRuns(
      folders, "unlink", "1", [](const ScratchFolder& folder) { return folder.Exists(kYearFile); });
  for (std::size_t k = 0; k < folders.size(); ++k) {
    const int signal = kEndingSignals[k];
    EXPECT_EQ(results[k].exitCode, 128 + signal) << strsignal(signal) << ": " << results[k].err;
    EXPECT_EQ(results[k].out, "") << strsignal(signal) << ": ended before the end message";
    EXPECT_EQ(folders[k]->List(), std::vector<std::string>{kYearFile})
        << strsignal(signal) << ": every export deleted";
    EXPECT_EQ(folders[k]->Read(kYearFile), BundledYearFile()) << strsignal(signal);
  }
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
  EXPECT_NE(run.err.find("\n_2026.TXT ist geschrieben; die 13 Exporte sind behalten.\n"),
            std::string::npos)
      << run.err;
  std::vector<std::string> left = SortedExportNames("2026");
  left.insert(left.begin(), kYearFile);
  EXPECT_EQ(folder.List(), left);
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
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
      // The end message's write, the first after the year file's.
      {"write", {}, std::to_string(writes.first + writes.count), false},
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
    // The old year file has bits that the umask takes away from a new file: they are given to
    // the temporary file at once (fchmod).
    ASSERT_EQ(::chmod((folder / kYearFile).c_str(), 0664), 0);
    RunOptions options = Traced(filters, logs / "trace");
    options.inChild = [traced = options.inChild] {
      traced();
      ::umask(022);
    };
    const RunResult run = RunProgramWith(c.dropped ? "/" : folder.Path(), arguments, options);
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
