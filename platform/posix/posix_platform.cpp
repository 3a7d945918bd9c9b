// The POSIX implementation of the platform seam. Message boxes become lines on the terminal
// (they do not wait): the end message on standard output, every other box on standard error,
// converted from Windows-1252 to UTF-8; a text the user asked for (--help, --version) goes to
// standard output bare. Arguments and file names are bytes as the system passes them (UTF-8).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

// The characters 80 to 9F hex of Windows-1252 (0 where the code page has none); the others are
// the same code points as Latin-1.
const char16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string Utf8FromWindows1252(const std::string& text) {
  std::string utf8;
  utf8.reserve(text.size() + 16);
  for (const char c : text) {
    unsigned code = static_cast<unsigned char>(c);
    if (code >= 0x80 && code < 0xA0)
      code = kHighControls[code - 0x80] ? kHighControls[code - 0x80] : 0xFFFD;
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

// A character of UTF-8 text: its code point and the length of its sequence; length 0 where no
// valid sequence of two or more bytes starts (an ASCII byte, or a byte that starts nothing).
struct Utf8Character {
  unsigned code;
  std::size_t length;
};

Utf8Character DecodeUtf8(const std::string& text, std::size_t i) {
  const unsigned lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                                                           : 1;
  if (length == 1 || i + length > text.size()) return {0, 0};
  unsigned code = length == 4 ? lead & 0x07 : length == 3 ? lead & 0x0F : lead & 0x1F;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no valid sequences.
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
    return {0, 0};
  }
  return {code, length};
}

// The Windows-1252 byte of a code point, '?' where the code page lacks it.
char Windows1252Of(unsigned code) {
  if (code < 0x80 || (code >= 0xA0 && code < 0x100)) return static_cast<char>(code);
  for (unsigned k = 0; k < 32; ++k) {
    if (kHighControls[k] == code) return static_cast<char>(0x80 + k);
  }
  return '?';
}

// UTF-8 as Windows-1252 for a message: a character the code page lacks becomes '?', a byte
// that starts no valid UTF-8 sequence is taken as a Windows-1252 character itself.
std::string Windows1252FromUtf8(const std::string& text) {
  std::string narrow;
  narrow.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Character character = DecodeUtf8(text, i);
    if (character.length == 0) {
      narrow += text[i];  // ASCII, or a byte taken as Windows-1252
      ++i;
      continue;
    }
    narrow += Windows1252Of(character.code);
    i += character.length;
  }
  return narrow;
}

