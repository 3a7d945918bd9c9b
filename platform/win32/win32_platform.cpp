// The Windows implementation of the platform seam, on the wide-character (W) calls of the system.
// The converter's texts are Windows-1252 bytes: they are converted to UTF-16 where they meet the
// system (message boxes), and what the system hands back for them (the program's file name, the
// decimal separator) is converted to Windows-1252, with '?' for a character the code page lacks.
// The system's own texts (the arguments, the file names made of them, the working folder's path)
// cross the seam as UTF-8 of their UTF-16 form, which loses no character: a folder named in any
// script is entered and shown as it is. Every conversion is the converter's codec
// (vocabulary/text_codec.h), whose rule for code page 1252 is Windows' own.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "vocabulary/text_codec.h"

namespace jahrtab {

// The codes the program gives a meaning are the system's own.
static_assert(windows_code::kFileNotFound == ERROR_FILE_NOT_FOUND &&
              windows_code::kInvalidName == ERROR_PATH_NOT_FOUND &&
              windows_code::kTooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES &&
              windows_code::kAccessDenied == ERROR_ACCESS_DENIED &&
              windows_code::kWriteFault == ERROR_WRITE_FAULT &&
              windows_code::kReadFault == ERROR_READ_FAULT &&
              windows_code::kGeneralFailure == ERROR_GEN_FAILURE &&
              windows_code::kSharingViolation == ERROR_SHARING_VIOLATION &&
              windows_code::kFileExists == ERROR_FILE_EXISTS &&
              windows_code::kDiskFull == ERROR_DISK_FULL);

namespace {

// The failure of the system call that just returned.
[[noreturn]] __attribute__((noinline)) void RaiseLastError() {
  RaiseFileFailure(static_cast<int>(GetLastError()));
}

// UTF-16 from Windows-1252.
std::wstring Wide(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    wide += static_cast<wchar_t>(UnicodeOfWindows1252(static_cast<unsigned char>(c)));
  }
  return wide;
}

// The code point of a character as read, U+FFFD for a malformed one.
char32_t CodePointOf(const CodedCharacter& character) {
  return character.wellFormed ? character.codePoint : 0xFFFD;
}

// UTF-16 from UTF-8 (a system text); a malformed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  ForEachUtf8Character(text, [&wide](const CodedCharacter& character, std::size_t) {
    char16_t units[2];
    const std::size_t count = Utf16Of(CodePointOf(character), units);
    for (std::size_t k = 0; k < count; ++k) wide += static_cast<wchar_t>(units[k]);
  });
  return wide;
}

// Calls `take` with each code point of the `length` units of UTF-16 at `text`, U+FFFD for an
// unpaired surrogate.
template <typename Take>
void ForEachCodePoint(const wchar_t* text, int length, const Take& take) {
  ForEachUtf16Character(
      [text](std::size_t k) { return text[k]; }, length > 0 ? static_cast<std::size_t>(length) : 0,
      [&take](const CodedCharacter& character, std::size_t) { take(CodePointOf(character)); });
}

// Code page 1252 from UTF-16, '?' for a character it lacks (no look-alike put in its place).
std::string Narrow(const wchar_t* text, int length) {
  std::string narrow;
  ForEachCodePoint(text, length,
                   [&narrow](char32_t codePoint) { narrow += Windows1252Of(codePoint); });
  return narrow;
}

// A system text: the UTF-8 form of UTF-16; an unpaired surrogate becomes U+FFFD.
std::string Utf8(const wchar_t* text, int length) {
  std::string utf8;
  ForEachCodePoint(text, length, [&utf8](char32_t codePoint) { AppendUtf8(utf8, codePoint); });
  return utf8;
}

std::string Utf8(const wchar_t* text) {
  return Utf8(text, static_cast<int>(wcslen(text)));
}

// A name or path (a system text) for the wide calls. A path that is long in full (the working
// folder's path and the name, as the system puts them together: at least kLongPath characters)
// is given in full with the prefix \\?\ (\\?\UNC\ for a share), with which the system takes
// it at any length, also where long paths are not switched on; any other as it stands.
constexpr std::size_t kLongPath = MAX_PATH - 12;  // what a folder's path may have without it

