#!/usr/bin/env bash
# Installs what building and testing JAHRTAB needs on Debian 12, and the locales the tests use.
# Safe to run again: packages already there are left alone. While another process holds the
# package manager's lock it waits for it (up to 20 minutes) instead of failing.
#   tools/setup-debian.sh            everything the tests need
#   tools/setup-debian.sh build      only what building the Linux program needs
#   . tools/setup-debian.sh functions  only defines as_root and with_package_lock (for scripts
#                                      that run apt or dpkg themselves)
set -euo pipefail

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# Runs a command of apt or dpkg; while another process holds the package lock, waits and tries
# again. Its output is shown only when it fails for another reason.
with_package_lock() {
  local output tries=0
  while :; do
    if output=$("$@" 2>&1); then return 0; fi
    if ! grep -qiE 'could not get lock|unable to acquire the dpkg frontend lock|unable to lock' \
        <<<"$output" || [ "$tries" -ge 240 ]; then
      printf '%s\n' "$output" >&2
      return 1
    fi
    [ "$tries" = 0 ] && echo "setup: another process holds the package lock; waiting for it"
    tries=$((tries + 1))
    sleep 5
  done
}

if [ "${1:-}" = functions ]; then return 0 2>/dev/null || exit 0; fi

packages=(build-essential cmake python3)  # python3 makes the example year with decimal commas
if [ "${1:-}" != build ]; then
  packages+=(
    libgtest-dev locales e2fsprogs dosfstools strace clang-format  # the Linux tests, the format check
    fusefat                                                # a FAT image where the kernel has no vfat
    clang-tidy                                             # the checks of .clang-tidy
    g++-mingw-w64-x86-64-posix wine64 wine xvfb xauth xdotool x11-apps imagemagick  # Windows
    clang libclang-rt-14-dev valgrind                      # sanitizers, fuzzing, memcheck
    python3-pefile man-db file dpkg-dev lintian            # the release and its checks
    python3-mpmath                                         # tools/arcsine_fit.py --check
    libreoffice-calc-nogui                                 # the spreadsheet round trip
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  with_package_lock as_root apt-get update -qq
  with_package_lock as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = build ] && exit 0

# The locale tests read numbers with a decimal comma (de_DE) and refuse them in en_US.
need_locales=0
for l in de_DE.utf8 en_US.utf8; do locale -a 2>/dev/null | grep -qx "$l" || need_locales=1; done
if [ "$need_locales" = 1 ]; then
  as_root sed -i -E 's/^# *(de_DE.UTF-8 UTF-8|en_US.UTF-8 UTF-8)/\1/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi
