// A Windows program that rewrites an export as a copy that keeps file times does, while a run
// converts it: once a file matching PATTERN exists (the run's temporary year file: every export
// has been read by then), it changes the byte at offset 100 of FILE (to X, or to Y where an X
// stands), keeping its size, and puts its times back. HOW "inplace" writes the byte into the file
// itself; "recreate" deletes the file and creates it anew with the changed bytes (the file system
// may give it the file index just freed).
//   rewrite_after.exe FILE PATTERN HOW READY
// Creates the file READY when it has started to wait. Exit code 0 after the rewrite, 1 when FILE
// cannot be rewritten, 2 for wrong arguments, 3 when nothing matched PATTERN within a minute.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kChangedAt = 100;

bool WaitFor(const wchar_t* pattern) {
  for (int k = 0; k < 6000; ++k) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(pattern, &entry);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      return true;
    }
    Sleep(10);
  }
  return false;
}

// The whole file and its three times.
bool ReadWhole(const wchar_t* name, std::vector<char>& bytes, FILETIME times[3]) {
  const HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool read = GetFileTime(file, &times[0], &times[1], &times[2]) != 0;
  LARGE_INTEGER size{};
  read = read && GetFileSizeEx(file, &size) && size.QuadPart > kChangedAt;
  if (read) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
           got == bytes.size();
  }
  CloseHandle(file);
  return read;
}

// Writes `size` bytes at `offset` of the open file, then gives it the times `times`.
bool WriteAndPutTimesBack(HANDLE file, DWORD offset, const char* data, DWORD size,
                          const FILETIME times[3]) {
  DWORD written = 0;
  const bool done =
      SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset &&
      WriteFile(file, data, size, &written, nullptr) && written == size &&
      SetFileTime(file, &times[0], &times[1], &times[2]);
  return CloseHandle(file) && done;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr || count != 5) return 2;
  const std::wstring how = words[3];
  if (how != L"inplace" && how != L"recreate") return 2;
  const HANDLE ready = CreateFileW(words[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  if (!WaitFor(words[2])) return 3;
  std::vector<char> bytes;
  FILETIME times[3];
  if (!ReadWhole(words[1], bytes, times)) return 1;
  bytes[kChangedAt] = bytes[kChangedAt] == 'X' ? 'Y' : 'X';
  bool rewritten;
  if (how == L"inplace") {
    const HANDLE file = CreateFileW(words[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    rewritten = file != INVALID_HANDLE_VALUE &&
                WriteAndPutTimesBack(file, kChangedAt, &bytes[kChangedAt], 1, times);
  } else {
    HANDLE file = INVALID_HANDLE_VALUE;
    if (DeleteFileW(words[1])) {
      file = CreateFileW(words[1], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    }
    rewritten =
        file != INVALID_HANDLE_VALUE &&
        WriteAndPutTimesBack(file, 0, bytes.data(), static_cast<DWORD>(bytes.size()), times);
  }
  LocalFree(words);
  return rewritten ? 0 : 1;
}