std::wstring SystemPath(const std::string& name) {
  std::wstring path = WideFromUtf8(name);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size <= kLongPath) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The decimal separator of the user's regional settings when it is one character of Windows-1252;
// a point otherwise.
char UserDecimalSeparator() {
  wchar_t separator[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  if (length != 2) return '.';  // one character and the terminating zero
  const char narrow = Windows1252Of(separator[0]);
  if (narrow == '\0' || (narrow == '?' && separator[0] != L'?')) return '.';
  return narrow;
}

std::string ProgramFileName() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "jahrtab.exe";
    if (length < path.size()) {
      std::size_t start = length;
      while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
      return Narrow(path.data() + start, static_cast<int>(length - start));
    }
    path.resize(path.size() * 2);  // the name was cut off
  }
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  // Each argument as it was typed: a dropped file's path in any script stays whole.
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  // Hands the handle on: it is no longer closed here.
  void Release() { handle_ = INVALID_HANDLE_VALUE; }
  void Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) RaiseLastError();
  }

 private:
  HANDLE handle_;
};

// Reads up to `capacity` bytes (at most 1 GiB at a time) from the file open as `handle`.
std::size_t ReadFrom(HANDLE handle, char* buffer, std::size_t capacity) {
  const DWORD wanted = capacity > 0x40000000u ? 0x40000000u : static_cast<DWORD>(capacity);
  DWORD read = 0;
  if (!ReadFile(handle, buffer, wanted, &read, nullptr)) RaiseLastError();
  return read;
}

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE handle, const FileIdentity& identity)
      : handle_(handle), identity_(identity) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    return ReadFrom(handle_.get(), buffer, capacity);
  }
  void Close() override { handle_.Close(); }
  FileIdentity Identity() const override { return identity_; }

 private:
  Handle handle_;
  FileIdentity identity_;
};

std::uint64_t Joined(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// File times count 100 ns since 1601.
constexpr std::uint64_t kFileTimeUnitsPerSecond = 10000000;

// The identity of the file open as `handle`, whose information is `information`: with its
// change time where the file system keeps one (0 where it gives none).
FileIdentity IdentityOf(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& information) {
  FileIdentity identity;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index = Joined(information.nFileIndexHigh, information.nFileIndexLow);
  identity.size = Joined(information.nFileSizeHigh, information.nFileSizeLow);
  const std::uint64_t written =
      Joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
  identity.modifiedSeconds = static_cast<std::int64_t>(written / kFileTimeUnitsPerSecond);
  identity.modifiedNanoseconds = static_cast<long>(written % kFileTimeUnitsPerSecond * 100);
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    const auto changed = static_cast<std::uint64_t>(basic.ChangeTime.QuadPart);
    identity.changedSeconds = static_cast<std::int64_t>(changed / kFileTimeUnitsPerSecond);
    identity.changedNanoseconds = static_cast<long>(changed % kFileTimeUnitsPerSecond * 100);
  }
  return identity;
}

// The one buffer that every file compared is read again through, made on first use and kept for
// the run: its bytes stay in the processor's cache from one read to the next.
class RereadBuffer {
 public:
  static constexpr std::size_t kSize = 64 * 1024;
  char* get() {
    if (bytes_.empty()) bytes_.resize(kSize);
    return bytes_.data();
  }

 private:
  std::vector<char> bytes_;
};

