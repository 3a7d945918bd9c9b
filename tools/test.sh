#!/usr/bin/env bash
# Builds JAHRTAB for Linux and for Windows and runs every test: the format and include checks,
# the Windows unit tests under Wine, the sanitizer build, the fuzz targets for a bounded time, a memcheck run of the bundled year,
# clang-tidy (.clang-tidy) on the program's sources, the Linux unit and end-to-end tests with the
# Windows program under Wine against the Linux one,
# and last the release (tools/release.sh: release builds, their tests, the packages and their
# checks) with, as root, the .deb installed by dpkg. Each build is a preset of CMakePresets.json.
# On a fresh Debian machine it installs what it needs first (tools/setup-debian.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh

jobs=$(nproc 2>/dev/null || echo 2)
root=$PWD

echo "== Format check (clang-format, .clang-format at the root)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# The layers' include roots keep each layer to the folders below it; a path that climbs out of
# its folder would pass them by.
if git grep -nE '#include +"\.\./' -- '*.cpp' '*.h'; then
  echo "include: a path with ../ passes the layers by; include from the folder's root" >&2
  exit 1
fi

echo "== Windows program (mingw-w64) and its unit tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer) and its tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

echo "== Fuzzing (libFuzzer, clang), bounded"
tools/fuzz.sh

echo "== Linux program"
cmake --preset linux -DJAHRTAB_WINDOWS_PROGRAM="$root/build-win/jahrtab.exe" >/dev/null
cmake --build --preset linux -j"$jobs"

echo "== clang-tidy (.clang-tidy) on the program's sources"
git ls-files -z 'vocabulary/*.cpp' 'readers/*.cpp' 'derive/*.cpp' 'output/*.cpp' 'app/*.cpp' \
  'platform/posix/*.cpp' | xargs -0 -n1 -P"$jobs" clang-tidy -p build --quiet 2>/dev/null
echo "clang-tidy: no findings"

echo "== valgrind memcheck of the bundled year"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/jahrtab-memcheck-XXXXXX")
cp examples/2026/*.TXT "$scratch"/
(cd "$scratch" && valgrind -q --error-exitcode=99 --leak-check=full "$root/build/jahrtab" 2026 keep)
rm -rf "$scratch"

echo "== Linux unit and end-to-end tests, and the Windows program under Wine against them"
ctest --preset linux -j"$jobs"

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
