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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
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
  // A tmpfs of `size` bytes on the folder `at`, with further `options` ("nr_inodes=8").
  static std::unique_ptr<MountGuard> Tmpfs(const std::string& at, const std::string& size,
                                           const std::string& options = "") {
    auto guard = std::unique_ptr<MountGuard>(new MountGuard(at));
    const std::string all = "size=" + size + (options.empty() ? "" : "," + options);
    guard->Mount("tmpfs", "tmpfs", 0, all.c_str());
    return guard;
  }
  // An overlay of the folder `upper` (with `work` beside it on the same file system) over
  // `lower`, on the folder `at`.
  static std::unique_ptr<MountGuard> Overlay(const std::string& at, const std::string& lower,
                                             const std::string& upper, const std::string& work) {
    auto guard = std::unique_ptr<MountGuard>(new MountGuard(at));
    const std::string options = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work;
    guard->Mount("overlay", "overlay", 0, options.c_str());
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

const char kDiskFullHint[] =
    "Hinweis: Kein Platz (Datenträger voll, Kontingent oder Dateigröße erreicht).";

// The runtime error box of a failed file operation: its first line, `message` as its second and
// the place line `place` (a pattern) as its third, then `hint` where there is one; exit code 1
// and no end message.
void ExpectFileFailureBox(const RunResult& run, const std::string& message,
                          const std::string& place, const std::string& what,
                          const std::vector<std::string>& more = {}) {
  std::istringstream lines(run.err);
  std::string first, second, third, rest;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  std::vector<std::string> after(more.size());
  for (std::string& line : after) std::getline(lines, line);
  std::getline(lines, rest);
  const std::string head = "Anwendungsfehler: Exception DateiFehler im Modul jahrtab bei ";
  EXPECT_EQ(first.substr(0, head.size()), head) << what << "\n" << run.err;
  EXPECT_TRUE(!first.empty() && first.back() == '.') << what << ": " << first;
  EXPECT_EQ(second, message) << what;
  EXPECT_TRUE(std::regex_match(third, std::regex(place))) << what << ": " << third;
  EXPECT_EQ(after, more) << what;
  EXPECT_EQ(rest, "") << what << ": only the one box";
  EXPECT_EQ(run.exitCode, 1) << what;
  EXPECT_EQ(run.out, "") << what << ": no end message";
}

// The lines after the place of a box of access denied (the folder, as the system gives it) and of
// a failure after the rename of the year file with every export still there.
std::string FolderLine(const std::string& folder) {
  return "Ordner: " + folder;
}
const char kWrittenKept[] = "_2026.TXT ist geschrieben; die 13 Exporte sind behalten.";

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
    const auto given = folder.Snapshot();

    const RunResult run = RunProgram(folder.Path(), {"2026"});
    // The temporary file is gone when the user reads the box: the year file is named.
    ExpectFileFailureBox(run, "I/O-Fehler 112.", R"(Datei _2026\.TXT)", what, {kDiskFullHint});
    EXPECT_TRUE(folder.Snapshot() == given)
        << what << ": every export and the old year file as they were, no temporary file";
  }
}

TEST(Faults, AFolderWhereNoFileCanBeCreatedStopsTheRunAndDeletesNothing) {
  enum class Way { ReadOnlyMount, ImmutableFolder };
  // The old year file fails its check, or the folder's attributes the check of the year file,
  // else the temporary file its creation: the year file is named either way.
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
    const auto given = folder.Snapshot();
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
    ExpectFileFailureBox(run, "Dateizugriff verweigert.", R"(Datei _2026\.TXT)", c.what,
                         {FolderLine(folder.Path())});
    EXPECT_TRUE(folder.Snapshot() == given) << c.what << ": nothing deleted or written";
  }
}

