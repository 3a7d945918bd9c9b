#!/usr/bin/env python3
"""Turns a text kept in UTF-8 with LF line ends into one for Windows: Windows-1252 bytes with
CR LF line ends, which every Notepad shows right. A character that Windows-1252 lacks is an error.

  windows_text.py INPUT OUTPUT
"""

import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8", newline="") as f:
        text = f.read()
    if "\r" in text:
        print(f"{argv[1]}: has CR characters; keep it with LF line ends", file=sys.stderr)
        return 1
    try:
        data = text.replace("\n", "\r\n").encode("cp1252")
    except UnicodeEncodeError as error:
        line = text.count("\n", 0, error.start) + 1
        print(f"{argv[1]}:{line}: {text[error.start]!r} is not in Windows-1252", file=sys.stderr)
        return 1
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