// Sets or clears the delete disposition: the file is removed when its last handle closes.
bool SetDeleteDisposition(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// A file held open under a name for its comparison or its removal (OpenToCompare,
// OpenForRemoval): its handle, what the system told of it at the open, and whether its delete
// disposition is set.
class Win32HeldFile : public HeldFile {
 public:
  // Takes over `handle`, of which it queries what it needs at once.
  Win32HeldFile(HANDLE handle, RereadBuffer& through) : handle_(handle), through_(through) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) RaiseLastError();
    // A folder or a link (a name opened as the link itself) is no file.
    file_ = (information.dwFileAttributes &
             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    identity_ = IdentityOf(handle, information);
  }
  Win32HeldFile(const Win32HeldFile&) = delete;
  Win32HeldFile& operator=(const Win32HeldFile&) = delete;
  ~Win32HeldFile() override { Unmark(); }

  bool IsFile() const override { return file_; }
  FileIdentity Identity() const override { return identity_; }
  ContentHash Reread(std::uint64_t bytes) override {
    const HANDLE handle = handle_.get();
    return RereadHash(
        bytes, through_.get(), RereadBuffer::kSize,
        [handle](char* buffer, std::size_t wanted) { return ReadFrom(handle, buffer, wanted); });
  }
  // Refused for a read-only file, and for a handle opened without delete access.
  void Mark() override {
    if (!SetDeleteDisposition(handle_.get(), true)) RaiseLastError();
    marked_ = true;
  }
  void Unmark() override {
    if (marked_) SetDeleteDisposition(handle_.get(), false);
    marked_ = false;
  }
  // The file goes with the handle when its disposition is set.
  void Close() override {
    marked_ = false;
    handle_.Close();
  }

 private:
  Handle handle_;
  RereadBuffer& through_;
  bool file_ = false, marked_ = false;
  FileIdentity identity_;
};

class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE handle) : handle_(handle) {}
  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const DWORD wanted = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WriteFile(handle_.get(), data, wanted, &written, nullptr)) RaiseLastError();
      // A write that reports success without taking any byte: the disk is full.
      if (written == 0) RaiseFileFailure(ERROR_DISK_FULL);
      data += written;
      size -= written;
    }
  }
  void Sync() override {
    if (!FlushFileBuffers(handle_.get())) RaiseLastError();
  }
  void Close() override { handle_.Close(); }

 private:
  Handle handle_;
};

// True when the handle is a file on a disk (not a pipe, a console or another device).
bool IsDiskFile(HANDLE handle) {
  return GetFileType(handle) == FILE_TYPE_DISK;
}

// A random 48-bit number: the high-resolution clock, the tick count and a counter, mixed.
unsigned long long RandomBits() {
  static unsigned long long counter = 0;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  unsigned long long bits = static_cast<unsigned long long>(now.QuadPart) ^
                            (GetTickCount64() << 24) ^ (++counter << 44) ^
                            reinterpret_cast<unsigned long long>(&counter);
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
  return (bits ^ (bits >> 31)) & 0xFFFFFFFFFFFFull;
}

// `value` in `digits` hexadecimal digits.
std::wstring Hex(std::uint64_t value, int digits) {
  std::wstring text(static_cast<std::size_t>(digits), L'0');
  for (int k = digits - 1; k >= 0; --k, value >>= 4) {
    text[static_cast<std::size_t>(k)] = L"0123456789abcdef"[value & 0xF];
  }
  return text;
}

class Win32Platform : public Platform {
 public:
  Win32Platform()
      : arguments_(CommandLineArguments()),
        module_(ProgramFileName()),
        separator_(UserDecimalSeparator()) {}

  std::vector<std::string> Arguments() override { return arguments_; }

  std::size_t FileNameStart(const std::string& path) override {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
  }

  // A separator, or a drive letter and a colon in front.
  bool IsPath(const std::string& text) override {
    const bool drive = text.size() >= 2 && text[1] == ':' &&
                       ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    return drive || FileNameStart(text) > 0;
  }

