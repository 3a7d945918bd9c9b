#!/usr/bin/env bash
# Builds JAHRTAB for Linux and for Windows and runs every test: the Windows unit tests under Wine,
# the sanitizer build, the fuzz targets for a bounded time, a memcheck run of the bundled year,
# and last the Linux unit and end-to-end tests with the Windows program under Wine against the
# Linux one. On a fresh Debian machine it installs what it needs first (tools/setup-debian.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh

jobs=$(nproc 2>/dev/null || echo 2)
root=$PWD

echo "== Format check (clang-format, .clang-format at the root)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== Windows program (mingw-w64) and its unit tests under Wine"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win -j"$jobs"
ctest --test-dir build-win -j"$jobs" --output-on-failure

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer) and its tests"
cmake -S . -B build-asan -DJAHRTAB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -j"$jobs" --output-on-failure

echo "== Fuzzing (libFuzzer, clang), bounded"
tools/fuzz.sh

echo "== Linux program"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJAHRTAB_WINDOWS_PROGRAM="$root/build-win/jahrtab.exe" >/dev/null
cmake --build build -j"$jobs"

echo "== valgrind memcheck of the bundled year"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/jahrtab-memcheck-XXXXXX")
cp examples/2026/*.TXT "$scratch"/
(cd "$scratch" && valgrind -q --error-exitcode=99 --leak-check=full "$root/build/jahrtab" 2026 keep)
rm -rf "$scratch"

echo "== Linux unit and end-to-end tests, and the Windows program under Wine against them"
ctest --test-dir build -j"$jobs" --output-on-failure