// The bytes of a system text for the terminal as they are, a control character (below the blank,
// and DEL) replaced by '?', so that a path cannot move the cursor or change the colours.
std::string ControlsReplaced(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// The name of the locale that setlocale(LC_NUMERIC, "") takes: the first of LC_ALL, LC_NUMERIC and
// LANG that is set and not empty, "" when none is.
const char* NumericLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "";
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
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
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

// open(), retried when a signal interrupts it.
int Open(const char* name, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::open(name, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

bool IsRegular(int fd) {
  struct stat status;
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    for (;;) {
      const ssize_t n = ::read(fd_.get(), buffer, capacity);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) RaiseErrno(Access::Read);
    }
  }
  void Close() override { fd_.Close(Access::Read); }

 private:
  Descriptor fd_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t n = ::write(fd_.get(), data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        RaiseErrno(Access::Write);
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  void Sync() override {
    while (::fsync(fd_.get()) != 0) {
      if (errno != EINTR) RaiseErrno(Access::Write);
    }
  }
  void Close() override { fd_.Close(Access::Write); }

 private:
  Descriptor fd_;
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

// True when `name` is the root of a mount (a file bound onto another): it cannot be removed.
bool IsMountPoint(const char* name) {
  struct statx status;
  if (::statx(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &status) != 0) return false;
  return (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
         (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// True when the file carries the immutable or the append-only attribute, which forbid its
// removal (to root too). False where the file system has no such attributes.
bool IsImmutableOrAppendOnly(const char* name) {
  const int fd = Open(name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;  // the removal decides
  int flags = 0;
  const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}
#endif

// Fails with the errno that removing `name` from the working folder `folder` (stat of ".")
// would meet, where it can be told beforehand; returns false when the file is gone already.
bool CheckRemovable(const std::string& name, const struct stat& folder) {
  struct stat status;
  if (::lstat(name.c_str(), &status) != 0) {
    if (errno == ENOENT) return false;
    RaiseErrno();
  }
  const uid_t user = ::geteuid();
  // A sticky folder (like /tmp) lets only the owner of a file, the owner of the folder and root
  // remove it.
  if ((folder.st_mode & S_ISVTX) && user != 0 && status.st_uid != user && folder.st_uid != user) {
    RaiseFileFailure(WindowsCode(EPERM, Access::Other));
  }
#ifdef __linux__
  if (IsMountPoint(name.c_str())) RaiseFileFailure(WindowsCode(EBUSY, Access::Other));
  if (S_ISREG(status.st_mode) && IsImmutableOrAppendOnly(name.c_str())) {
    RaiseFileFailure(WindowsCode(EPERM, Access::Other));
  }
#endif
  return true;
}

// Private anonymous memory, with its pages mapped in by the call where the system offers that.
#ifdef MAP_POPULATE
constexpr int kTableMemoryFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE;
#else
constexpr int kTableMemoryFlags = MAP_PRIVATE | MAP_ANONYMOUS;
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
    if (!NamesTheCLocale(NumericLocaleName())) {
      if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const char* point = std::localeconv()->decimal_point;
        if (point != nullptr && point[0] != '\0' && point[1] == '\0') separator_ = point[0];
      }
      std::setlocale(LC_NUMERIC, "C");
    }
    SetUpSignals();
  }

  std::vector<std::string> Arguments() override { return arguments_; }

  // Fresh anonymous pages are zero. Where the system can, they are mapped in at once with the
  // call (one call instead of a fault for each page, about 3 us each on a virtual machine).
  void* TableMemory(std::size_t size) override {
    void* const memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, kTableMemoryFlags, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return memory;
  }
  void ReleaseTableMemory(void* memory, std::size_t size) override { munmap(memory, size); }

  std::size_t FileNameStart(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
  }

  void ChangeFolder(const std::string& folder) override {
    if (::chdir(folder.c_str()) != 0) RaiseErrno();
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

  std::string ModuleName() override { return module_; }
  char DecimalSeparator() override { return separator_; }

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
                  : ControlsReplaced(system)) +
             Utf8FromWindows1252(text.substr(part.from + part.size));
    }
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
  }

  bool FileExists(const std::string& name) override {
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    // Not blocking on a FIFO or device; a regular file reads the same without O_NONBLOCK.
    const int fd = Open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseErrno(Access::Read);
    auto file = std::make_unique<PosixInputFile>(fd);
    if (!IsRegular(fd)) RaiseFileFailure(WindowsCode(EACCES, Access::Read));
    return file;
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
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) {
      if (errno == ENOENT) return;
      RaiseErrno();
    }
    if (!S_ISREG(status.st_mode)) RaiseFileFailure(WindowsCode(EACCES, Access::Write));
    const int fd = Open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseErrno(Access::Write);
    const bool regular = IsRegular(fd);
    ::close(fd);
    if (!regular) RaiseFileFailure(WindowsCode(EACCES, Access::Write));
  }

  void RemoveFile(const std::string& name) override {
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) RaiseErrno();
    const SignalsBlocked blocked;
    ForgetTemporary(name);
  }

  void RenameOver(const std::string& from, const std::string& to) override {
    const SignalsBlocked blocked;
    if (::rename(from.c_str(), to.c_str()) != 0) RaiseErrno();
    ForgetTemporary(from);
  }

  void SyncFolder() override {
    const int fd = Open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) RaiseErrno();
    Descriptor folder(fd);
    while (::fsync(fd) != 0) {
      if (errno == EINTR) continue;
      // A file system that cannot sync a folder: its renames are as durable as it makes them.
      if (errno == EINVAL || errno == ENOTSUP) break;
      RaiseErrno(Access::Write);
    }
    folder.Close(Access::Other);
  }

  void RemoveAll(const std::vector<std::string>& names) override {
    if (names.empty()) return;
    // The file a failure concerns: the first one while the folder is checked (none of them can
    // be removed then), afterwards the one checked or removed.
    const std::string* concerned = &names.front();
    try {
      struct stat folder;
      if (::stat(".", &folder) != 0) RaiseErrno();
      // Removing a name needs write and search access to the folder (and a writable file
      // system).
      if (::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) != 0) RaiseErrno();
#ifdef __linux__
      if (IsImmutableOrAppendOnly(".")) RaiseFileFailure(WindowsCode(EPERM, Access::Other));
#endif
      std::vector<bool> present;
      present.reserve(names.size());
      for (const std::string& name : names) {
        concerned = &name;
        present.push_back(CheckRemovable(name, folder));
      }
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (!present[k]) continue;
        concerned = &names[k];
        // Gone meanwhile (another run of the year in this folder) counts as removed.
        if (::unlink(names[k].c_str()) != 0 && errno != ENOENT) RaiseErrno();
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

  void ReleaseSignals() override {
    const sigset_t set = EndingSignals();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }

 private:
  std::vector<std::string> arguments_;
  std::string module_;
  char separator_ = '.';
};

}  // namespace

Platform& SystemPlatform(int argc, char** argv) {
  static PosixPlatform platform(argc, argv);
  return platform;
}

}  // namespace jahrtab
