#!/usr/bin/env bash
# Installs what building and testing JAHRTAB needs on Debian 12, and the locales the tests use.
# Safe to run again: packages already there are left alone.
#   tools/setup-debian.sh          everything the tests need
#   tools/setup-debian.sh build    only what building the Linux program needs
set -euo pipefail

packages=(build-essential cmake)
if [ "${1:-}" != build ]; then
  packages+=(
    libgtest-dev locales e2fsprogs dosfstools strace python3 clang-format  # the Linux tests, the format check
    fusefat                                                # a FAT image where the kernel has no vfat
    clang-tidy                                             # the checks of .clang-tidy
    g++-mingw-w64-x86-64-posix wine64 wine xvfb xauth xdotool x11-apps imagemagick  # Windows
    clang libclang-rt-14-dev valgrind                      # sanitizers, fuzzing, memcheck
    python3-pefile man-db file dpkg-dev                    # the release and its checks
    python3-mpmath                                         # tools/arcsine_fit.py --check
    libreoffice-calc-nogui                                 # the spreadsheet round trip
  )
fi

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

[ "${1:-}" = build ] && exit 0

# The locale tests read numbers with a decimal comma (de_DE) and refuse them in en_US.
need_locales=0
for l in de_DE.utf8 en_US.utf8; do locale -a 2>/dev/null | grep -qx "$l" || need_locales=1; done
if [ "$need_locales" = 1 ]; then
  as_root sed -i -E 's/^# *(de_DE.UTF-8 UTF-8|en_US.UTF-8 UTF-8)/\1/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi
