// The POSIX implementation of the platform seam. Message boxes become lines on the terminal
// (they do not wait): the end message on standard output, every other box on standard error,
// converted from Windows-1252 to UTF-8, control characters replaced; a text the user asked for
// (--help, --version) goes to standard output bare. Arguments and file names are bytes as the
// system passes them (UTF-8).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/random.h>
#endif

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "vocabulary/text_codec.h"

namespace jahrtab {

namespace {

// What a failed call was doing: an I/O error is a write fault (29) when writing or syncing and a
// read fault (30) when reading.
enum class Access { Read, Write, Other };

// errno values as the Windows error codes that the runtime error box reports. Every errno that
// is not listed is a general failure (31): the texts of the Windows codes are what the user sees,
// and an errno number is no Windows code.
int WindowsCode(int error, Access access) {
  switch (error) {
    case ENOENT:
      return 2;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return 3;  // invalid name
    case EMFILE:
    case ENFILE:
      return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return 5;  // access denied
    case EIO:
      return access == Access::Read ? 30 : access == Access::Write ? 29 : 31;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 112;  // disk full
    default:
      return 31;  // general failure
  }
}

[[noreturn]] __attribute__((noinline)) void RaiseErrno(Access access = Access::Other) {
  RaiseFileFailure(WindowsCode(errno, access));
}

// A system call that reports failure with -1 and errno, made again while a signal interrupts it.
// (Never a close: after EINTR the descriptor is closed all the same on Linux, and closing it
// again could close another's.)
template <typename Call>
auto Retrying(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// The signals that end the process and remove the temporary file first.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

// The temporary file that an ending signal removes: its name, valid while gHaveTemporary is set.
// The signal handler can reach nothing but globals.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
char gTemporaryName[4096];
volatile sig_atomic_t gHaveTemporary = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// Removes the temporary file, then ends the process as the signal's default action does, so
// that the caller sees the signal (a shell: 128 + its number). Only async-signal-safe calls.
void EndBySignal(int signal) {
  if (gHaveTemporary) ::unlink(gTemporaryName);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

void SetUpSignals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = EndBySignal;
  action.sa_mask = EndingSignals();  // one removal at a time
  for (const int signal : kEndingSignals) {
    struct sigaction before;
    // A signal the caller has us ignore (nohup, a background job) stays ignored.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  ::signal(SIGPIPE, SIG_IGN);  // the write fails with EPIPE instead
}

// Sets or clears the temporary file of the ending signals; ending signals are blocked meanwhile.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    const sigset_t set = EndingSignals();
    ::sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

void ForgetTemporary(const std::string& name) {
  if (gHaveTemporary && name == gTemporaryName) gHaveTemporary = 0;
}

// UTF-8 as Windows-1252 for a message: a character the code page lacks becomes '?', a byte that
// starts no well-formed UTF-8 sequence is taken as a Windows-1252 character itself (a name that is
// no UTF-8 was most likely written in that code page).
std::string Windows1252FromUtf8(const std::string& text) {
  std::string narrow;
  narrow.reserve(text.size());
  ForEachUtf8Character(text, [&](const CodedCharacter& character, std::size_t from) {
    if (character.wellFormed) {
      narrow += Windows1252Of(character.codePoint);
    } else {
      // A malformed beginning is a lead byte and continuation bytes, none of which begins a
      // sequence: each is a character of its own.
      narrow.append(text, from, character.length);
    }
  });
  return narrow;
}

// A control character of a terminal: C0 (but the line end), DEL and C1.
bool IsTerminalControl(char32_t codePoint) {
  return (codePoint < 0x20 && codePoint != '\n') || (codePoint >= 0x7F && codePoint <= 0x9F);
}

// The display step of every text on its way to the terminal, UTF-8 as it is written: each control
// character and each malformed sequence becomes U+FFFD, the replacement character, so that no
// text an export or an argument brought moves the cursor, changes colours or starts a command of
// the terminal (ESC; of C1 CSI, DCS, OSC). Only the line ends stay.
std::string TerminalText(const std::string& utf8) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::string shown;
  shown.reserve(utf8.size());
  ForEachUtf8Character(utf8, [&](const CodedCharacter& character, std::size_t from) {
    if (character.wellFormed && !IsTerminalControl(character.codePoint)) {
      shown.append(utf8, from, character.length);
    } else {
      AppendUtf8(shown, kReplacement);
    }
  });
  return shown;
}

// The variable whose locale setlocale(LC_NUMERIC, "") takes: the first of LC_ALL, LC_NUMERIC and
// LANG that is set and not empty, nullptr when none is.
const char* NumericLocaleVariable() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return variable;
  }
  return nullptr;
}

// The name of that locale, "" when none is set.
const char* NumericLocaleName() {
  const char* const variable = NumericLocaleVariable();
  return variable != nullptr ? std::getenv(variable) : "";
}

// True for the names of the C locale, whose decimal separator is the point: none, "C", "POSIX",
// and "C." with a character set ("C.UTF-8"), which changes nothing of the numbers. The program
// starts in this locale, so there is nothing to look up or load for them.
bool NamesTheCLocale(const char* name) {
  return name[0] == '\0' || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

// An open file descriptor, closed at the end of its life unless Close took it before.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void Close(Access access) {
    const int fd = fd_;
    fd_ = -1;
    // After EINTR the descriptor is closed all the same (Linux): that is no failure.
    if (::close(fd) != 0 && errno != EINTR) RaiseErrno(access);
  }

