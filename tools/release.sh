#!/usr/bin/env bash
# Builds the release of JAHRTAB and writes it into dist/:
#   jahrtab-<version>-win64.zip            JAHRTAB.EXE, LIESMICH.TXT, the starter .bat, the
#                                          licence and the example year
#   jahrtab-<version>-linux-x86_64.tar.gz  bin/jahrtab, the man page, README, licence, changelog
#   jahrtab_<version>_amd64.deb            the same for Debian (made by CPack)
#   SHA256SUMS                             the checksums of the three
# Both programs are built as release builds (optimized, stripped) and tested as such first: the
# Windows unit tests under Wine (the 80-bit arithmetic among them), the Linux unit and end-to-end
# tests. Then tools/check_release.py unpacks every artifact and checks what is inside, and runs
# the Windows program from the zip under Wine. The version is the one of project() in
# CMakeLists.txt. On a fresh Debian machine it installs what it needs first.
#   tools/release.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh

jobs=$(nproc 2>/dev/null || echo 2)

echo "== Windows release build and its unit tests under Wine"
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j"$jobs"
ctest --preset windows-release -j"$jobs"

echo "== Linux release build and its tests"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

version=$(sed -n 's/^inline constexpr char kVersion\[\] = "\(.*\)";$/\1/p' \
  build-release/generated/app/version.h)
[ -n "$version" ] || { echo "release: no version in build-release/generated/app/version.h" >&2; exit 1; }

echo "== Packages of version $version"
rm -rf build-release-win/packages build-release/packages dist
(cd build-release-win && cpack >/dev/null)
(cd build-release && cpack >/dev/null)
mkdir dist
cp "build-release-win/packages/jahrtab-$version-win64.zip" \
   "build-release/packages/jahrtab-$version-linux-x86_64.tar.gz" \
   "build-release/packages/jahrtab_${version}_amd64.deb" dist/
(cd dist && sha256sum "jahrtab-$version-win64.zip" "jahrtab-$version-linux-x86_64.tar.gz" \
   "jahrtab_${version}_amd64.deb" >SHA256SUMS)
ls -l dist

echo "== Checking the packages"
# Debian's python3 (python3-pefile is a Debian package), whatever python3 comes first on PATH.
xvfb-run -a /usr/bin/python3 tools/check_release.py dist --version "$version" --source . \
  --wineprefix "$PWD/build-release-win/wineprefix"
