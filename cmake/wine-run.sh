#!/bin/bash
# Runs a Windows program under Wine, quietly and without Mono/Gecko prompts:
#   wine-run.sh program.exe [arguments...]
# The Wine prefix is $WINEPREFIX when set, otherwise "wineprefix" in the current build tree
# (found as the nearest folder above the working folder that holds CMakeCache.txt, else the
# working folder). A missing prefix is created once (wineboot -i); parallel callers wait for it.
set -euo pipefail

if [[ -z "${WINEPREFIX:-}" ]]; then
  dir=$PWD
  while [[ "$dir" != / && ! -f "$dir/CMakeCache.txt" ]]; do dir=$(dirname "$dir"); done
  [[ -f "$dir/CMakeCache.txt" ]] || dir=$PWD
  WINEPREFIX="$dir/wineprefix"
fi
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64

if [[ ! -f "$WINEPREFIX/.jahrtab-ready" ]]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [[ ! -f "$WINEPREFIX/.jahrtab-ready" ]]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.jahrtab-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

exec wine "$@"
