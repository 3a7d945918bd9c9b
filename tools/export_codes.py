"""The converter's export codes for the scripts, read from vocabulary/exports.h, where each code
is written once, in the order in which the program checks and deletes the exports.

    import export_codes
    export_codes.ALL       ["_OR", "_SO", "_ME", ..., "_JM"] (check and delete order)
    export_codes.PLANETS   ["_ME", ..., "_PL"] (Mercury to Pluto)
    export_codes.LOCATION, SUN, MOON, SPOT, SATELLITES   one code each
    export_codes.MARKERS   {"_OR": "-ORT-", ...} the marker of each export's section

    python3 tools/export_codes.py   prints ALL, the codes apart by blanks (for the build)
"""

import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vocabulary", "exports.h")

# An export of the header: {"_SO", "-SONNE-"} after "kSunExport = ", or a planet's
# {"_ME", "-MERKUR-", 23, "Mercury"} in the table of the planet exports.
_ENTRY = re.compile(r'\{"(_[A-Z]{2})", "(-[A-Z]+-)"(, \d+, "[A-Za-z]+")?\}')
_NAMED = re.compile(r'k(\w+)Export = \{"(_[A-Z]{2})"')
_COUNT = re.compile(r'kExportCount = (\d+);')


def _read():
    with open(HEADER, encoding="utf-8") as f:
        text = f.read()
    entries = [(m.group(1), m.group(3) is not None) for m in _ENTRY.finditer(text)]
    markers = {m.group(1): m.group(2) for m in _ENTRY.finditer(text)}
    named = {m.group(1): m.group(2) for m in _NAMED.finditer(text)}
    codes = [code for code, _ in entries]
    count = _COUNT.search(text)
    if (count is None or len(codes) != int(count.group(1)) or len(set(codes)) != len(codes)
            or not set(named.values()) <= set(codes)):
        raise RuntimeError(f"{HEADER}: expected kExportCount exports of distinct codes, "
                           f"found {codes} and {named}")
    return codes, [code for code, planet in entries if planet], named, markers


ALL, PLANETS, _NAMES, MARKERS = _read()
LOCATION = _NAMES["Location"]
SUN = _NAMES["Sun"]
MOON = _NAMES["Moon"]
SPOT = _NAMES["Spot"]
SATELLITES = _NAMES["Sat"]


if __name__ == "__main__":
    print(" ".join(ALL))