TEST(Faults, AnExportInUseLeavesAllThirteen) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  // A file that is a mount point cannot be removed (EBUSY), like an export another program holds.
  const auto busy = MountGuard::Bind(folder / "_VE2026.TXT", false);
  if (!busy->Failure().empty()) GTEST_SKIP() << busy->Failure();
  const RunResult run = RunProgram(folder.Path(), {"2026"});
  ExpectFileFailureBox(run, "Dateizugriff verweigert.", R"(Datei _VE2026\.TXT)", "busy export",
                       {FolderLine(folder.Path()), kWrittenKept});
  std::vector<std::string> remaining = SortedExportNames("2026");
  remaining.insert(remaining.begin(), kYearFile);
  EXPECT_EQ(folder.List(), remaining) << "no export deleted";
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile()) << "the year file is complete";
}

// A chattr attribute (+i immutable, +a append-only) on a file for as long as the guard lasts.
class AttributeGuard {
 public:
  AttributeGuard(std::string path, char attribute) : path_(std::move(path)), attribute_(attribute) {
    set_ = Shell(std::string("chattr +") + attribute_ + " '" + path_ + "' 2>/dev/null") == 0;
  }
  ~AttributeGuard() {
    if (set_) Shell(std::string("chattr -") + attribute_ + " '" + path_ + "'");
  }
  AttributeGuard(const AttributeGuard&) = delete;
  AttributeGuard& operator=(const AttributeGuard&) = delete;
  bool IsSet() const { return set_; }

 private:
  std::string path_;
  char attribute_;
  bool set_ = false;
};

TEST(Faults, AnAppendOnlyExportLeavesAllThirteen) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  const AttributeGuard appendOnly(folder / "_JM2026.TXT", 'a');
  if (!appendOnly.IsSet()) GTEST_SKIP() << "chattr +a is not available here (needs root)";
  const RunResult run = RunProgram(folder.Path(), {"2026"});
  ExpectFileFailureBox(run, "Dateizugriff verweigert.", R"(Datei _JM2026\.TXT)",
                       "append-only export", {FolderLine(folder.Path()), kWrittenKept});
  std::vector<std::string> remaining = SortedExportNames("2026");
  remaining.insert(remaining.begin(), kYearFile);
  EXPECT_EQ(folder.List(), remaining) << "no export deleted";
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile()) << "the year file is complete";
}

