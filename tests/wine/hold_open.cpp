// A Windows program that holds a file open the way another program may hold an export: for
// reading, sharing reading only (no delete sharing), or with "exclusive" sharing nothing (no
// other program can even read it), until it is told to let go.
//   hold_open.exe FILE READY RELEASE [exclusive]
// Opens FILE, then creates the file READY; closes FILE and ends once a file RELEASE exists (or
// after a minute). Exit code 1 when FILE cannot be opened.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

int main() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr || count < 4 || count > 5) return 2;
  const DWORD sharing = count == 5 && lstrcmpW(words[4], L"exclusive") == 0 ? 0 : FILE_SHARE_READ;
  const HANDLE held = CreateFileW(words[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  const HANDLE ready = CreateFileW(words[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  for (int k = 0; k < 1200 && GetFileAttributesW(words[3]) == INVALID_FILE_ATTRIBUTES; ++k) {
    Sleep(50);
  }
  CloseHandle(held);
  LocalFree(words);
  return 0;
}
