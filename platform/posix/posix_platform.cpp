// The POSIX implementation of the platform seam. Message boxes become lines on the terminal
// (they do not wait): the end message on standard output, every other box on standard error,
// converted from Windows-1252 to UTF-8, control characters replaced; a text the user asked for
// (--help, --version) goes to standard output bare. Arguments and file names are bytes as the
// system passes them (UTF-8).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
// is not listed is a general failure: the texts of the Windows codes are what the user sees,
// and an errno number is no Windows code.
int WindowsCode(int error, Access access) {
  switch (error) {
    case ENOENT:
      return windows_code::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      return windows_code::kInvalidName;
    case EMFILE:
    case ENFILE:
      return windows_code::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return windows_code::kAccessDenied;
    case EIO:
      return access == Access::Read    ? windows_code::kReadFault
             : access == Access::Write ? windows_code::kWriteFault
                                       : windows_code::kGeneralFailure;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return windows_code::kDiskFull;
    default:
      return windows_code::kGeneralFailure;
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

// The signals whose default action ends the process and that come from outside it (another
// process, a terminal, a timer or a limit): each one removes the temporary file first, and all of
// them are held back during the deletions. The real-time signals, whose default ends the process
// too, belong to them (EndingSignals). Not among them: SIGPIPE and SIGXFSZ, which are ignored (a
// write fails instead, and so they end nothing), SIGKILL and SIGSTOP, which no program can catch,
// and the faults of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT), which the system does not let a program hold back.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Calls `take` with each signal of kEndingSignals and each real-time signal.
template <typename Take>
void ForEachEndingSignal(const Take& take) {
  for (const int signal : kEndingSignals) take(signal);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) take(signal);
#endif
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal([&set](int signal) { sigaddset(&set, signal); });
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
  ForEachEndingSignal([&action](int signal) {
    struct sigaction before;
    // A signal the caller has us ignore (nohup, a background job) stays ignored. (A signal the
    // system keeps for itself refuses the call: it is left as it is.)
    if (::sigaction(signal, &action, &before) == 0 && before.sa_handler == SIG_IGN) {
      ::sigaction(signal, &before, nullptr);
    }
  });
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

 private:
  Descriptor fd_;
};

// Gives the file open as `fd` the permission bits `permissions` where it has others (a file
// system without them, as FAT, gives every file the same ones and is left alone).
void GivePermissions(int fd, mode_t permissions) {
  struct stat status;
  if (Status(fd, status) != 0) RaiseErrno(Access::Write);
  if ((status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == permissions) return;
  if (Retrying([&] { return ::fchmod(fd, permissions); }) != 0) RaiseErrno(Access::Write);
}

// The one buffer that every file compared is read again through, made on first use and kept for
// the run: its bytes stay in the processor's cache from one read to the next, and hashing them
// there costs less than the read itself. Its pages are mapped in with the call that makes it
// where the system can (one call instead of a fault for each page).
class RereadBuffer {
 public:
  static constexpr std::size_t kSize = 64 * 1024;
  RereadBuffer() = default;
  RereadBuffer(const RereadBuffer&) = delete;
  RereadBuffer& operator=(const RereadBuffer&) = delete;
  ~RereadBuffer() {
    if (bytes_ != nullptr) munmap(bytes_, kSize);
  }
  char* get() {
    if (bytes_ == nullptr) {
#ifdef MAP_POPULATE
      constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE;
#else
      constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#endif
      void* const memory = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, kFlags, -1, 0);
      if (memory == MAP_FAILED) throw std::bad_alloc();
      bytes_ = static_cast<char*>(memory);
    }
    return bytes_;
  }

 private:
  char* bytes_ = nullptr;
};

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

// A file held open under a name for its comparison or its removal (OpenToCompare,
// OpenForRemoval): the file under the name, open (the one a symbolic link leads to), or none
// where nothing can be opened that is a file (a socket, a link that leads nowhere); for a removal
// also whether the name is such a link and the status of the name itself (of the link), and the
// working folder as its check found it.
class PosixHeldFile : public HeldFile {
 public:
  // The file open as `fd` (-1: none), whose status is `status`.
  PosixHeldFile(Descriptor fd, const struct stat& status, RereadBuffer& through)
      : fd_(std::move(fd)), status_(status), through_(through) {}
  // For its removal: its `name`, whether it is a link, the status of the name `named`.
  void ForRemoval(const std::string& name, bool link, const struct stat& named,
                  const struct stat& folder) {
    name_ = name;
    removal_ = true;
    link_ = link;
    named_ = named;
    folder_ = &folder;
  }

  bool IsFile() const override { return fd_.get() >= 0 && S_ISREG(status_.st_mode); }
  FileIdentity Identity() const override { return IdentityOf(status_); }
  ContentHash Reread(std::uint64_t bytes) override {
    const int fd = fd_.get();
    return RereadHash(bytes, through_.get(), RereadBuffer::kSize,
                      [fd](char* buffer, std::size_t wanted) {
                        const ssize_t n = Retrying([&] { return ::read(fd, buffer, wanted); });
                        if (n < 0) RaiseErrno(Access::Read);
                        return static_cast<std::size_t>(n);
                      });
  }
  void Mark() override {
    if (!removal_) RaiseFileFailure(WindowsCode(EACCES, Access::Other));
    CheckRemovable();
    marked_ = true;
  }
  void Unmark() override { marked_ = false; }
  void Close() override {
    const bool marked = marked_;
    marked_ = false;
    if (fd_.get() >= 0) fd_.Close(Access::Read);
    if (!marked) return;
    // Gone meanwhile (another run of the year in this folder) counts as removed.
    if (Retrying([&] { return ::unlink(name_.c_str()); }) != 0 && errno != ENOENT) RaiseErrno();
  }

 private:
  // Fails with the errno that removing the name from the working folder would meet, where it can
  // be told beforehand.
  void CheckRemovable() const {
    const uid_t user = ::geteuid();
    // A sticky folder (like /tmp) lets only the owner of a file, the owner of the folder and root
    // remove it.
    if ((folder_->st_mode & S_ISVTX) && user != 0 && named_.st_uid != user &&
        folder_->st_uid != user) {
      RaiseFileFailure(WindowsCode(EPERM, Access::Other));
    }
#ifdef __linux__
    // A link carries no attributes of its own, and nothing is mounted on one.
    if (link_) return;
    if (IsMountPoint(fd_.get())) RaiseFileFailure(WindowsCode(EBUSY, Access::Other));
    if (IsImmutableOrAppendOnly(fd_.get())) RaiseFileFailure(WindowsCode(EPERM, Access::Other));
#endif
  }

  Descriptor fd_;
  struct stat status_;
  RereadBuffer& through_;
  std::string name_;
  bool removal_ = false, link_ = false, marked_ = false;
  struct stat named_ {};
  const struct stat* folder_ = nullptr;
};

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
// and one page to clear instead of one for each of some 150 pages of 4 KiB (docs/performance.md
// has what each costs). Twice the page is reserved and trimmed to the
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

// Writes all of `text` to the stream `fd`, each call made again after a signal interrupted it
// and a part written followed by the rest. A stream that takes nothing (closed, or its reader
// gone) loses the text: a message that cannot be shown never ends the run.
void WriteWhole(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    const ssize_t n = Retrying([&] { return ::write(fd, data, size); });
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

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
  // call (one call instead of a fault for each page; docs/performance.md has the figures).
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
    std::fflush(stream);
    WriteWhole(fileno(stream), line);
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
    if (regular) identity = IdentityOf(status);
    auto file = std::make_unique<PosixInputFile>(fd, identity);
    if (!regular) RaiseFileFailure(WindowsCode(EACCES, Access::Read));
    return file;
  }

  // Never blocking: a FIFO or a device opens at once and is no regular file.
  std::unique_ptr<HeldFile> OpenToCompare(const std::string& name) override {
    const int fd = Open(name.c_str(), kReadFlags);
    struct stat status {};
    if (fd < 0) {
      if (errno == ENOENT) return nullptr;
      if (errno == ENXIO) return std::make_unique<PosixHeldFile>(Descriptor(-1), status, reread_);
      RaiseErrno(Access::Read);
    }
    Descriptor held(fd);
    if (Status(fd, status) != 0) RaiseErrno();
    return std::make_unique<PosixHeldFile>(std::move(held), status, reread_);
  }

  // The name opened without following a link first: where it is one, the file it leads to is
  // opened (and compared), and the link is what is removed.
  std::unique_ptr<HeldFile> OpenForRemoval(const std::string& name) override {
    bool link = false;
    int fd = Open(name.c_str(), kReadFlags | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) {
      link = true;
      fd = Open(name.c_str(), kReadFlags);
    }
    struct stat status {};
    std::unique_ptr<PosixHeldFile> held;
    if (fd >= 0) {
      Descriptor open(fd);
      if (Status(fd, status) != 0) RaiseErrno();
      held = std::make_unique<PosixHeldFile>(std::move(open), status, reread_);
    } else if (errno == ENOENT && !link) {
      return nullptr;  // gone
    } else if (errno == ENOENT || errno == ENXIO) {
      // A link that leads nowhere, a socket: no file.
      held = std::make_unique<PosixHeldFile>(Descriptor(-1), status, reread_);
    } else {
      RaiseErrno();
    }
    struct stat named = status;
    if (link && fd >= 0 && Retrying([&] { return ::lstat(name.c_str(), &named); }) != 0) {
      RaiseErrno();
    }
    held->ForRemoval(name, link, named, removalFolder_);
    return held;
  }

  void CheckRemovalFolder() override {
    CheckFolder(removalFolder_);
    CheckRoom();
  }

  std::string UniqueTag() override {
    char tag[48];
    std::snprintf(tag, sizeof tag, "%ld-%012llx", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(RandomBits()));
    return tag;
  }

  std::unique_ptr<OutputFile> CreateNew(const std::string& name, const std::string& like) override {
    if (name.size() >= sizeof gTemporaryName)
      RaiseFileFailure(WindowsCode(ENAMETOOLONG, Access::Write));
    // The permission bits of the file `like` (never a set-user-ID or set-group-ID bit), or those
    // of any new file: the creation takes no more than these, less what the umask takes away.
    struct stat model;
    const bool modelled = Status(like.c_str(), model) == 0;
    if (!modelled && errno != ENOENT) RaiseErrno();
    const mode_t permissions = modelled ? model.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)
                                        : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    int fd;
    {
      // The name is set for the signals together with the creation, so that no signal removes a
      // file of that name that this run did not create.
      const SignalsBlocked blocked;
      fd = Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                permissions);
      if (fd < 0) {
        if (errno == EEXIST) return nullptr;
        RaiseErrno(Access::Write);
      }
      std::memcpy(gTemporaryName, name.c_str(), name.size() + 1);
      gHaveTemporary = 1;
    }
    auto file = std::make_unique<PosixOutputFile>(fd);
    // Where the umask took bits away that the file `like` has, they are given back before the
    // first byte: the year file has that file's bits exactly, and at no moment more. A failure
    // removes the file just made.
    if (modelled) {
      try {
        GivePermissions(fd, permissions);
      } catch (const FileFailure&) {
        file.reset();
        try {
          RemoveFile(name);
        } catch (const FileFailure&) {
          // The failure that brought us here is the one to report.
        }
        throw;
      }
    }
    return file;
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

  // A lock of the whole folder (flock of the folder itself), held by its descriptor: the system
  // lets it go when the process ends, however it ends, and nothing of it is left in the folder.
  // A file system without such locks (EINVAL, ENOLCK, EOPNOTSUPP; a network file system that
  // takes no lock on a folder: EBADF) refuses it.
  FolderLock LockFolder() override {
    const int fd = Open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FolderLock::Refused;
    Descriptor folder(fd);
    if (Retrying([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
      return errno == EWOULDBLOCK ? FolderLock::Busy : FolderLock::Refused;
    }
    lock_ = std::make_unique<Descriptor>(std::move(folder));
    return FolderLock::Held;
  }
  void UnlockFolder() override {
    lock_.reset();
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
  RereadBuffer reread_;
  struct stat removalFolder_ {};      // the working folder, as CheckRemovalFolder found it
  std::unique_ptr<Descriptor> lock_;  // the working folder, locked
};

}  // namespace

Platform& SystemPlatform(int argc, char** argv) {
  static PosixPlatform platform(argc, argv);
  return platform;
}

}  // namespace jahrtab