 private:
  int fd_;
};

int Open(const char* name, int flags, mode_t mode = 0) {
  return Retrying([&] { return ::open(name, flags, mode); });
}

// The flags of every open of a file to be read or compared: never blocking on a FIFO or device
// (a regular file reads the same without O_NONBLOCK), never becoming the controlling terminal.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// stat() of `name`, fstat() of `fd`; 0 or -1 with errno.
int Status(const char* name, struct stat& status) {
  return Retrying([&] { return ::stat(name, &status); });
}
int Status(int fd, struct stat& status) {
  return Retrying([&] { return ::fstat(fd, &status); });
}

FileIdentity IdentityOf(const struct stat& status) {
  FileIdentity identity;
  identity.volume = static_cast<std::uint64_t>(status.st_dev);
  identity.index = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::uint64_t>(status.st_size);
  identity.modifiedSeconds = status.st_mtim.tv_sec;
  identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
  identity.changedSeconds = status.st_ctim.tv_sec;
  identity.changedNanoseconds = status.st_ctim.tv_nsec;
  return identity;
}

// The clock that file times are taken from: the coarse one, which can stand a little behind the
// fine clock, so that a time just given to a file is never later than what it says.
#ifdef CLOCK_REALTIME_COARSE
constexpr clockid_t kFileTimeClock = CLOCK_REALTIME_COARSE;
#else
constexpr clockid_t kFileTimeClock = CLOCK_REALTIME;
#endif

