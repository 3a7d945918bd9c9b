#!/usr/bin/env bash
# Builds JAHRTAB for Linux and for Windows and runs every test: the format and include checks,
# the Windows unit tests under Wine, the sanitizer build, the fuzz targets for a bounded time, a
# memcheck run of the bundled year, clang-tidy (.clang-tidy) on the program's sources, the Linux
# unit and end-to-end tests with the Windows program under Wine against the Linux one, the
# README's demo in three locales, and last the release (tools/release.sh: release builds, their
# tests, the packages and their checks, lintian among them) with, as root, the .deb installed by
# dpkg and the man page's example run from it. Each build is a preset of CMakePresets.json.
# On a fresh Debian machine it installs what it needs first (tools/setup-debian.sh), waiting for
# the package lock where another process holds it.
#
# It runs in any locale: every step that is not about the locale sets its own. It ends with the
# build folders it leaves and their sizes, and one line: "steps: N passed, 0 failed", or
# "steps: N passed, 1 failed (FAILED at "<step>", exit code C)".
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

step_name="set-up"
steps_passed=0
# A new step: the one before it has passed.
step() {
  [ "$step_name" = "set-up" ] || steps_passed=$((steps_passed + 1))
  step_name=$1
  echo "== $1"
}
report() {
  local code=$?
  set +e
  echo
  local folders=()
  for f in build build-win build-asan build-fuzz build-release build-release-win build-demo dist; do
    [ -d "$root/$f" ] && folders+=("$f")
  done
  if [ ${#folders[@]} -gt 0 ]; then
    echo "test.sh: build folders in $root (rm -rf them to free the room):"
    (cd "$root" && du -sh "${folders[@]}" 2>/dev/null | sed 's/^/  /')
    echo "  together $(cd "$root" && du -shc "${folders[@]}" 2>/dev/null | tail -n1 | cut -f1)"
  fi
  if [ "$code" = 0 ]; then
    echo "steps: $((steps_passed + 1)) passed, 0 failed"
  else
    echo "steps: $steps_passed passed, 1 failed (FAILED at \"$step_name\", exit code $code)"
  fi
}
trap report EXIT

tools/setup-debian.sh
# shellcheck source=tools/setup-debian.sh
. tools/setup-debian.sh functions

jobs=$(nproc 2>/dev/null || echo 2)

step "Format check (clang-format, .clang-format at the root)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# The layers' include roots keep each layer to the folders below it; a path that climbs out of
# its folder would pass them by.
if git grep -nE '#include +"\.\./' -- '*.cpp' '*.h'; then
  echo "include: a path with ../ passes the layers by; include from the folder's root" >&2
  exit 1
fi

step "Windows program (mingw-w64) and its unit tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"

step "Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer) and its tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

step "Fuzzing (libFuzzer, clang), bounded"
tools/fuzz.sh

step "Linux program"
cmake --preset linux -DJAHRTAB_WINDOWS_PROGRAM="$root/build-win/jahrtab.exe" >/dev/null
cmake --build --preset linux -j"$jobs"

step "clang-tidy (.clang-tidy) on the program's sources"
git ls-files -z 'vocabulary/*.cpp' 'readers/*.cpp' 'derive/*.cpp' 'output/*.cpp' 'app/*.cpp' \
  'platform/posix/*.cpp' | xargs -0 -n1 -P"$jobs" clang-tidy -p build --quiet 2>/dev/null
echo "clang-tidy: no findings"

step "valgrind memcheck of the bundled year"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/jahrtab-memcheck-XXXXXX")
cp examples/2026/*.TXT "$scratch"/
# The bundled year has decimal points: read in the C locale, whatever the caller's is.
(cd "$scratch" && LC_ALL=C.UTF-8 valgrind -q --error-exitcode=99 --leak-check=full \
  "$root/build/jahrtab" 2026 keep)
rm -rf "$scratch"

step "Linux unit and end-to-end tests, and the Windows program under Wine against them"
ctest --preset linux -j"$jobs"

step "The README's demo (tools/demo.sh) in the locales de_DE.UTF-8, en_US.UTF-8 and C.UTF-8"
for locale in de_DE.UTF-8 en_US.UTF-8 C.UTF-8; do
  demo=$(env -u LC_ALL -u LC_NUMERIC LANG="$locale" tools/demo.sh) || {
    echo "demo: LANG=$locale tools/demo.sh failed:" >&2; echo "$demo" >&2; exit 1; }
  # Its last line names the folder to remove.
  folder=$(sed -n "s/^or remove the folder with: rm -r '\(.*\)'$/\1/p" <<<"$demo")
  [ -f "$folder/_2026.TXT" ] || { echo "demo: no year file under LANG=$locale" >&2; exit 1; }
  echo "demo under LANG=$locale: $(head -n1 <<<"$demo")"
  rm -r "$folder"
done

step "Release: release builds, packages and their checks (tools/release.sh)"
tools/release.sh

step "The .deb installed with dpkg -i, its man page and the man page's example"
if [ "$(id -u)" != 0 ]; then
  echo "skipped: installing the .deb needs root"
  exit 0
fi
deb=$(ls dist/jahrtab_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
installed_before=$(dpkg-query -W -f='${Status}' jahrtab 2>/dev/null || true)
with_package_lock dpkg -i "$deb"
[ "$(/usr/bin/jahrtab --version)" = "jahrtab $version" ] || {
  echo "deb: /usr/bin/jahrtab --version does not print 'jahrtab $version'" >&2; exit 1; }
for how in "-l /usr/share/man/man1/jahrtab.1.gz" "jahrtab"; do
  # shellcheck disable=SC2086  # $how is two words or one
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 $how 2>&1 >/dev/null)
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 $how 2>/dev/null)
  [ -z "$warnings" ] && grep -q "EXITSTATUS" <<<"$page" || {
    echo "deb: man $how: ${warnings:-no page}" >&2; exit 1; }
  echo "deb: man $how renders without warnings"
done
# The examples of the man page (and the README), as a user of each locale types them: the point
# example with LC_NUMERIC=C.UTF-8, under a German locale also the comma example as it is.
for locale in de_DE.UTF-8 en_US.UTF-8 C.UTF-8; do
  home=$(mktemp -d "${TMPDIR:-/tmp}/jahrtab-home-XXXXXX")
  env -u LC_ALL -u LC_NUMERIC HOME="$home" LANG="$locale" bash -c '
    set -e
    cp -r /usr/share/doc/jahrtab/examples/2026 ~/Beispiel
    cd ~/Beispiel && LC_NUMERIC=C.UTF-8 jahrtab 2026 keep >/dev/null
    if [ "$(locale decimal_point)" = "," ]; then
      cp -r /usr/share/doc/jahrtab/examples/2026-Komma ~/Beispiel-Komma
      cd ~/Beispiel-Komma && jahrtab 2026 keep >/dev/null
      cmp ~/Beispiel/_2026.TXT ~/Beispiel-Komma/_2026.TXT
    fi' || { echo "deb: the man page's example fails under LANG=$locale" >&2; exit 1; }
  echo "deb: the man page's example converts under LANG=$locale"
  rm -rf "$home"
done
echo "deb: $deb installed; jahrtab --version prints 'jahrtab $version'"
if [[ "$installed_before" != *"install ok installed"* ]]; then with_package_lock dpkg -r jahrtab; fi
