// The Windows implementation of the platform seam, on the wide-character (W) calls of the system.
// The converter's texts are Windows-1252 bytes: they are converted to UTF-16 where they meet the
// system (message boxes, file names), and what the system hands back (the command line, the
// program's file name, the decimal separator) is converted to Windows-1252, with '?' for a
// character the code page lacks; both with the converter's codec (vocabulary/text_codec.h), whose
// rule is Windows' own for code page 1252.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "vocabulary/text_codec.h"

namespace jahrtab {

namespace {

// The failure of the system call that just returned.
[[noreturn]] __attribute__((noinline)) void RaiseLastError() {
  RaiseFileFailure(static_cast<int>(GetLastError()));
}

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    wide += static_cast<wchar_t>(UnicodeOfWindows1252(static_cast<unsigned char>(c)));
  }
  return wide;
}

std::string Narrow(const wchar_t* text, int length) {
  std::string narrow;
  std::size_t at = 0;
  const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  narrow.reserve(size);
  while (at < size) {
    const CodedCharacter character =
        ReadUtf16([text, at](std::size_t k) { return text[at + k]; }, size - at);
    narrow += character.wellFormed ? Windows1252Of(character.codePoint) : '?';
    at += character.length == 2 ? 2 : 1;
  }
  return narrow;
}

std::string Narrow(const wchar_t* text) {
  return Narrow(text, static_cast<int>(wcslen(text)));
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
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(words[i]));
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
  void Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle)) RaiseLastError();
  }

 private:
  HANDLE handle_;
};

class Win32InputFile : public InputFile {
 public:
  explicit Win32InputFile(HANDLE handle) : handle_(handle) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const DWORD wanted = capacity > 0x40000000u ? 0x40000000u : static_cast<DWORD>(capacity);
    DWORD read = 0;
    if (!ReadFile(handle_.get(), buffer, wanted, &read, nullptr)) RaiseLastError();
    return read;
  }
  void Close() override { handle_.Close(); }

 private:
  Handle handle_;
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

// Sets or clears the delete disposition: the file is removed when its last handle closes.
bool SetDeleteDisposition(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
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

  void ChangeFolder(const std::string& folder) override {
    if (!SetCurrentDirectoryW(Wide(folder).c_str())) RaiseLastError();
  }

  std::string ModuleName() override { return module_; }
  char DecimalSeparator() override { return separator_; }

  void ShowMessage(const std::string& text, const std::string& title, BoxKind kind) override {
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
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), style);
  }

  bool FileExists(const std::string& name) override {
    const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& name) override {
    const HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
    auto file = std::make_unique<Win32InputFile>(handle);
    if (!IsDiskFile(handle)) RaiseFileFailure(ERROR_ACCESS_DENIED);
    return file;
  }

  std::string UniqueTag() override {
    char tag[48];
    snprintf(tag, sizeof tag, "%lu-%012llx", static_cast<unsigned long>(GetCurrentProcessId()),
             RandomBits());
    return tag;
  }

  std::unique_ptr<OutputFile> CreateNew(const std::string& name) override {
    // CREATE_NEW fails on any existing name, a link included: nothing existing is opened.
    const HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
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
    const std::wstring wide = Wide(name);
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
    if (!DeleteFileW(Wide(name).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
      RaiseLastError();
    }
  }

  void RenameOver(const std::string& from, const std::string& to) override {
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      RaiseLastError();
    }
  }

  void SyncFolder() override {}  // the rename wrote through

  void RemoveAll(const std::vector<std::string>& names) override {
    // Every file opened for deletion first (an export another program holds without delete
    // sharing fails here), then each one's delete disposition set; when one cannot be set (a
    // read-only file), the dispositions set before are cleared before any handle is closed.
    // The files go only when the handles close, all of them.
    std::vector<HANDLE> handles;
    std::vector<const std::string*> handleNames;  // the name of each handle
    DWORD failure = ERROR_SUCCESS;
    const std::string* failed = nullptr;  // the file the failure concerns
    for (const std::string& name : names) {
      const HANDLE handle = CreateFileW(
          Wide(name).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        handles.push_back(handle);
        handleNames.push_back(&name);
        continue;
      }
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) continue;  // gone already: counts as removed
      failure = error;
      failed = &name;
      break;
    }
    std::size_t set = 0;  // handles whose disposition is set
    while (failure == ERROR_SUCCESS && set < handles.size()) {
      if (SetDeleteDisposition(handles[set], true)) {
        ++set;
      } else {
        failure = GetLastError();
        failed = handleNames[set];
      }
    }
    if (failure != ERROR_SUCCESS) {
      for (std::size_t k = 0; k < set; ++k) SetDeleteDisposition(handles[k], false);
    }
    for (std::size_t k = 0; k < handles.size(); ++k) {
      if (!CloseHandle(handles[k]) && failure == ERROR_SUCCESS) {
        failure = GetLastError();
        failed = handleNames[k];
      }
    }
    if (failure != ERROR_SUCCESS) RaiseFileFailure(static_cast<int>(failure), *failed);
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
