// The POSIX implementation of the platform seam. Message boxes become lines on the terminal
// (they do not wait): the end message on standard output, every other box on standard error,
// converted from Windows-1252 to UTF-8.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace jahrtab {

namespace {

// errno values as the Windows error codes that the runtime error box reports.
int WindowsCode(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return 5;
    case ENOSPC:
    case EDQUOT:
      return 112;
    default:
      return error;
  }
}

[[noreturn]] __attribute__((noinline)) void RaiseErrno() {
  RaiseFileFailure(WindowsCode(errno));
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
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) RaiseErrno();
  }

 private:
  int fd_;
};

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    for (;;) {
      const ssize_t n = ::read(fd_.get(), buffer, capacity);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) RaiseErrno();
    }
  }
  void Close() override { fd_.Close(); }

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
        RaiseErrno();
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  void Close() override { fd_.Close(); }

 private:
  Descriptor fd_;
};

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
  }

  std::vector<std::string> Arguments() override { return arguments_; }
  std::string ModuleName() override { return module_; }
  char DecimalSeparator() override { return separator_; }

  void ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override {
    std::FILE* stream = kind == BoxKind::Information ? stdout : stderr;
    const std::string line = Utf8FromWindows1252(title + ": " + text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
  }

  bool FileExists(const std::string& name) override {
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseErrno();
    return std::make_unique<PosixInputFile>(fd);
  }

  std::unique_ptr<OutputFile> CreateForWriting(const std::string& name) override {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) RaiseErrno();
    return std::make_unique<PosixOutputFile>(fd);
  }

  void CheckWritable(const std::string& name) override {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
    } else if (errno != ENOENT) {
      RaiseErrno();
    }
  }

  void RemoveFile(const std::string& name) override {
    if (::unlink(name.c_str()) != 0) RaiseErrno();
  }

  void RenameOver(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) RaiseErrno();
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
