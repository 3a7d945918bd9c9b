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

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  FileIdentity identity;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index = Joined(information.nFileIndexHigh, information.nFileIndexLow);
  identity.size = Joined(information.nFileSizeHigh, information.nFileSizeLow);
  const std::uint64_t written =
      Joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
  identity.modifiedSeconds = static_cast<std::int64_t>(written / kFileTimeUnitsPerSecond);
  identity.modifiedNanoseconds = static_cast<long>(written % kFileTimeUnitsPerSecond * 100);
  return identity;
}

// True when the file was last written less than 2 seconds before now, by the system time that
// file times are taken from (or later than now).
bool IsRecent(const BY_HANDLE_FILE_INFORMATION& information) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t written =
      Joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
  return written + 2 * kFileTimeUnitsPerSecond > Joined(now.dwHighDateTime, now.dwLowDateTime);
}

// True when `information` is that of the file as it was read: a file (no folder, no link) of the
// same identity.
bool IsTheFileRead(const BY_HANDLE_FILE_INFORMATION& information, const FileRead& file) {
  return (information.dwFileAttributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
         SameIdentity(IdentityOf(information), file.identity);
}

// Reads the file open as `handle` from its start again and tells whether its first read.Bytes()
// bytes have the hash `read`.
bool SameContent(HANDLE handle, const ContentHash& read) {
  char buffer[64 * 1024];
  ContentHash again;
  while (again.Bytes() < read.Bytes()) {
    const std::uint64_t left = read.Bytes() - again.Bytes();
    const std::size_t got = ReadFrom(
        handle, buffer, left < sizeof buffer ? static_cast<std::size_t>(left) : sizeof buffer);
    if (got == 0) return false;  // shorter than what was read
    again.Add(buffer, got);
  }
  return again.Value() == read.Value();
}

// Compares what stands under the name of `file` now with the file as it was read, through a
// handle of its own (following a link, as the read did). Throws FileFailure when it cannot tell.
FileState CompareByName(const FileRead& file) {
  // Sharing everything: another program that has the export open does not stop the comparison.
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, which then counts as changed.
  const HANDLE handle = CreateFileW(SystemPath(file.name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return FileState::Gone;
    RaiseFileFailure(static_cast<int>(error));
  }
  Handle held(handle);
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) RaiseLastError();
  const bool same = IsTheFileRead(information, file) &&
                    (!file.identity.recent || SameContent(handle, file.content));
  held.Close();
  return same ? FileState::Unchanged : FileState::Changed;
}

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

// Sets or clears the delete disposition: the file is removed when its last handle closes.
bool SetDeleteDisposition(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// The files of one RemoveAll, each open for its deletion (DELETE access, the link itself where
// the name is one), and how far it came: the first failure and the file it concerns, or the
// first file found changed.
struct Deletion {
  std::vector<HANDLE> handles;
  std::vector<const FileRead*> files;  // the file of each handle
  std::size_t set = 0;                 // handles whose delete disposition is set
  DWORD failure = ERROR_SUCCESS;
  const std::string* failed = nullptr;
  const std::string* changed = nullptr;

  // Opens `file` for its deletion; false after a failure. A file that is gone already counts as
  // removed.
  bool Open(const FileRead& file) {
    // Not sharing writing: from this open until the file goes, no other program can write into
    // it, and one that has it open for writing makes the open fail (sharing violation): what is
    // compared is what is deleted. FILE_FLAG_BACKUP_SEMANTICS opens a folder too, which then
    // counts as changed.
    const HANDLE handle =
        CreateFileW(SystemPath(file.name).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handles.push_back(handle);
      files.push_back(&file);
      return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    Fail(error, file.name);
    return false;
  }
  // Compares each file open with the file read: its identity through the handle, and where that
  // is recent its content, read through a handle of its own.
  void Compare() {
    for (std::size_t k = 0; k < handles.size() && failure == ERROR_SUCCESS && !changed; ++k) {
      BY_HANDLE_FILE_INFORMATION information;
      if (!GetFileInformationByHandle(handles[k], &information)) {
        Fail(GetLastError(), files[k]->name);
      } else if (!IsTheFileRead(information, *files[k])) {
        changed = &files[k]->name;
      } else if (files[k]->identity.recent) {
        try {
          if (CompareByName(*files[k]) != FileState::Unchanged) changed = &files[k]->name;
        } catch (const FileFailure& error) {
          Fail(static_cast<DWORD>(error.code), files[k]->name);
        }
      }
    }
  }
  void SetAll() {
    while (failure == ERROR_SUCCESS && set < handles.size()) {
      if (SetDeleteDisposition(handles[set], true)) {
        ++set;
      } else {
        Fail(GetLastError(), files[set]->name);
      }
    }
  }
  // Clears the dispositions set when the deletion failed, then closes every handle.
  void CloseAll() {
    if (failure != ERROR_SUCCESS) {
      for (std::size_t k = 0; k < set; ++k) SetDeleteDisposition(handles[k], false);
    }
    for (std::size_t k = 0; k < handles.size(); ++k) {
      if (!CloseHandle(handles[k]) && failure == ERROR_SUCCESS)
        Fail(GetLastError(), files[k]->name);
    }
  }
  void Fail(DWORD error, const std::string& name) {
    failure = error;
    failed = &name;
  }
};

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
    FileIdentity identity = IdentityOf(information);
    identity.recent = IsRecent(information);
    held.Release();
    return std::make_unique<Win32InputFile>(handle, identity);
  }

  FileState Compare(const FileRead& file) override { return CompareByName(file); }

  std::string UniqueTag() override {
    char tag[48];
    snprintf(tag, sizeof tag, "%lu-%012llx", static_cast<unsigned long>(GetCurrentProcessId()),
             RandomBits());
    return tag;
  }

  std::unique_ptr<OutputFile> CreateNew(const std::string& name) override {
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

  void RemoveAll(const std::vector<FileRead>& files) override {
    // Every file opened for deletion first (an export another program holds without delete
    // sharing fails here) and compared with the file read through its handle; then each one's
    // delete disposition set; when one cannot be set (a read-only file), the dispositions set
    // before are cleared before any handle is closed. The files go only when the handles close,
    // all of them.
    Deletion deletion;
    for (const FileRead& file : files) {
      if (!deletion.Open(file)) break;
    }
    if (deletion.failure == ERROR_SUCCESS) deletion.Compare();
    if (deletion.failure == ERROR_SUCCESS && deletion.changed == nullptr) deletion.SetAll();
    deletion.CloseAll();
    if (deletion.changed != nullptr) throw FileChanged{*deletion.changed};
    if (deletion.failure != ERROR_SUCCESS) {
      RaiseFileFailure(static_cast<int>(deletion.failure), *deletion.failed);
    }
  }

  // A program without console gets no console signals.
  void HoldSignals() override {}
  void ReleaseSignals() override {}

 private:
  std::vector<std::string> arguments_;
  std::string module_;
  char separator_;
};

}  // namespace

Platform& SystemPlatform(int, char**) {
  static Win32Platform platform;
  return platform;
}

}  // namespace jahrtab
