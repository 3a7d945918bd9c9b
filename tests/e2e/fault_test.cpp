// Real faults on real files, with the bundled year: a disk that fills while the year file is
// written, a folder in which no file can be created, an export that cannot be deleted or opened.
// Each fault is set up with what the system offers (a small tmpfs, a bind mount, chattr, a run
// as an ordinary user) and always taken down again by a guard; where this machine cannot set one
// up, the test says why and skips.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"

namespace jahrtab::e2e {
namespace {

const char kYearFile[] = "_2026.TXT";
const char kOldYearFile[] = "V2\r\nthe year file of an earlier run\r\n";

// A mount that lasts as long as the guard. `Failure()` tells why it could not be made.
class MountGuard {
 public:
  // A tmpfs of `size` bytes on the folder `at`.
  static std::unique_ptr<MountGuard> Tmpfs(const std::string& at, const std::string& size) {
    auto guard = std::unique_ptr<MountGuard>(new MountGuard(at));
    const std::string options = "size=" + size;
    guard->Mount("tmpfs", "tmpfs", 0, options.c_str());
    return guard;
  }
  // `path` (a folder or a file) bound onto itself, read-only when asked.
  static std::unique_ptr<MountGuard> Bind(const std::string& path, bool readOnly) {
    auto guard = std::unique_ptr<MountGuard>(new MountGuard(path));
    if (guard->Mount(path.c_str(), nullptr, MS_BIND, nullptr) && readOnly) {
      guard->Mount(nullptr, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    }
    return guard;
  }
  ~MountGuard() {
    if (mounted_ && ::umount2(target_.c_str(), 0) != 0) ::umount2(target_.c_str(), MNT_DETACH);
  }
  MountGuard(const MountGuard&) = delete;
  MountGuard& operator=(const MountGuard&) = delete;

  const std::string& Failure() const { return failure_; }

 private:
  explicit MountGuard(std::string target) : target_(std::move(target)) {}
  bool Mount(const char* source, const char* type, unsigned long flags, const char* options) {
    if (!failure_.empty()) return false;
    if (::mount(source, target_.c_str(), type, flags, options) != 0) {
      failure_ = "mount of " + target_ + " failed: " + std::strerror(errno) +
                 " (needs root with CAP_SYS_ADMIN)";
      return false;
    }
    mounted_ = true;
    return true;
  }

  std::string target_;
  bool mounted_ = false;
  std::string failure_;
};

// chattr +i on a file or folder for as long as the guard lasts.
class ImmutableGuard {
 public:
  explicit ImmutableGuard(std::string path) : path_(std::move(path)) {
    set_ = Shell("chattr +i '" + path_ + "' 2>/dev/null") == 0;
  }
  ~ImmutableGuard() {
    if (set_) Shell("chattr -i '" + path_ + "'");
  }
  ImmutableGuard(const ImmutableGuard&) = delete;
  ImmutableGuard& operator=(const ImmutableGuard&) = delete;
  bool IsSet() const { return set_; }

