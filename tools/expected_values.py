#!/usr/bin/python3
"""Expected moon distances for end-to-end tests of the converter.

Reads the moon export and three planet exports of the example year and prints,
for a few dates, the angular distance between each planet and the moon in
degrees, as the year file's MondAbst column should give it.

How the values are computed (independently of the converter, with Python's
math module in double precision):

1. The export lines are split at CR LF; the heading line and blank lines
   (empty or only characters of code 32 or less) are skipped; a byte 26
   ends the file.  Cells are separated by tabs.  The date is the first 10
   characters of column 1.
2. Right ascension: the moon's column 5, a planet's column 8, in the form
   "12h 30m 36.2s".  Hours + minutes/60 + seconds/3600, times 15, gives
   degrees.
3. Declination: the moon's column 6 ("-23° 01' 18''"), a planet's column 9
   ("-23° 43' 23.6\"").  Degrees + minutes/60 + seconds/3600.  A minus sign
   in front of the degrees applies to the whole angle, also when the whole
   degrees are 0 ("-0° 25' 16''" is -0.4211...°): that is what the exports
   mean by it.  Where a southern declination takes part, the value that the
   other reading (the sign on the whole degrees only, minutes and seconds
   added: "-12° 30'" as -11.5) would give is printed beside it, so a test
   can tell the two apart; cells with "-0°" are marked.
4. Spherical law of cosines, planet first:
       c = sin(dec_p) sin(dec_m) + cos(dec_p) cos(dec_m) cos(ra_m - ra_p)
   with the angles in radians (degrees times pi/180, the difference of the
   right ascensions formed in degrees first), c limited to [-1, 1], and
   distance = acos(c) * 180/pi.
5. The distance is rounded to 2 decimals, half away from zero (decimal
   ROUND_HALF_UP on the exact binary value of the double).  The unrounded
   value is printed too, so a value close to a rounding edge can be seen.

Usage:
    /usr/bin/python3 tools/expected_values.py [FOLDER] [--year 2026]
                                              [--planets _VE,_MA,_SA]
                                              [--dates 01.01.2026,...]
"""

import argparse
import decimal
import math
import os
import re
import sys

import export_codes

DEFAULT_PLANETS = [export_codes.PLANETS[k] for k in (1, 2, 4)]  # Venus, Mars, Saturn
# First day; a Venus and a Saturn "-0°" declination; a moon and a Saturn
# "-0°" declination on one date; a Mars "-0°" declination; the last day.
DEFAULT_DATES = ["01.01.2026", "08.03.2026", "19.03.2026", "11.04.2026", "31.12.2026"]
# "Merkur" for "-MERKUR-": the German name that the section's marker holds.
PLANET_NAMES = {code: export_codes.MARKERS[code].strip("-").capitalize()
                for code in export_codes.PLANETS}

HOURS_RE = re.compile(r"^\s*(\d+)h\s+(\d+)m\s+(\d+(?:\.\d*)?)s\s*$")
DEGREES_RE = re.compile(r"^\s*(-?)(\d+)°\s+(\d+)'\s+(\d+(?:\.\d*)?)(?:''|\")\s*$")


def read_rows(path):
    """Date -> list of cells, for every data line of an export."""
    with open(path, "rb") as f:
        data = f.read()
    if b"\x1a" in data:
        data = data[:data.index(b"\x1a")]
    lines = data.decode("cp1252").split("\r\n")
    rows = {}
    for line in lines[1:]:
        line = line.replace("\n", "")
        if all(ord(ch) <= 32 for ch in line):
            continue
        cells = line.split("\t")
        rows.setdefault(cells[0][:10], cells)
    return rows


def hours_to_degrees(cell):
    m = HOURS_RE.match(cell)
    if not m:
        raise ValueError("right ascension cell %r" % cell)
    h, mi, s = (float(g) for g in m.groups())
    return (h + mi / 60.0 + s / 3600.0) * 15.0


def dec_degrees(cell, sign_on_whole_only=False):
    m = DEGREES_RE.match(cell)
    if not m:
        raise ValueError("declination cell %r" % cell)
    sign, d, mi, s = m.group(1), float(m.group(2)), float(m.group(3)), float(m.group(4))
    if sign_on_whole_only:
        return -d + mi / 60.0 + s / 3600.0 if sign else d + mi / 60.0 + s / 3600.0
    value = d + mi / 60.0 + s / 3600.0
    return -value if sign else value


def separation(ra1, dec1, ra2, dec2):
    rad = math.pi / 180.0
    c = (math.sin(dec1 * rad) * math.sin(dec2 * rad)
         + math.cos(dec1 * rad) * math.cos(dec2 * rad) * math.cos((ra2 - ra1) * rad))
    c = max(-1.0, min(1.0, c))
    return math.acos(c) * 180.0 / math.pi


def round2(value):
    return decimal.Decimal(value).quantize(decimal.Decimal("0.01"),
                                           rounding=decimal.ROUND_HALF_UP)


def main(argv):
    parser = argparse.ArgumentParser(description="expected moon distances")
    parser.add_argument("folder", nargs="?")
    parser.add_argument("--year", type=int, default=2026)
    parser.add_argument("--planets", default=",".join(DEFAULT_PLANETS))
    parser.add_argument("--dates", default=",".join(DEFAULT_DATES))
    args = parser.parse_args(argv)
    folder = args.folder or os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
        "examples", str(args.year))

    def path(code):
        return os.path.join(folder, "%s%d.TXT" % (code, args.year))

    moon = read_rows(path(export_codes.MOON))
    planets = args.planets.split(",")
    tables = {code: read_rows(path(code)) for code in planets}

    print("%-10s  %-7s  %-16s  %-18s  %9s  %11s  %s" % (
        "Datum", "Planet", "Rekt. Planet", "Dekl. Planet", "MondAbst", "unrounded",
        "note"))
    for date in args.dates.split(","):
        mcells = moon[date]
        ra_m, dec_cell_m = hours_to_degrees(mcells[4]), mcells[5]
        for code in planets:
            pcells = tables[code][date]
            ra_p, dec_cell_p = hours_to_degrees(pcells[7]), pcells[8]
            dist = separation(ra_p, dec_degrees(dec_cell_p), ra_m, dec_degrees(dec_cell_m))
            note = ""
            negative = [c for c in (dec_cell_p, dec_cell_m) if c.lstrip().startswith("-")]
            if negative:
                other = separation(ra_p, dec_degrees(dec_cell_p, True),
                                   ra_m, dec_degrees(dec_cell_m, True))
                note = "sign on degrees only: %s" % round2(other)
                minus_zero = [w for w, c in (("planet", dec_cell_p), ("moon", dec_cell_m))
                              if c.lstrip().startswith("-0°")]
                if minus_zero:
                    note += "  (-0° %s)" % "+".join(minus_zero)
            print("%-10s  %-7s  %-16s  %-18s  %9s  %11.6f  %s" % (
                date, PLANET_NAMES.get(code, code), pcells[7], dec_cell_p,
                round2(dist), dist, note))
        print("%-10s  %-7s  %-16s  %-18s" % (date, "(Mond)", mcells[4], dec_cell_m))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
