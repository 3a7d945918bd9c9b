// A Windows program that changes an export as the capture step may while a run converts it: once
// a file matching PATTERN exists (the run's temporary year file: every export has been read by
// then), it appends the line TEXT to FILE and ends.
//   append_after.exe FILE PATTERN TEXT READY
// Creates the file READY when it has started to wait. Exit code 0 after the append, 1 when FILE
// cannot be appended to, 3 when nothing matched PATTERN within a minute.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <string>

int main() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr || count != 5) return 2;
  const HANDLE ready = CreateFileW(words[4], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  bool found = false;
  for (int k = 0; k < 6000 && !found; ++k) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(words[2], &entry);
    found = search != INVALID_HANDLE_VALUE;
    if (found) {
      FindClose(search);
    } else {
      Sleep(10);
    }
  }
  if (!found) return 3;
  const HANDLE file = CreateFileW(words[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::string line;
  for (const wchar_t* c = words[3]; *c != L'\0'; ++c) line += static_cast<char>(*c);  // ASCII
  line += "\r\n";
  DWORD written = 0;
  const bool appended =
      WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
      written == line.size();
  CloseHandle(file);
  LocalFree(words);
  return appended ? 0 : 1;
}