// An overlay file system (containers, live systems) whose upper layer is nearly full: every
// deletion of a file of the lower layer needs a new entry in the upper one. With an upper tmpfs
// of 8 to 14 inodes the year file can be written, but not thirteen such entries made: for every
// size the exports are all deleted or none (then with "I/O-Fehler 112." and the year file
// complete), never some.
TEST(Faults, AnOverlayWithANearlyFullUpperLayerDeletesAllExportsOrNone) {
  for (int inodes = 8; inodes <= 14; ++inodes) {
    const std::string what = std::to_string(inodes) + " inodes";
    ScratchFolder work;
    ASSERT_EQ(::mkdir((work / "lower").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((work / "upper-disk").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((work / "merged").c_str(), 0755), 0);
    ASSERT_EQ(Shell("cp '" JAHRTAB_SAMPLE_DIR "'/*.TXT '" + (work / "lower") + "'/"), 0);
    const auto upperDisk =
        MountGuard::Tmpfs(work / "upper-disk", "4m", "nr_inodes=" + std::to_string(inodes));
    if (!upperDisk->Failure().empty()) GTEST_SKIP() << upperDisk->Failure();
    ASSERT_EQ(::mkdir((work / "upper-disk/upper").c_str(), 0755), 0) << what;
    ASSERT_EQ(::mkdir((work / "upper-disk/work").c_str(), 0755), 0) << what;
    const auto overlay = MountGuard::Overlay(work / "merged", work / "lower",
                                             work / "upper-disk/upper", work / "upper-disk/work");
    if (!overlay->Failure().empty()) GTEST_SKIP() << overlay->Failure() << " (overlay)";

    const RunResult run = RunProgram(work / "merged", {"2026"});
    std::vector<std::string> left = ListFolder(work / "merged");
    left.erase(std::remove(left.begin(), left.end(), kYearFile), left.end());
    EXPECT_TRUE(left.empty() || left == SortedExportNames("2026"))
        << what << ": " << ::testing::PrintToString(left);
    if (left.empty()) {
      EXPECT_EQ(run.exitCode, 0) << what << ": " << run.err;
    } else {
      ExpectFileFailureBox(run, "I/O-Fehler 112.", R"(Datei _OR2026\.TXT)", what,
                           {kWrittenKept, kDiskFullHint});
    }
    EXPECT_EQ(ReadFile(work / ("merged/" + std::string(kYearFile))), BundledYearFile()) << what;
  }
}

// A folder with the append-only attribute lets a file be created and written, but not renamed
// or removed: it is found before the temporary file is made, and nothing is left behind.
TEST(Faults, AnAppendOnlyFolderIsFoundBeforeAnythingIsWritten) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  folder.Write(kYearFile, kOldYearFile);
  const auto given = folder.Snapshot();
  const AttributeGuard appendOnly(folder.Path(), 'a');
  if (!appendOnly.IsSet()) GTEST_SKIP() << "chattr +a is not available here (needs root)";
  const RunResult run = RunProgram(folder.Path(), {"2026"});
  ExpectFileFailureBox(run, "Dateizugriff verweigert.", R"(Datei _2026\.TXT)", "append-only folder",
                       {FolderLine(folder.Path())});
  EXPECT_TRUE(folder.Snapshot() == given) << "no .tmp, the old year file and the exports kept";
}

// Runs the program in `folder` as the user and group `id` (no supplementary groups).
RunResult RunAsUser(const std::string& folder, const std::vector<std::string>& arguments,
                    uid_t id) {
  RunOptions options;
  options.user = id;
  return RunProgramWith(folder, arguments, options);
}

TEST(Faults, AnExportThatCannotBeOpenedEndsTheRunBeforeWriting) {
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  folder.Write(kYearFile, kOldYearFile);
  // The moon export may not be read; the folder itself is open to everybody.
  ASSERT_EQ(::chmod((folder / "_MO2026.TXT").c_str(), 0), 0);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const auto given = folder.Snapshot();
  // Root reads every file: the run is made by an ordinary user (nobody) then.
  const uid_t nobody = 65534;
  const RunResult run = ::geteuid() == 0 ? RunAsUser(folder.Path(), {"2026"}, nobody)
                                         : RunProgram(folder.Path(), {"2026"});
  if (run.exitCode == 125 || run.exitCode == 127) {
    GTEST_SKIP() << "the program cannot be run as the user nobody here (exit code " << run.exitCode
                 << ": no user switch, or a folder on " << JAHRTAB_PROGRAM
                 << " closed to other users)";
  }
  ExpectFileFailureBox(run, "Dateizugriff verweigert.", R"(Datei _MO2026\.TXT)",
                       "read-protected export", {FolderLine(folder.Path())});
  EXPECT_TRUE(folder.Snapshot() == given) << "nothing deleted, the old year file intact";
}

// A sticky folder (like /tmp) in which the exports belong to someone else: the user may write the
// year file there but not delete the exports, so none is deleted.
TEST(Faults, ExportsOfAnotherUserInAStickyFolderAreAllKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the exports to another user";
  ScratchFolder folder;
  folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 01777), 0);
  const uid_t nobody = 65534;
  // One export of the user's own: the check must find the others before deleting it.
  ASSERT_EQ(::chown((folder / "_OR2026.TXT").c_str(), nobody, nobody), 0);
  const RunResult run = RunAsUser(folder.Path(), {"2026"}, nobody);
  if (run.exitCode == 125 || run.exitCode == 127) {
    GTEST_SKIP() << "the program cannot be run as the user nobody here (exit code " << run.exitCode
                 << ")";
  }
  // The first export in the order of deletion that is not the user's own.
  ExpectFileFailureBox(run, "Dateizugriff verweigert.", R"(Datei _SO2026\.TXT)", "sticky folder",
                       {FolderLine(folder.Path()), kWrittenKept});
  std::vector<std::string> remaining = SortedExportNames("2026");
  remaining.insert(remaining.begin(), kYearFile);
  EXPECT_EQ(folder.List(), remaining) << "no export deleted";
  EXPECT_EQ(folder.Read(kYearFile), BundledYearFile());
}

