#!/usr/bin/env python3
"""Writes the largest year the converter's tables hold, for the benchmark.

From the bundled example year (examples/2026) it makes, with the capacities of
vocabulary/year_tables.h (tools/capacities.py): MaxDays (368) data lines in each of the eleven day
exports (the 365 days of the year and the rest under the dates of the next year), MaxDays Red Spot
dates with kMaxTransitsPerDay (3) night transits each (plus a daytime transit, which the reader
drops), and MaxSatEvents (700) phenomena for each of Jupiter's moons (half of them begins, half
ends, of several kinds, some of them unpaired).

    python3 tools/make_largest_year.py OUTPUT_FOLDER [YEAR]
"""
import datetime
import os
import sys

import capacities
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
        # The days the tables hold beyond the year: its last rows again, under the dates of the
        # next year.
        more = capacities.MAX_DAYS - len(data)
        extra = []
        for k, line in enumerate(data[-more:]):
            extra.append(b"%02d.01.2027" % (k + 1) + line[10:])
        write(folder, code + year + ".TXT", [lines[0]] + data + extra)

    start = datetime.date(2026, 1, 1)
    spot = [b"Datum\tZeit\tGRF-L\xe4nge (II)"]
    # The night hours the reader keeps (0-5, 19-23), as many as a date holds, in time order.
    night_hours = sorted([1, 4, 20, 2, 21, 3, 22, 5, 23, 0, 19][:capacities.MAX_TRANSITS])
    for d in range(capacities.MAX_DAYS):
        date = (start + datetime.timedelta(days=d)).strftime("%d.%m.%Y").encode()
        times = [b"%02d:%02d" % (h, d % 60) for h in night_hours]
        times.insert(1, b"12:00")  # a daytime transit, dropped by the reader
        for hhmm in times:
            spot.append(date + b"\t" + hhmm + b"\t71.5\xb0")
    write(folder, "_JG%s.TXT" % year, spot)

    # MaxSatEvents instants per moon: pairs of begin and end 2 h apart, some ends of the other kind,
    # and every tenth begin without its end, in time order across the moons.
    events = []
    numerals = ["I", "II", "III", "IV"][:capacities.SATELLITES]
    kinds = [b"B", b"V", b"S", b"D"]
    for m, numeral in enumerate(numerals):
        t = datetime.datetime(2026, 1, 1, 0, 7 * m)
        for k in range(capacities.MAX_SAT_EVENTS // 2):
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