  bool IsFolder(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  // Explorer opens a zip as a folder; a file dragged out of it is first copied into a folder
  // "Temp<n>_<name of the zip>" directly in the user's temporary folder.
  bool InOpenedArchive(const std::string& path) override {
    wchar_t temporary[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
    if (length == 0 || length > MAX_PATH) return false;
    const std::wstring wide = WideFromUtf8(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return false;
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (got == 0 || got >= size) return false;
    full.resize(got);
    if (full.size() <= length ||
        CompareStringOrdinal(full.c_str(), static_cast<int>(length), temporary,
                             static_cast<int>(length), TRUE) != CSTR_EQUAL) {
      return false;
    }
    std::wstring folder = full.substr(length, full.find(L'\\', length) - length);
    for (wchar_t& c : folder) c = static_cast<wchar_t>(std::towlower(c));
    std::size_t digits = 4;
    while (digits < folder.size() && folder[digits] >= L'0' && folder[digits] <= L'9') ++digits;
    return folder.rfind(L"temp", 0) == 0 && digits > 4 && digits < folder.size() &&
           folder[digits] == L'_' && folder.size() > 4 &&
           folder.compare(folder.size() - 4, 4, L".zip") == 0;
  }

  void ChangeFolder(const std::string& folder) override {
    if (!SetCurrentDirectoryW(SystemPath(folder).c_str())) RaiseLastError();
  }

  std::string DisplayText(const std::string& systemText) override {
    const std::wstring wide = WideFromUtf8(systemText);
    return Narrow(wide.data(), static_cast<int>(wide.size()));
  }

  bool FitsCodePage(const std::string& systemText) override {
    bool fits = true;
    ForEachUtf8Character(systemText, [&fits](const CodedCharacter& character, std::size_t) {
      if (!character.wellFormed ||
          (Windows1252Of(character.codePoint) == '?' && character.codePoint != '?')) {
        fits = false;
      }
    });
    return fits;
  }

  bool NamesIgnoreCase() override { return true; }

  std::string WorkingFolder() override {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
      if (length == 0) return std::string();
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(length);  // the size it needs, with the terminating zero
    }
    // A folder entered with the long-path prefix is shown as the user knows it.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
    return Utf8(path.data(), static_cast<int>(path.size()));
  }

  std::vector<std::string> FolderEntries() override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileExW(SystemPath("*").c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(Utf8(entry.cFileName));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
  }

  std::string ModuleName() override { return module_; }
  char DecimalSeparator() override { return separator_; }

  void ShowMessage(const std::string& text, const std::string& title, BoxKind kind,
                   const SystemPart& part) override {
    // Without a window of its own the program cannot count on the focus: every box asks to be
    // put in front.
    UINT style = MB_OK | MB_SETFOREGROUND;
    switch (kind) {
      case BoxKind::Error:
        style |= MB_ICONSTOP;
        break;
      case BoxKind::Information:
      case BoxKind::Notice:
        style |= MB_ICONINFORMATION;
        break;
      case BoxKind::RuntimeError:
        style |= MB_ICONSTOP | MB_TASKMODAL;
        break;
    }
    // The system text in it as the system gave it, every character intact.
    std::wstring wide;
    if (part.kind == SystemPart::Kind::None) {
      wide = Wide(text);
    } else {
      const std::string_view all(text);
      wide = Wide(all.substr(0, part.from)) + WideFromUtf8(all.substr(part.from, part.size)) +
             Wide(all.substr(part.from + part.size));
    }
    MessageBoxW(nullptr, wide.c_str(), Wide(title).c_str(), style);
  }

  bool FileExists(const std::string& name) override {
    const DWORD attributes = GetFileAttributesW(SystemPath(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  bool ModifiedAt(const std::string& name, LocalTime& time) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    SYSTEMTIME universal{}, local{};
    if (!GetFileAttributesExW(SystemPath(name).c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToSystemTime(&data.ftLastWriteTime, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
      return false;
    }
    time = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute};
    return true;
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    const HANDLE handle = CreateFileW(SystemPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
    Handle held(handle);
    if (!IsDiskFile(handle)) RaiseFileFailure(ERROR_ACCESS_DENIED);
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) RaiseLastError();
    const FileIdentity identity = IdentityOf(handle, information);
    held.Release();
    return std::make_unique<Win32InputFile>(handle, identity);
  }

  // Sharing everything: another program that has the export open does not stop the comparison.
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, which then is no file.
  std::unique_ptr<HeldFile> OpenToCompare(const std::string& name) override {
    const HANDLE handle = CreateFileW(SystemPath(name).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return nullptr;
      RaiseFileFailure(static_cast<int>(error));
    }
    return std::make_unique<Win32HeldFile>(handle, reread_);
  }

  // Delete access, the link itself where the name is one, and not sharing writing: from this open
  // until the file goes, no other program can write into it, and one that has it open for writing
  // makes the open fail (sharing violation): what is compared (its content read through this very
  // handle) is what is deleted. FILE_FLAG_BACKUP_SEMANTICS opens a folder too, which then is no
  // file.
  std::unique_ptr<HeldFile> OpenForRemoval(const std::string& name) override {
    const HANDLE handle =
        CreateFileW(SystemPath(name).c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_READ_DATA,
                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return nullptr;
      RaiseFileFailure(static_cast<int>(error));
    }
    return std::make_unique<Win32HeldFile>(handle, reread_);
  }

  // Each file's delete disposition tells whether it can go.
  void CheckRemovalFolder() override {}

  std::string UniqueTag() override {
    char tag[48];
    snprintf(tag, sizeof tag, "%lu-%012llx", static_cast<unsigned long>(GetCurrentProcessId()),
             RandomBits());
    return tag;
  }

  // The new file takes the permissions the folder gives its files (its inherited access control
  // list); a year file it replaces hands on none. Not shared while it is open.
  std::unique_ptr<OutputFile> CreateNew(const std::string& name, const std::string&) override {
    // CREATE_NEW fails on any existing name, a link included: nothing existing is opened.
    const HANDLE handle = CreateFileW(SystemPath(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return nullptr;
      RaiseLastError();
    }
    auto file = std::make_unique<Win32OutputFile>(handle);
    if (!IsDiskFile(handle)) RaiseFileFailure(ERROR_ACCESS_DENIED);
    return file;
  }

  void CheckWritable(const std::string& name) override {
    const std::wstring wide = SystemPath(name);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return;
      RaiseFileFailure(static_cast<int>(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) RaiseFileFailure(ERROR_ACCESS_DENIED);
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return;
      RaiseLastError();
    }
    const bool disk = IsDiskFile(handle);
    CloseHandle(handle);
    if (!disk) RaiseFileFailure(ERROR_ACCESS_DENIED);
  }

  void RemoveFile(const std::string& name) override {
    if (!DeleteFileW(SystemPath(name).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
      RaiseLastError();
    }
  }

  void RenameOver(const std::string& from, const std::string& to) override {
    if (!MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      RaiseLastError();
    }
  }

  void SyncFolder() override {}  // the rename wrote through

  // The lock of the working folder is a mutex named by the folder's identity (volume serial
  // number and file index: every path to the folder names the same one), in the namespace of the
  // whole system, so that runs of other users in their sessions meet it too. The system releases
  // it when the process ends, however it ends. A mutex of that name that exists but cannot be
  // opened is another user's: Busy as well. A folder whose identity cannot be had refuses it.
  FolderLock LockFolder() override {
    const HANDLE folder = CreateFileW(SystemPath(".").c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return FolderLock::Refused;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(folder, &information) != 0;
    CloseHandle(folder);
    if (!known) return FolderLock::Refused;
    const std::wstring name =
        L"Global\\JAHRTAB-" + Hex(information.dwVolumeSerialNumber, 8) + L"-" +
        Hex(Joined(information.nFileIndexHigh, information.nFileIndexLow), 16);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
      return GetLastError() == ERROR_ACCESS_DENIED ? FolderLock::Busy : FolderLock::Refused;
    }
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      CloseHandle(mutex);
      return waited == WAIT_TIMEOUT ? FolderLock::Busy : FolderLock::Refused;
    }
    lock_ = mutex;
    return FolderLock::Held;
  }
  void UnlockFolder() override {
    if (lock_ == nullptr) return;
    ReleaseMutex(lock_);
    CloseHandle(lock_);
    lock_ = nullptr;
  }

  // A program without console gets no console signals.
  void HoldSignals() override {}
  void ReleaseSignals() override {}

 private:
  std::vector<std::string> arguments_;
  std::string module_;
  char separator_;
  RereadBuffer reread_;
  HANDLE lock_ = nullptr;  // the mutex of the working folder, owned
};

}  // namespace

Platform& SystemPlatform(int, char**) {
  static Win32Platform platform;
  return platform;
}

}  // namespace jahrtab
