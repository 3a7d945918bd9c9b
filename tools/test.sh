#!/usr/bin/env bash
# Builds JAHRTAB for Linux and for Windows and runs every test. On a fresh Debian machine it
# installs what it needs first (tools/setup-debian.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh

jobs=$(nproc 2>/dev/null || echo 2)
root=$PWD

echo "== Windows program (mingw-w64) and its unit tests under Wine"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win -j"$jobs"
ctest --test-dir build-win -j"$jobs" --output-on-failure

echo "== Linux program: unit and end-to-end tests, and the Windows program under Wine against it"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJAHRTAB_WINDOWS_PROGRAM="$root/build-win/jahrtab.exe" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure
