#!/usr/bin/env bash
# Converts the bundled example year: copies its exports into a scratch folder, runs the converter
# there (with keep, so the exports stay), shows a short look at the year file, and ends by saying
# where the folder is and how to remove it. It runs in any locale: the exports are the example
# with the decimal separator that the locale of the numbers asks for (commas under de_DE.UTF-8,
# as tools/comma_year.py writes them; points otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-debian.sh build
cmake -S . -B build-demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build-demo -j"$(nproc 2>/dev/null || echo 2)" --target jahrtab >/dev/null

year=2026
work=$(mktemp -d "${TMPDIR:-/tmp}/jahrtab-demo-XXXXXX")
# The separator the converter will read: the locale's, as `locale` tells it (a point where the
# locale is not there, as the converter falls back too).
separator=$(locale decimal_point 2>/dev/null || echo .)
if [ "$separator" = "," ]; then
  python3 tools/comma_year.py examples/$year "$work" $year
  echo "Exports with decimal commas (as LC_NUMERIC $(locale 2>/dev/null | sed -n 's/^LC_NUMERIC=//p' | tr -d '"') reads them) written to $work"
else
  cp examples/$year/*.TXT "$work"/
  echo "Exports copied to $work"
fi
chmod u+w "$work"/*
status=0
(cd "$work" && "$OLDPWD/build-demo/jahrtab" $year keep) || status=$?
echo "exit code: $status"
[ "$status" = 0 ] || exit "$status"
echo
echo "Year file: $work/_$year.TXT ($(wc -c <"$work/_$year.TXT") bytes)"
echo
# Rows per section: the lines between a marker and the next empty line, less the heading.
LC_ALL=C awk '
  { sub(/\r$/, "") }
  /^-[A-Z]+-$/ { if (section != "") printf "  %-10s %5d rows\n", section, rows; section = $0; rows = -1; next }
  section != "" && $0 == "" { printf "  %-10s %5d rows\n", section, rows; section = ""; next }
  section != "" { rows++ }
  END { if (section != "") printf "  %-10s %5d rows\n", section, rows }
' "$work/_$year.TXT" | grep -v -- '-ORT-'
echo
# The first lines of a few sections.
LC_ALL=C awk -v want="-ORT- -SONNE- -MOND- -JUPITER- -GRF- -JMONDE-" '
  BEGIN { n = split(want, list, " "); for (i = 1; i <= n; i++) show[list[i]] = 1 }
  { sub(/\r$/, "") }
  /^-[A-Z]+-$/ { left = show[$0] ? 3 : 0; if (left) print $0; next }
  left > 0 && $0 != "" { gsub(/\t/, " | "); print "    " $0; left-- ; next }
  { left = 0 }
' "$work/_$year.TXT" | iconv -f WINDOWS-1252 -t UTF-8
echo
echo "The year file and the exports are left in $work: look at $work/_$year.TXT,"
echo "or remove the folder with: rm -r '$work'"