// A loop-mounted ext4 file system whose image is copied while it is mounted: the copy is what a
// power cut at that moment leaves on the disk.
// The kinds of file system made in an image: the tools they need, the command that makes one, the
// type and the options of the mount.
struct LoopKind {
  const char* tools;
  const char* missing;  // what to install when a tool is missing
  const char* make;
  const char* type;
  const char* options;
};
// noauto_da_alloc: no flush on the replacing rename (the file system's own safety net off).
constexpr LoopKind kExt4 = {"mkfs.ext4 debugfs losetup", "e2fsprogs, mount", "mkfs.ext4 -q -F",
                            "ext4", "noauto_da_alloc"};
// quiet: the permission changes of a copy succeed without effect, as FAT has no such bits.
constexpr LoopKind kVfat = {"mkfs.vfat losetup", "dosfstools, mount", "mkfs.vfat", "vfat", "quiet"};

class LoopFileSystem {
 public:
  explicit LoopFileSystem(const ScratchFolder& work, const LoopKind& kind = kExt4) : work_(work) {
    if (Shell(std::string("for t in ") + kind.tools +
              "; do command -v $t >/dev/null || exit 1; done") != 0) {
      failure_ = std::string(kind.tools) + ": one is missing (" + kind.missing + ")";
      return;
    }
    if (Shell("truncate -s 64M '" + (work / "image") + "' && " + kind.make + " '" +
              (work / "image") + "' >/dev/null 2>&1") != 0) {
      failure_ = std::string("cannot make an image with ") + kind.make;
      return;
    }
    FILE* pipe = ::popen(("losetup -f --show '" + (work / "image") + "' 2>/dev/null").c_str(), "r");
    char line[256] = {};
    if (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) device_ = line;
    if (pipe != nullptr) ::pclose(pipe);
    while (!device_.empty() && device_.back() == '\n') device_.pop_back();
    if (device_.empty()) {
      failure_ = "no loop device (needs root and the loop module)";
      return;
    }
    ::mkdir((work / "mnt").c_str(), 0755);
    if (::mount(device_.c_str(), (work / "mnt").c_str(), kind.type, 0, kind.options) != 0) {
      failure_ = std::string("cannot mount the image as ") + kind.type + ": " +
                 std::strerror(errno) + " (the kernel may have no " + kind.type + ")";
      return;
    }
    mounted_ = true;
  }
  ~LoopFileSystem() {
    if (mounted_) ::umount2((work_ / "mnt").c_str(), 0);
    if (!device_.empty()) Shell("losetup -d '" + device_ + "'");
  }
  LoopFileSystem(const LoopFileSystem&) = delete;
  LoopFileSystem& operator=(const LoopFileSystem&) = delete;

  const std::string& Failure() const { return failure_; }
  std::string Folder() const { return work_ / "mnt"; }
  // The image as it is on the disk now, into `copy`, its journal replayed.
  void PowerCut(const std::string& copy) const {
    ASSERT_EQ(Shell("cp '" + (work_ / "image") + "' '" + copy + "'"), 0);
    ASSERT_LT(Shell("e2fsck -fy '" + copy + "' >/dev/null 2>&1"), 4) << "e2fsck repaired it";
  }
  // The names in the root folder of an image, and a file's bytes ("" when it is absent).
  static std::vector<std::string> List(const std::string& image) {
    std::vector<std::string> names;
    FILE* pipe = ::popen(("debugfs -R 'ls -p /' '" + image + "' 2>/dev/null").c_str(), "r");
    char line[512];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
      // /inode/mode/uid/gid/name/size/
      std::vector<std::string> fields;
      std::stringstream in(line);
      for (std::string field; std::getline(in, field, '/');) fields.push_back(field);
      if (fields.size() > 5 && fields[5] != "." && fields[5] != ".." && fields[5] != "lost+found") {
        names.push_back(fields[5]);
      }
    }
    if (pipe != nullptr) ::pclose(pipe);
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const std::string& image, const std::string& name) {
    std::string bytes;
    FILE* pipe =
        ::popen(("debugfs -R 'cat /" + name + "' '" + image + "' 2>/dev/null").c_str(), "r");
    char chunk[65536];
    for (std::size_t n; pipe != nullptr && (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      bytes.append(chunk, n);
    }
    if (pipe != nullptr) ::pclose(pipe);
    return bytes;
  }

 private:
  const ScratchFolder& work_;
  std::string device_;
  bool mounted_ = false;
  std::string failure_;
};

