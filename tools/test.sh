#!/usr/bin/env bash
# Builds JAHRTAB for Linux and for Windows and runs every test: the Windows unit tests under Wine,
# the sanitizer build, the fuzz targets for a bounded time, a memcheck run of the bundled year,
# the Linux unit and end-to-end tests with the Windows program under Wine against the Linux one,
# and last the release (tools/release.sh: release builds, their tests, the packages and their
# checks) with, as root, the .deb installed by dpkg. On a fresh Debian machine it installs what it
# needs first (tools/setup-debian.sh).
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

echo "== Release: release builds, packages and their checks (tools/release.sh)"
tools/release.sh

echo "== The .deb installed with dpkg -i"
if [ "$(id -u)" != 0 ]; then
  echo "skipped: installing the .deb needs root"
  exit 0
fi
deb=$(ls dist/jahrtab_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
installed_before=$(dpkg-query -W -f='${Status}' jahrtab 2>/dev/null || true)
dpkg -i "$deb" >/dev/null
[ "$(/usr/bin/jahrtab --version)" = "jahrtab $version" ] || {
  echo "deb: /usr/bin/jahrtab --version does not print 'jahrtab $version'" >&2; exit 1; }
for how in "-l /usr/share/man/man1/jahrtab.1" "jahrtab"; do
  # shellcheck disable=SC2086  # $how is two words or one
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 $how 2>&1 >/dev/null)
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 $how 2>/dev/null)
  [ -z "$warnings" ] && grep -q "EXITSTATUS" <<<"$page" || {
    echo "deb: man $how: ${warnings:-no page}" >&2; exit 1; }
  echo "deb: man $how renders without warnings"
done
echo "deb: $deb installed; jahrtab --version prints 'jahrtab $version'"
if [[ "$installed_before" != *"install ok installed"* ]]; then dpkg -r jahrtab >/dev/null; fi
