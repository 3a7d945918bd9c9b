#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets from the bundled year (examples/2026): the first
lines of each export for the whole run, and cells of the matching columns for the parsers.
Run it again after the bundled year changes; the files are committed."""
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "..", "examples", "2026")
CORPUS = os.path.join(HERE, "corpus")
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import export_codes  # noqa: E402  (the codes as vocabulary/exports.h has them)


def export(code):
    with open(os.path.join(SAMPLE, code + "2026.TXT"), "rb") as f:
        return f.read()


def first_lines(code, count):
    return b"".join(export(code).splitlines(keepends=True)[:count])


def cells(code, column, rows=(1, 2, 5)):
    lines = export(code).splitlines()
    return [lines[r].split(b"\t")[column - 1] for r in rows]


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    # The whole run: the export's code, a byte of options (1 old year file, 2 keep, 4 disk full
    # after 2000 * (options >> 3) bytes), the export.
    def run(code, options, data):
        return code.encode() + bytes([options]) + data

    for code in export_codes.ALL:
        lines = {export_codes.LOCATION: 1, export_codes.SPOT: 10,
                 export_codes.SATELLITES: 16}.get(code, 4)
        put("fuzz_conversion", code[1:].lower(), run(code, 0, first_lines(code, lines)))
    put("fuzz_conversion", "so_old_keep", run("_SO", 3, first_lines("_SO", 4)))
    put("fuzz_conversion", "jm_disk_full", run("_JM", 5, first_lines("_JM", 16)))
    put("fuzz_conversion", "mo_disk_full_later", run("_MO", 12, first_lines("_MO", 4)))
    # The same exports as other programs save them: UTF-8 and UTF-16, with and without a mark.
    saved = {"utf8_mark": lambda t: b"\xef\xbb\xbf" + t.encode("utf-8"),
             "utf8": lambda t: t.encode("utf-8"),
             "utf16le_mark": lambda t: b"\xff\xfe" + t.encode("utf-16-le"),
             "utf16be_mark": lambda t: b"\xfe\xff" + t.encode("utf-16-be"),
             "utf16le": lambda t: t.encode("utf-16-le"),
             "utf16be": lambda t: t.encode("utf-16-be")}
    for code, lines in (("_OR", 1), ("_SO", 4), ("_MO", 4), ("_JM", 16)):
        text = first_lines(code, lines).decode("cp1252")
        for form, encode in saved.items():
            put("fuzz_conversion", code[1:].lower() + "_" + form, run(code, 0, encode(text)))

    seeds = {
        "fuzz_marked_number": cells("_JU", 5) + cells("_JU", 16) + cells("_JU", 23) + cells("_MO", 15),
        "fuzz_hours": cells("_MO", 5) + cells("_SO", 22) + cells("_ME", 4),
        "fuzz_degrees": cells("_MO", 6) + cells("_ME", 9) + cells("_MO", 22),
        "fuzz_magnitude": cells("_JU", 19) + cells("_MO", 16),
        "fuzz_time_cell": cells("_SO", 9) + cells("_SO", 17) + [b"-", b"", b"12:5"],
        "fuzz_convert_real": cells("_JU", 3) + cells("_OR", 6, rows=(0,)) + [b" -1.5e-3 ", b".5"],
        "fuzz_convert_integer": [b"01", b"2026", b" -7", b"+12"],
    }
    for target, values in seeds.items():
        for k, value in enumerate(values):
            put(target, "%02d" % k, value)
    for k, (days, date) in enumerate([(1, b"31.12.2026"), (-1, b"01.03.2024"), (0, b"28.02.26"),
                                      (36525, b"15.06.1999")]):
        put("fuzz_shift_date", "%02d" % k, struct.pack("<i", days) + date)
    # The number form: the decimals (and 10 or more for a decimal), then a real's 10 bytes or a
    # decimal's digits, scale and sign.
    def real(value_bytes, decimals):
        return bytes([decimals]) + value_bytes
    one_and_a_half = struct.pack("<Q", 0xC000000000000000) + struct.pack("<H", 0x3FFF)  # 1.5
    minus_tenth = struct.pack("<Q", 0xCCCCCCCCCCCCCCCD) + struct.pack("<H", 0xBFFB)  # -0.1
    for k, seed in enumerate([real(one_and_a_half, 0), real(minus_tenth, 2),
                              bytes([13]) + struct.pack("<Q", 123456789) + bytes([4, 1]),
                              bytes([19]) + struct.pack("<Q", 999999999999999999) + bytes([18, 0])]):
        put("fuzz_number_form", "%02d" % k, seed)


if __name__ == "__main__":
    main()
