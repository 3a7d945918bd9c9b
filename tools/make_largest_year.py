#!/usr/bin/env python3
"""Writes the largest year the converter's tables hold, for the benchmark.

From the bundled example year (examples/2026) it makes: 368 data lines in each of the eleven day
exports (the 365 days of the year and three more), 368 Red Spot dates with three night transits
each (plus the daytime transits between them, which the reader drops), and 700 phenomena for each
of Jupiter's four moons (350 begins and 350 ends of several kinds, some of them unpaired).

    python3 tools/make_largest_year.py OUTPUT_FOLDER [YEAR]
"""
import datetime
import os
import sys

import export_codes

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "examples", "2026")
DAY_CODES = [export_codes.SUN, export_codes.MOON] + export_codes.PLANETS


def read_lines(name):
    with open(os.path.join(SOURCE, name), "rb") as f:
        data = f.read().split(b"\x1a")[0]
    return [line for line in data.replace(b"\r\n", b"\n").split(b"\n")]


def write(folder, name, lines):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in lines))


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):  # no folder named "--help" made
        print(__doc__.strip())
        return 0 if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help") else 2
    folder = sys.argv[1]
    year = sys.argv[2] if len(sys.argv) > 2 else "2026"
    os.makedirs(folder, exist_ok=True)
    write(folder, "_OR%s.TXT" % year, read_lines("_OR2026.TXT")[:1])
    for code in DAY_CODES:
        lines = read_lines(code + "2026.TXT")
        data = [l for l in lines[1:] if l.strip()]
        # Three more days: the last rows again, under the dates of the next year.
        extra = []
        for k, line in enumerate(data[-3:]):
            extra.append(b"%02d.01.2027" % (k + 1) + line[10:])
        write(folder, code + year + ".TXT", [lines[0]] + data + extra)

    start = datetime.date(2026, 1, 1)
    spot = [b"Datum\tZeit\tGRF-L\xe4nge (II)"]
    for d in range(368):
        date = (start + datetime.timedelta(days=d)).strftime("%d.%m.%Y").encode()
        for hhmm in (b"01:%02d" % (d % 60), b"12:00", b"04:%02d" % (d % 60), b"20:%02d" % (d % 60)):
            spot.append(date + b"\t" + hhmm + b"\t71.5\xb0")
    write(folder, "_JG%s.TXT" % year, spot)

    # 700 instants per moon: pairs of begin and end 2 h apart, some ends of the other kind, and
    # every tenth begin without its end, in time order across the four moons.
    events = []
    numerals = ["I", "II", "III", "IV"]
    kinds = [b"B", b"V", b"S", b"D"]
    for m, numeral in enumerate(numerals):
        t = datetime.datetime(2026, 1, 1, 0, 7 * m)
        for k in range(350):
            kind = kinds[k % 4]
            end_kind = b"V" if kind == b"B" and k % 8 == 0 else kind
            events.append((t, numeral, kind + b"A"))
            end = t + datetime.timedelta(hours=2, minutes=k % 50)
            if k % 10 == 9:
                end += datetime.timedelta(hours=9)  # outside the window: completed alone
            events.append((end, numeral, end_kind + b"E"))
            t += datetime.timedelta(hours=25, minutes=3 * m)
    events.sort()
    sat = [b"Datum\tZeit\tMond, Ereignis\tJup.-H\xf6he\tSonnenh\xf6he"]
    for t, numeral, code in events:
        sat.append(t.strftime("%d.%m.%Y\t%H:%M").encode() + b"\t" + numeral.encode() + b", " +
                   code + b"\t40\xb0\t-30\xb0")
    write(folder, "_JM%s.TXT" % year, sat)

    # Any other export: the lines of the bundled year's.
    made = {export_codes.LOCATION, export_codes.SPOT, export_codes.SATELLITES} | set(DAY_CODES)
    for code in export_codes.ALL:
        if code not in made:
            write(folder, code + year + ".TXT", read_lines(code + "2026.TXT"))


if __name__ == "__main__":
    sys.exit(main())