 private:
  std::string path_;
  bool set_ = false;
};

std::vector<std::string> ExportNames() {
  std::vector<std::string> names;
  for (const char* code : {"_JG", "_JM", "_JU", "_MA", "_ME", "_MO", "_NE", "_OR", "_PL", "_SA",
                           "_SO", "_UR", "_VE"}) {
    names.push_back(code + std::string("2026.TXT"));
  }
  return names;
}

// The runtime error box of a failed file operation: its first line, and `message` as its second;
// exit code 1 and no end message.
void ExpectFileFailureBox(const RunResult& run, const std::string& message,
                          const std::string& what) {
  std::istringstream lines(run.err);
  std::string first, second, rest;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, rest);
  const std::string head = "Anwendungsfehler: Exception DateiFehler im Modul jahrtab bei ";
  EXPECT_EQ(first.substr(0, head.size()), head) << what << "\n" << run.err;
  EXPECT_TRUE(!first.empty() && first.back() == '.') << what << ": " << first;
  EXPECT_EQ(second, message) << what;
  EXPECT_EQ(rest, "") << what << ": only the one box";
  EXPECT_EQ(run.exitCode, 1) << what;
  EXPECT_EQ(run.out, "") << what << ": no end message";
}

// The year file of the bundled year, as a run with `keep` writes it in a folder of its own.
const std::string& BundledYearFile() {
  static const std::string bytes = [] {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    const RunResult run = RunProgram(folder.Path(), {"2026", "keep"});
    if (run.exitCode != 0) ADD_FAILURE() << "the bundled year does not convert: " << run.err;
    return folder.Read(kYearFile);
  }();
  return bytes;
}

TEST(Faults, AFullDiskLeavesTheExportsAndNoYearFile) {
  for (const bool oldYearFile : {false, true}) {
    const std::string what = oldYearFile ? "with an old year file" : "without an old year file";
    ScratchFolder folder;
    const auto disk = MountGuard::Tmpfs(folder.Path(), "2m");
    if (!disk->Failure().empty()) GTEST_SKIP() << disk->Failure();
    if (oldYearFile) folder.Write(kYearFile, kOldYearFile);
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    // Fill the disk, then give back 64 KiB: the year file (some 270 KiB) starts and cannot end.
    Shell("dd if=/dev/zero of='" + (folder / "filler") + "' bs=64k 2>/dev/null");
    ASSERT_EQ(Shell("truncate -s -64K '" + (folder / "filler") + "'"), 0);
    const auto before = folder.Snapshot();

    const RunResult run = RunProgram(folder.Path(), {"2026"});
    ExpectFileFailureBox(run, "I/O-Fehler 112.", what);
    EXPECT_TRUE(folder.Snapshot() == before)
        << what << ": every export and the old year file as they were, no temporary file";
  }
}

TEST(Faults, AFolderWhereNoFileCanBeCreatedStopsTheRunAndDeletesNothing) {
  enum class Way { ReadOnlyMount, ImmutableFolder };
  const struct {
    Way way;
    bool oldYearFile;
    const char* what;
  } cases[] = {
      {Way::ReadOnlyMount, false, "read-only bind mount"},
      {Way::ReadOnlyMount, true, "read-only bind mount, an old year file"},
      {Way::ImmutableFolder, false, "immutable folder"},
      {Way::ImmutableFolder, true, "immutable folder, an old year file"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    if (c.oldYearFile) folder.Write(kYearFile, kOldYearFile);
    const auto before = folder.Snapshot();
    std::unique_ptr<MountGuard> mount;
    std::unique_ptr<ImmutableGuard> immutable;
    if (c.way == Way::ReadOnlyMount) {
      mount = MountGuard::Bind(folder.Path(), true);
      if (!mount->Failure().empty()) GTEST_SKIP() << mount->Failure();
    } else {
      immutable = std::make_unique<ImmutableGuard>(folder.Path());
      if (!immutable->IsSet()) GTEST_SKIP() << "chattr +i is not available here";
    }
    const RunResult run = RunProgram(folder.Path(), {"2026"});
    ExpectFileFailureBox(run, "Dateizugriff verweigert.", c.what);
    EXPECT_TRUE(folder.Snapshot() == before) << c.what << ": nothing deleted or written";
  }
}

TEST(Faults, AnExportInUseLeavesAllThirteen) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  // A file that is a mount point cannot be removed (EBUSY), like an export another program holds.
  const auto busy = MountGuard::Bind(folder / "_VE2026.TXT", false);
  if (!busy->Failure().empty()) GTEST_SKIP() << busy->Failure();
  const RunResult run = RunProgram(folder.Path(), {"2026"});
  ExpectFileFailureBox(run, "Dateizugriff verweigert.", "busy export");
  std::vector<std::string> remaining = ExportNames();
  remaining.insert(remaining.begin(), kYearFile);
  EXPECT_EQ(folder.List(), remaining) << "no export deleted";
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile()) << "the year file is complete";
}

// Runs the program in `folder` as the user and group `id` (no supplementary groups).
RunResult RunAsUser(const std::string& folder, const std::vector<std::string>& arguments,
                    uid_t id) {
  char outPath[] = "/tmp/jahrtab-out-XXXXXX";
  char errPath[] = "/tmp/jahrtab-err-XXXXXX";
  const int outFd = ::mkstemp(outPath);
  const int errFd = ::mkstemp(errPath);
  std::vector<char*> argv{const_cast<char*>(JAHRTAB_PROGRAM)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  char locale[] = "LC_ALL=C";
  char* envp[] = {locale, nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(125);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execve(JAHRTAB_PROGRAM, argv.data(), envp);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(outFd);
  ::close(errFd);
  auto read = [](const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read(outPath),
                   read(errPath)};
  ::unlink(outPath);
  ::unlink(errPath);
  return result;
}

TEST(Faults, AnExportThatCannotBeOpenedEndsTheRunBeforeWriting) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  folder.Write(kYearFile, kOldYearFile);
  // The moon export may not be read; the folder itself is open to everybody.
  ASSERT_EQ(::chmod((folder / "_MO2026.TXT").c_str(), 0), 0);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const auto before = folder.Snapshot();
  // Root reads every file: the run is made by an ordinary user (nobody) then.
  const uid_t nobody = 65534;
  const RunResult run = ::geteuid() == 0 ? RunAsUser(folder.Path(), {"2026"}, nobody)
                                         : RunProgram(folder.Path(), {"2026"});
  if (run.exitCode == 125 || run.exitCode == 127) {
    GTEST_SKIP() << "the program cannot be run as the user nobody here (exit code " << run.exitCode
                 << ": no user switch, or a folder on " << JAHRTAB_PROGRAM
                 << " closed to other users)";
  }
  ExpectFileFailureBox(run, "Dateizugriff verweigert.", "read-protected export");
  EXPECT_TRUE(folder.Snapshot() == before) << "nothing deleted, the old year file intact";
}

}  // namespace
}  // namespace jahrtab::e2e
