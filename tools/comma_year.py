#!/usr/bin/env python3
"""Writes a year of exports as a planetarium program set to a decimal comma writes it: in every
export but the location's every point in the cells after the date becomes a comma (their other
cells hold no points: the sun's azimuths and the Red Spot's longitude as well as the moon's and
the planets' numbers); the location export is copied as it is.

  comma_year.py SOURCE_FOLDER TARGET_FOLDER YEAR
"""

import os
import sys

import export_codes

COMMA_CODES = [code for code in export_codes.ALL if code != export_codes.LOCATION]


def with_commas(data):
    lines = data.split(b"\n")
    for index, line in enumerate(lines):
        if index == 0:
            continue  # the headings
        end = b"\r" if line.endswith(b"\r") else b""
        cells = line[: len(line) - len(end)].split(b"\t")
        cells[1:] = [cell.replace(b".", b",") for cell in cells[1:]]
        lines[index] = b"\t".join(cells) + end
    return b"\n".join(lines)


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    source, target, year = argv[1:]
    os.makedirs(target, exist_ok=True)
    for code in export_codes.ALL:
        name = f"{code}{year}.TXT"
        with open(os.path.join(source, name), "rb") as f:
            data = f.read()
        with open(os.path.join(target, name), "wb") as f:
            f.write(with_commas(data) if code in COMMA_CODES else data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
