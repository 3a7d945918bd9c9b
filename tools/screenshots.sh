#!/usr/bin/env bash
# Screenshots of the Windows program's message boxes under Wine in a virtual X server:
#   docs/screenshot-info.png   the end box: the year file written, the exports kept, and the hint
#                              for an export that lacks days (Mars cut to 300 of them)
#   docs/screenshot-error.png  the box for missing exports (_JU and _NE): which ones, and the
#                              folder, C:\Astro\2026 (in the prefix's drive C)
# Usage: tools/screenshots.sh [jahrtab.exe] [folder with the exports of 2026] [output folder]
# Needs wine, xvfb-run, xdotool, imagemagick and python3. Wine draws the window frames itself here
# (X11 driver "Managed"=N), so that the title bar is in the picture without a window manager.
# Wine runs under German regional settings, as the program's users have them: the exports are
# given decimal commas first (tools/comma_year.py).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$root/build-win/jahrtab.exe}")
exports=$(realpath "${2:-$root/examples/2026}")
out=$(realpath -m "${3:-$root/docs}")
export WINEPREFIX=${WINEPREFIX:-$root/build-win/wineprefix-screenshots}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64 LANG=de_DE.UTF-8

[[ -f "$exe" ]] || { echo "no program $exe" >&2; exit 2; }
[[ -f "$exports/_OR2026.TXT" ]] || { echo "no exports in $exports" >&2; exit 2; }
mkdir -p "$out"

if [[ "${JAHRTAB_IN_XVFB:-}" != 1 ]]; then
  if [[ ! -f "$WINEPREFIX/.jahrtab-ready" ]]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.jahrtab-ready"
  fi
  JAHRTAB_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 800x600x24" "$0" "$exe" "$exports" "$out"
fi

# The exports where a user keeps them, C:\Astro\2026, as the missing-exports box shows it.
folder="$WINEPREFIX/drive_c/Astro/2026"
trap 'rm -rf "$WINEPREFIX/drive_c/Astro"' EXIT

# shot NAME TITLE ARGUMENTS...: runs the program in a fresh folder with the exports (Mars cut to
# 300 days for NAME info, without _JU2026.TXT and _NE2026.TXT for NAME error), photographs the
# box titled TITLE and closes it.
shot() {
  local name=$1 title=$2
  shift 2
  rm -rf "$folder"
  python3 "$root/tools/comma_year.py" "$exports" "$folder" 2026
  chmod u+w "$folder"/*
  if [[ $name == info ]]; then
    # The heading, then the first 300 lines that are not blank.
    awk 'NR == 1 || (/[^ \t\r]/ && ++rows <= 300)' "$folder/_MA2026.TXT" >"$folder/_MA.new"
    mv "$folder/_MA.new" "$folder/_MA2026.TXT"
  fi
  [[ $name == error ]] && rm "$folder/_JU2026.TXT" "$folder/_NE2026.TXT"
  (cd "$folder" && exec wine "$exe" "$@") &
  local pid=$! window=""
  for _ in $(seq 1 300); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.1
  done
  [[ -n $window ]] || { echo "no box '$title'" >&2; kill "$pid"; exit 1; }
  sleep 1  # let the box paint itself
  import -window "$window" "$out/screenshot-$name.png"
  # Windows that Wine frames itself take keys through the input focus, not sent events.
  xdotool windowfocus "$window" key Return
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the box '$title' did not close" >&2
    kill "$pid"
    exit 1
  fi
  wait "$pid" || true
  echo "$out/screenshot-$name.png: $(identify -format '%wx%h' "$out/screenshot-$name.png")"
}

shot info Info 2026 keep
shot error FEHLER 2026
wineserver -k || true