// A power cut right after a run, and seven seconds later (the file system has written its
// metadata by then, the data of a file nobody synced not yet): each time the disk holds a complete
// year file (and the exports, or some of them, or none).
TEST(Faults, APowerCutAfterARunKeepsACompleteYearFile) {
  for (const bool oldYearFile : {false, true}) {
    const std::string what = oldYearFile ? "an old year file replaced" : "no year file before";
    ScratchFolder work;
    const LoopFileSystem disk(work);
    if (!disk.Failure().empty()) GTEST_SKIP() << disk.Failure();
    ASSERT_EQ(Shell("cp '" JAHRTAB_SAMPLE_DIR "'/*.TXT '" + disk.Folder() + "'/"), 0);
    if (oldYearFile) {
      std::ofstream(disk.Folder() + "/" + kYearFile, std::ios::binary) << kOldYearFile;
    }
    ASSERT_EQ(Shell("sync -f '" + disk.Folder() + "'"), 0) << "the exports on the disk first";

    const RunResult run = RunProgram(disk.Folder(), {"2026"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    disk.PowerCut(work / "at-once");
    ::sleep(7);
    disk.PowerCut(work / "later");
    for (const char* copy : {"at-once", "later"}) {
      const std::vector<std::string> names = LoopFileSystem::List(work / copy);
      EXPECT_NE(std::find(names.begin(), names.end(), kYearFile), names.end())
          << what << ", " << copy << ": " << ::testing::PrintToString(names);
      EXPECT_EQ(LoopFileSystem::Read(work / copy, kYearFile), BundledYearFile())
          << what << ", " << copy << ": the year file complete";
      for (const std::string& name : names) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << what << ", " << copy;
      }
    }
  }
}

// A FAT file system in an image of its own: loop-mounted as vfat where the kernel has it, else
// through the FUSE driver fusefat (Debian's fusefat, /dev/fuse). Failure() says why neither works.
class FatDisk {
 public:
  explicit FatDisk(const ScratchFolder& work) {
    loop_ = std::make_unique<LoopFileSystem>(work, kVfat);
    if (loop_->Failure().empty()) {
      folder_ = loop_->Folder();
      return;
    }
    const std::string noLoop = loop_->Failure();
    loop_.reset();
    if (Shell("command -v fusefat >/dev/null && command -v mkfs.vfat >/dev/null && "
              "[ -c /dev/fuse ]") != 0) {
      failure_ = noLoop + "; and no FUSE FAT driver either (fusefat, dosfstools, /dev/fuse)";
      return;
    }
    folder_ = work / "fat";
    if (Shell("truncate -s 64M '" + (work / "fat-image") + "' && mkfs.vfat '" +
              (work / "fat-image") + "' >/dev/null 2>&1 && mkdir '" + folder_ +
              "' && fusefat -o rw+ '" + (work / "fat-image") + "' '" + folder_ +
              "' >/dev/null 2>&1") != 0) {
      failure_ = noLoop + "; and fusefat cannot mount a FAT image here";
      return;
    }
    fuse_ = true;
  }
  ~FatDisk() {
    if (fuse_) Shell("umount '" + folder_ + "' 2>/dev/null || fusermount -u '" + folder_ + "'");
  }
  FatDisk(const FatDisk&) = delete;
  FatDisk& operator=(const FatDisk&) = delete;

  const std::string& Failure() const { return failure_; }
  const std::string& Folder() const { return folder_; }
  const char* Kind() const { return fuse_ ? "fusefat" : "vfat"; }

 private:
  std::unique_ptr<LoopFileSystem> loop_;
  std::string folder_, failure_;
  bool fuse_ = false;
};

// FAT keeps file times in 2-second steps and no change time of its own, so an export rewritten
// with the same size keeps its identity, the more so when its time is put back: its content,
// read again, decides. An export rewritten in place, or deleted and made again (a copy that keeps
// the file times), each with its time put back, while the run is held up (strace) in the sync of
// its year file (before the rename) or of the folder (after it): no export deleted, the FEHLER
// box; before the rename the old year file stays, after it the new one.
TEST(Faults, AnExportRewrittenOnFatWithItsTimePutBackIsDeletedByNoRun) {
  if (Shell("strace -o /dev/null true 2>/dev/null") != 0) {
    GTEST_SKIP() << "strace is not installed or may not trace here (ptrace)";
  }
  const struct {
    const char* what;
    const char* command;  // run in the folder; "stamp" holds the export's times meanwhile
  } rewrites[] = {
      {"rewritten in place", "printf X | dd of=_JM2026.TXT bs=1 seek=100 conv=notrunc status=none"},
      {"deleted and made again",
       "sed 's/I, /J, /' _JM2026.TXT > ../new && rm _JM2026.TXT && cp ../new _JM2026.TXT"},
  };
  for (const auto& rewrite : rewrites) {
    for (const bool afterRename : {false, true}) {
      ScratchFolder work;
      const FatDisk disk(work);
      if (!disk.Failure().empty()) GTEST_SKIP() << disk.Failure();
      const std::string what = std::string(rewrite.what) + " on " + disk.Kind() +
                               (afterRename ? ", after the rename" : ", before the rename");
      ASSERT_EQ(Shell("cp '" JAHRTAB_SAMPLE_DIR "'/*.TXT '" + disk.Folder() + "'/"), 0);
      std::ofstream(disk.Folder() + "/" + kYearFile, std::ios::binary) << kOldYearFile;
      RunOptions held;
      held.wrapper = {
          "strace",
          "-f",
          "-qq",
          "-o",
          "/dev/null",
          "-e",
          "trace=fsync",
          "-e",
          std::string("inject=fsync:delay_enter=1000000:when=") + (afterRename ? "2" : "1")};
      held.env = {"ASAN_OPTIONS=detect_leaks=0"};  // no leak check under ptrace
      ProgramRun run(disk.Folder(), {"2026"}, held);
      const std::string yearFile = disk.Folder() + "/" + kYearFile;
      // After the rename: the new year file whole (a FUSE driver may show the name missing or
      // the file empty for a moment while it renames, which is not yet the rename done).
      const auto ready = [&] {
        if (afterRename) return ReadFile(yearFile) == BundledYearFile();
        for (const std::string& name : ListFolder(disk.Folder())) {
          if (name.find(".tmp") != std::string::npos) return true;
        }
        return false;
      };
      bool isReady = ready();
      for (int k = 0; k < 2000 && !isReady; ++k) {
        ::usleep(10000);
        isReady = ready();
      }
      ASSERT_TRUE(isReady) << what;
      ::usleep(200000);  // in the held sync by now
      ASSERT_EQ(Shell("cd '" + disk.Folder() + "' && touch -r _JM2026.TXT ../stamp && " +
                      rewrite.command + " && touch -r ../stamp _JM2026.TXT"),
                0)
          << what;
      const std::string rewritten = ReadFile(disk.Folder() + "/_JM2026.TXT");
      const RunResult result = run.Wait();
      EXPECT_EQ(result.exitCode, 2) << what << ": " << result.err;
      // After the rename the box says that the year file is written and the exports kept.
      EXPECT_EQ(
          result.err,
          std::string("FEHLER: Export _JM2026.TXT hat sich beim Umwandeln geändert. Evtl. "
                      "Warteschleife verlängern, siehe abruf.txt\n") +
              (afterRename ? "_2026.TXT ist geschrieben; die 13 Exporte sind behalten.\n" : ""))
          << what;
      std::vector<std::string> left = SortedExportNames("2026");
      left.insert(left.begin(), kYearFile);
      EXPECT_EQ(ListFolder(disk.Folder()), left) << what << ": every export kept, no .tmp";
      EXPECT_EQ(ReadFile(disk.Folder() + "/_JM2026.TXT"), rewritten) << what;
      EXPECT_EQ(ReadFile(yearFile), afterRename ? BundledYearFile() : kOldYearFile) << what;
    }
  }
}

}  // namespace
}  // namespace jahrtab::e2e