// True when the file's modification or change time is less than 2 seconds before now (or later
// than now): a rewrite within the resolution of its times may leave them as they are. The change
// time counts too, because a program may set the modification time back after writing (a copy
// that keeps it, touch).
bool IsRecent(const struct stat& status) {
  timespec now{};
  if (::clock_gettime(kFileTimeClock, &now) != 0) return true;
  const timespec latest = status.st_ctim.tv_sec > status.st_mtim.tv_sec ||
                                  (status.st_ctim.tv_sec == status.st_mtim.tv_sec &&
                                   status.st_ctim.tv_nsec > status.st_mtim.tv_nsec)
                              ? status.st_ctim
                              : status.st_mtim;
  constexpr time_t kRecentSeconds = 2;
  return latest.tv_sec > now.tv_sec - kRecentSeconds ||
         (latest.tv_sec == now.tv_sec - kRecentSeconds && latest.tv_nsec > now.tv_nsec);
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, const FileIdentity& identity) : fd_(fd), identity_(identity) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const ssize_t n = Retrying([&] { return ::read(fd_.get(), buffer, capacity); });
    if (n < 0) RaiseErrno(Access::Read);
    return static_cast<std::size_t>(n);
  }
  void Close() override { fd_.Close(Access::Read); }
  FileIdentity Identity() const override { return identity_; }

 private:
  Descriptor fd_;
  FileIdentity identity_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = Retrying([&] { return ::write(fd_.get(), data, size); });
      if (n < 0) RaiseErrno(Access::Write);
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  void Sync() override {
    if (Retrying([&] { return ::fsync(fd_.get()); }) != 0) RaiseErrno(Access::Write);
  }
  void Close() override { fd_.Close(Access::Write); }
  void TakePermissionsOf(const std::string& name) override {
    struct stat status;
    if (Status(name.c_str(), status) != 0) {
      if (errno == ENOENT) return;
      RaiseErrno();
    }
    // The permission bits only: a set-user-ID or set-group-ID bit is never handed on.
    const mode_t permissions = status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    if (Retrying([&] { return ::fchmod(fd_.get(), permissions); }) != 0) RaiseErrno(Access::Write);
  }

 private:
  Descriptor fd_;
};

// Reads the file open as `fd` from where it stands (its start) again and tells whether its first
// read.Bytes() bytes have the hash `read`.
bool SameContent(int fd, const ContentHash& read) {
  char buffer[64 * 1024];
  ContentHash again;
  while (again.Bytes() < read.Bytes()) {
    const std::uint64_t left = read.Bytes() - again.Bytes();
    const std::size_t wanted =
        left < sizeof buffer ? static_cast<std::size_t>(left) : sizeof buffer;
    const ssize_t n = Retrying([&] { return ::read(fd, buffer, wanted); });
    if (n < 0) RaiseErrno(Access::Read);
    if (n == 0) return false;  // shorter than what was read
    again.Add(buffer, static_cast<std::size_t>(n));
  }
  return again.Value() == read.Value();
}

// A random 48-bit number from the system, or from the clock where the system gives none.
std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
#ifdef __linux__
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
    return bits & 0xFFFFFFFFFFFFu;
  }
#endif
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  static std::uint64_t counter = 0;
  bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
         (++counter << 40);
  // A 64-bit mix, so that close clock readings give unlike names.
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
  return (bits ^ (bits >> 31)) & 0xFFFFFFFFFFFFu;
}

#ifdef __linux__
#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif

// The errors of an attribute query that say that the file system keeps no such attribute (or
// that the system has no such query): then there is none that would forbid anything.
bool NoSuchAttributes(int error) {
  return error == ENOTTY || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

// True when the file open as `fd` is the root of a mount (a file bound onto another): it cannot
// be removed. A query that fails otherwise throws FileFailure: the check cannot tell.
bool IsMountPoint(int fd) {
  struct statx status;
  if (Retrying([&] { return ::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status); }) != 0) {
    if (NoSuchAttributes(errno)) return false;
    RaiseErrno();
  }
  return (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
         (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// True when the file open as `fd` carries the immutable or the append-only attribute, which
// forbid its removal and, on a folder, the renaming or removal of anything in it (to root too).
// A query that fails otherwise throws FileFailure: the check cannot tell.
bool IsImmutableOrAppendOnly(int fd) {
  int flags = 0;
  if (Retrying([&] { return ::ioctl(fd, FS_IOC_GETFLAGS, &flags); }) != 0) {
    if (NoSuchAttributes(errno)) return false;
    RaiseErrno();
  }
  return (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

// The same for the working folder.
bool FolderIsImmutableOrAppendOnly() {
  const int fd = Open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseErrno();
  Descriptor folder(fd);
  const bool frozen = IsImmutableOrAppendOnly(fd);
  folder.Close(Access::Other);
  return frozen;
}
#endif

// True when `status` is that of the file as it was read: a regular file of the same identity.
bool IsTheFileRead(const struct stat& status, const FileRead& file) {
  return S_ISREG(status.st_mode) && SameIdentity(IdentityOf(status), file.identity);
}

// One of the files of RemoveAll as its check found it: whether anything stands under its name,
// the file under it, open (the one a symbolic link leads to, the file read through it), whether
// the name is such a link, and the status of the name itself (of the link).
struct Removal {
  bool present;
  Descriptor fd;
  bool link;
  struct stat status;
};

// Finds the file under the name of `file` for its removal and compares it with the file as it
// was read: throws FileChanged when it is another one (or no regular file, or a link to nothing),
// FileFailure when the check cannot tell.
Removal FoundUnchanged(const FileRead& file) {
  const char* const name = file.name.c_str();
  bool link = false;
  int fd = Open(name, kReadFlags | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    link = true;
    fd = Open(name, kReadFlags);
  }
  struct stat status {};
  if (fd < 0) {
    if (errno == ENOENT && !link) return Removal{false, Descriptor(-1), false, status};  // gone
    if (errno == ENOENT || errno == ENXIO) throw FileChanged{file.name};  // a socket, say
    RaiseErrno();
  }
  Descriptor held(fd);
  if (Status(fd, status) != 0) RaiseErrno();
  if (!IsTheFileRead(status, file) || (file.identity.recent && !SameContent(fd, file.content))) {
    throw FileChanged{file.name};
  }
  if (link && Retrying([&] { return ::lstat(name, &status); }) != 0) RaiseErrno();
  return Removal{true, std::move(held), link, status};
}

// Fails with the errno that removing the file of `removal` from the working folder `folder`
// (its status) would meet, where it can be told beforehand.
void CheckRemovable(const Removal& removal, const struct stat& folder) {
  const uid_t user = ::geteuid();
  // A sticky folder (like /tmp) lets only the owner of a file, the owner of the folder and root
  // remove it.
  if ((folder.st_mode & S_ISVTX) && user != 0 && removal.status.st_uid != user &&
      folder.st_uid != user) {
    RaiseFileFailure(WindowsCode(EPERM, Access::Other));
  }
#ifdef __linux__
  // A link carries no attributes of its own, and nothing is mounted on one.
  if (removal.link) return;
  if (IsMountPoint(removal.fd.get())) RaiseFileFailure(WindowsCode(EBUSY, Access::Other));
  if (IsImmutableOrAppendOnly(removal.fd.get())) {
    RaiseFileFailure(WindowsCode(EPERM, Access::Other));
  }
#endif
}

// Fails with the errno that removing any file from the working folder would meet: removing a
// name needs write and search access to the folder (and a writable file system), and a folder
// without the immutable and append-only attributes. `folder` is filled with its status.
void CheckFolder(struct stat& folder) {
  if (Status(".", folder) != 0) RaiseErrno();
  if (Retrying([] { return ::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS); }) != 0) {
    RaiseErrno();
  }
#ifdef __linux__
  if (FolderIsImmutableOrAppendOnly()) RaiseFileFailure(WindowsCode(EPERM, Access::Other));
#endif
}

// Removing a name can take room: an overlay file system (containers, live systems) writes a
// new entry into its upper layer for each file of a lower one. Where the file system counts its
// inodes, at least 16 free ones and 16 free blocks must be reported; otherwise the disk counts as
// full.
void CheckRoom() {
  struct statvfs room;
  if (Retrying([&] { return ::statvfs(".", &room); }) != 0) RaiseErrno();
  constexpr unsigned long kLeast = 16;
  if (room.f_files > 0 && (room.f_favail < kLeast || room.f_bavail < kLeast)) {
    RaiseFileFailure(WindowsCode(ENOSPC, Access::Other));
  }
}

// Private anonymous memory, with its pages mapped in by the call where the system offers that.
#ifdef MAP_POPULATE
constexpr int kTableMemoryFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE;
#else
constexpr int kTableMemoryFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif

#if defined(JAHRTAB_HUGE_TABLE_PAGE) && defined(__linux__) && defined(MADV_HUGEPAGE) && \
    defined(MADV_POPULATE_WRITE)
#define JAHRTAB_TABLES_IN_HUGE_PAGE
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Tables of at most 2 MiB in one transparent huge page where the system gives one: one fault
// and one page to clear instead of one for each of some 150 pages of 4 KiB (on a virtual machine
// the tables then cost some 70 instead of 290 us). Twice the page is reserved and trimmed to the
// aligned page, which is mapped in at once (as ordinary pages where no huge page is to be had).
// nullptr where the system cannot map in advised memory so (before Linux 5.14).
void* HugeTableMemory(std::size_t size) {
  if (size > kHugePage) return nullptr;
  void* const reserved =
      mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(reserved);
  const std::size_t before =
      (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
  char* const page = start + before;
  if (before > 0) munmap(start, before);
  munmap(page + kHugePage, kHugePage - before);
  ::madvise(page, kHugePage, MADV_HUGEPAGE);  // refused where there are none: ordinary pages
  if (::madvise(page, size, MADV_POPULATE_WRITE) != 0) {
    munmap(page, kHugePage);
    return nullptr;
  }
  return page;
}
#endif

class PosixPlatform : public Platform {
 public:
  PosixPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
    module_ = argc > 0 ? argv[0] : "jahrtab";
    const std::size_t slash = module_.rfind('/');
    if (slash != std::string::npos) module_.erase(0, slash + 1);
    // The user's decimal separator, read once (LC_ALL, LC_NUMERIC or LANG decide it; only the
    // numeric category is loaded); everything else runs in the "C" locale.
    // For the advice on a number with the other separator: the variable that would change it
    // (LC_ALL overrides LC_NUMERIC, which overrides LANG) and the locale now in force.
    const char* const variable = NumericLocaleVariable();
    setting_.variable =
        variable != nullptr && std::strcmp(variable, "LC_ALL") == 0 ? "LC_ALL" : "LC_NUMERIC";
    setting_.locale = variable != nullptr ? NumericLocaleName() : "C";
    if (!NamesTheCLocale(NumericLocaleName())) {
      if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        if (point != nullptr && point[0] != '\0' && point[1] == '\0') separator_ = point[0];
      }
      std::setlocale(LC_NUMERIC, "C");
    }
    ::sigprocmask(SIG_SETMASK, nullptr, &startMask_);
    SetUpSignals();
  }

  std::vector<std::string> Arguments() override { return arguments_; }

  // Fresh anonymous pages are zero. Where the system can, they are mapped in at once with the
  // call (one call instead of a fault for each page, about 3 us each on a virtual machine).
  void* TableMemory(std::size_t size) override {
#ifdef JAHRTAB_TABLES_IN_HUGE_PAGE
    if (void* const memory = HugeTableMemory(size)) {
      tablesMapped_ = kHugePage;
      return memory;
    }
#endif
    void* const memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, kTableMemoryFlags, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    tablesMapped_ = size;
    return memory;
  }
  void ReleaseTableMemory(void* memory, std::size_t) override {
    munmap(memory, tablesMapped_);
  }

  std::size_t FileNameStart(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
  }

  bool IsFolder(const std::string& path) override {
    struct stat status;
    return Status(path.c_str(), status) == 0 && S_ISDIR(status.st_mode);
  }

  // A file dragged out of an archive that the desktop's file manager opened is read from the
  // archive's mount of the desktop's virtual file system ("…/gvfs/archive:host=…"), where
  // nothing can be written or deleted.
  bool InOpenedArchive(const std::string& path) override {
    return path.find("/gvfs/archive:") != std::string::npos;
  }

  void ChangeFolder(const std::string& folder) override {
    if (Retrying([&] { return ::chdir(folder.c_str()); }) != 0) RaiseErrno();
  }

  std::string DisplayText(const std::string& systemText) override {
    return Windows1252FromUtf8(systemText);
  }

  std::string WorkingFolder() override {
    std::string path(256, '\0');
    for (;;) {
      if (::getcwd(path.data(), path.size()) != nullptr) return path.c_str();
      if (errno != ERANGE) return std::string();
      path.resize(path.size() * 2);
    }
  }

  std::vector<std::string> FolderEntries() override {
    std::vector<std::string> names;
    DIR* const folder = ::opendir(".");
    if (folder == nullptr) return names;
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    return names;
  }

  std::string ModuleName() override {
    return module_;
  }
  char DecimalSeparator() override {
    return separator_;
  }
  NumericSetting DecimalSeparatorSetting() override {
    return setting_;
  }

  void ShowMessage(const std::string& text, const std::string& title, BoxKind kind,
                   const SystemPart& part) override {
    std::FILE* stream = kind == BoxKind::Information || kind == BoxKind::Notice ? stdout : stderr;
    std::string line = kind == BoxKind::Notice ? std::string() : title + ": ";
    if (part.kind == SystemPart::Kind::None) {
      line = Utf8FromWindows1252(line + text);
    } else {
      // An argument in Windows-1252 as the rest; a path as the system gave it.
      const std::string system = text.substr(part.from, part.size);
      line = Utf8FromWindows1252(line + text.substr(0, part.from)) +
             (part.kind == SystemPart::Kind::Argument
                  ? Utf8FromWindows1252(Windows1252FromUtf8(system))
                  : system) +
             Utf8FromWindows1252(text.substr(part.from + part.size));
    }
    line = TerminalText(line) + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
  }

  bool FileExists(const std::string& name) override {
    struct stat status;
    return Status(name.c_str(), status) == 0 && S_ISREG(status.st_mode);
  }

  bool ModifiedAt(const std::string& name, LocalTime& time) override {
    struct stat status;
    struct tm local {};
    if (Status(name.c_str(), status) != 0 ||
        ::localtime_r(&status.st_mtim.tv_sec, &local) == nullptr) {
      return false;
    }
    time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
    return true;
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    const int fd = Open(name.c_str(), kReadFlags);
    if (fd < 0) RaiseErrno(Access::Read);
    struct stat status;
    const bool regular = Status(fd, status) == 0 && S_ISREG(status.st_mode);
    FileIdentity identity;
    if (regular) {
      identity = IdentityOf(status);
      identity.recent = IsRecent(status);
    }
    auto file = std::make_unique<PosixInputFile>(fd, identity);
    if (!regular) RaiseFileFailure(WindowsCode(EACCES, Access::Read));
    return file;
  }

  FileState Compare(const FileRead& file) override {
    struct stat status;
    if (Status(file.name.c_str(), status) != 0) {
      if (errno == ENOENT) return FileState::Gone;
      RaiseErrno();
    }
    if (!IsTheFileRead(status, file)) return FileState::Changed;
    if (!file.identity.recent) return FileState::Unchanged;
    // The content read again, from the file whose identity is compared once more.
    const int fd = Open(file.name.c_str(), kReadFlags);
    if (fd < 0) {
      if (errno == ENOENT) return FileState::Gone;
      RaiseErrno(Access::Read);
    }
    Descriptor held(fd);
    if (Status(fd, status) != 0) RaiseErrno();
    const bool same = IsTheFileRead(status, file) && SameContent(fd, file.content);
    held.Close(Access::Read);
    return same ? FileState::Unchanged : FileState::Changed;
  }

  std::string UniqueTag() override {
    char tag[48];
    std::snprintf(tag, sizeof tag, "%ld-%012llx", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(RandomBits()));
    return tag;
  }

  std::unique_ptr<OutputFile> CreateNew(const std::string& name) override {
    if (name.size() >= sizeof gTemporaryName)
      RaiseFileFailure(WindowsCode(ENAMETOOLONG, Access::Write));
    // The name is set for the signals together with the creation, so that no signal removes a
    // file of that name that this run did not create.
    const SignalsBlocked blocked;
    const int fd =
        Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) return nullptr;
      RaiseErrno(Access::Write);
    }
    std::memcpy(gTemporaryName, name.c_str(), name.size() + 1);
    gHaveTemporary = 1;
    return std::make_unique<PosixOutputFile>(fd);
  }

  void CheckWritable(const std::string& name) override {
#ifdef __linux__
    // In such a folder the temporary file could be written, but neither renamed nor removed.
    if (FolderIsImmutableOrAppendOnly()) RaiseFileFailure(WindowsCode(EPERM, Access::Write));
#endif
    struct stat status;
    if (Status(name.c_str(), status) != 0) {
      if (errno == ENOENT) return;
      RaiseErrno();
    }
    if (!S_ISREG(status.st_mode)) RaiseFileFailure(WindowsCode(EACCES, Access::Write));
    const int fd = Open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseErrno(Access::Write);
    const bool regular = Status(fd, status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular) RaiseFileFailure(WindowsCode(EACCES, Access::Write));
  }

  void RemoveFile(const std::string& name) override {
    if (Retrying([&] { return ::unlink(name.c_str()); }) != 0 && errno != ENOENT) RaiseErrno();
    const SignalsBlocked blocked;
    ForgetTemporary(name);
  }

  void RenameOver(const std::string& from, const std::string& to) override {
    const SignalsBlocked blocked;
    if (Retrying([&] { return ::rename(from.c_str(), to.c_str()); }) != 0) RaiseErrno();
    ForgetTemporary(from);
  }

  void SyncFolder() override {
    const int fd = Open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) RaiseErrno();
    Descriptor folder(fd);
    // A file system that cannot sync a folder (EINVAL, ENOTSUP): its renames are as durable as
    // it makes them.
    if (Retrying([&] { return ::fsync(fd); }) != 0 && errno != EINVAL && errno != ENOTSUP) {
      RaiseErrno(Access::Write);
    }
    folder.Close(Access::Other);
  }

  void RemoveAll(const std::vector<FileRead>& files) override {
    if (files.empty()) return;
    // The file a failure concerns: the first one while the folder is checked (none of them can
    // be removed then), otherwise the one checked or removed.
    const std::string* concerned = &files.front().name;
    try {
      // Each is the file read (compared first, before anything else is asked of it), or gone.
      std::vector<Removal> removals;
      removals.reserve(files.size());
      for (const FileRead& file : files) {
        concerned = &file.name;
        removals.push_back(FoundUnchanged(file));
      }
      concerned = &files.front().name;
      struct stat folder;
      CheckFolder(folder);
      for (std::size_t k = 0; k < files.size(); ++k) {
        concerned = &files[k].name;
        if (removals[k].present) CheckRemovable(removals[k], folder);
      }
      concerned = &files.front().name;
      CheckRoom();
      for (std::size_t k = 0; k < files.size(); ++k) {
        concerned = &files[k].name;
        if (removals[k].present) removals[k].fd.Close(Access::Read);
      }
      for (std::size_t k = 0; k < files.size(); ++k) {
        if (!removals[k].present) continue;
        concerned = &files[k].name;
        // Gone meanwhile (another run of the year in this folder) counts as removed.
        const char* const name = files[k].name.c_str();
        if (Retrying([&] { return ::unlink(name); }) != 0 && errno != ENOENT) RaiseErrno();
      }
    } catch (FileFailure& failure) {
      failure.file = *concerned;
      throw;
    }
  }

  void HoldSignals() override {
    const sigset_t set = EndingSignals();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
  }

  // The mask the program was started with: what its caller blocked stays blocked.
  void ReleaseSignals() override {
    ::sigprocmask(SIG_SETMASK, &startMask_, nullptr);
  }

 private:
  std::vector<std::string> arguments_;
  std::string module_;
  char separator_ = '.';
  NumericSetting setting_;
  std::size_t tablesMapped_ = 0;  // the length of the tables' mapping
  sigset_t startMask_;
};

}  // namespace

Platform& SystemPlatform(int argc, char** argv) {
  static PosixPlatform platform(argc, argv);
  return platform;
}

}  // namespace jahrtab
