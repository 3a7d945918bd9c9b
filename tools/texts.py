#!/usr/bin/env python3
"""The program's messages for the scripts, read from vocabulary/texts.h, where each is written
once: the guides are checked against them, so that a new message cannot be left unexplained.

    import texts
    texts.MESSAGES                   [Message(name, text, system)] in the order of texts.h
    texts.unexplained(guide, system) the messages of `system` ("windows" or "linux") that the
                                     text `guide` does not show

    python3 tools/texts.py --check README.md docs/LIESMICH.TXT.in:windows
        every message of both programs in README.md, the Windows program's in LIESMICH.TXT.in;
        exit code 1 and the messages missing when one is not there

The messages are the texts of texts.h above the line "// Not shown in any box", Windows-1252
bytes as the program shows them. A text of an "#ifdef _WIN32" branch belongs to the Windows
program, one of its "#else" branch to the Linux program, any other to both. In a guide a
message may be wrapped across lines and indented (blanks count as one), and each "%s" of it may
stand for any text ("Hinweis: _MA2026.TXT hat 300 Tage, das Jahr 365."); of the help text the
first line must be there.
"""

import argparse
import collections
import os
import re
import sys

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vocabulary", "texts.h")
END_OF_MESSAGES = "// Not shown in any box"

Message = collections.namedtuple("Message", "name text system")

_CONSTANT = re.compile(r'inline constexpr char (k\w+)\[\] =\s*((?:"(?:[^"\\]|\\.)*"\s*)+);')
_LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
_ESCAPE = re.compile(r'\\(x[0-9A-Fa-f]+|.)')


def _unescape(literal):
    """The bytes of a C string literal's body, as a Windows-1252 text."""
    def byte(match):
        escape = match.group(1)
        if escape[0] == "x":
            return chr(int(escape[1:], 16))
        return {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(escape, escape)
    return _ESCAPE.sub(byte, literal).encode("latin-1").decode("cp1252")


def _system_at(text, offset):
    """Which program the code at `offset` of texts.h is compiled for (None: both)."""
    system = None
    for line in text[:offset].splitlines():
        stripped = line.strip()
        if stripped.startswith("#ifdef _WIN32"):
            system = "windows"
        elif stripped.startswith("#else") and system == "windows":
            system = "linux"
        elif stripped.startswith("#endif"):
            system = None
    return system


def _read():
    with open(HEADER, encoding="utf-8") as f:
        text = f.read()
    end = text.find(END_OF_MESSAGES)
    if end < 0:
        raise RuntimeError(f"{HEADER}: no line {END_OF_MESSAGES!r}")
    messages = []
    for match in _CONSTANT.finditer(text[:end]):
        body = "".join(_unescape(m.group(1)) for m in _LITERAL.finditer(match.group(2)))
        messages.append(Message(match.group(1), body, _system_at(text, match.start())))
    if len(messages) < 20:
        raise RuntimeError(f"{HEADER}: expected the messages, found {messages}")
    return messages


MESSAGES = _read()


def _pattern(message):
    """What a guide must hold of a message: blanks as one, "%s" as any text."""
    text = message.text.split("\n")[0] if message.name == "kHelp" else message.text
    words = " ".join(text.split())
    pieces = [re.escape(piece) for piece in words.split("%s")]
    return re.compile(r".+?".join(pieces).replace(r"\ ", r"\s+"))


def unexplained(guide, system):
    """The messages of the program for `system` that `guide` does not show."""
    flat = " ".join(guide.split())
    return [m for m in MESSAGES if m.system in (None, system) and not _pattern(m).search(flat)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", nargs="+", metavar="FILE[:windows|linux]", required=True,
                        help="guides that must show every message (both programs' without a "
                        "suffix)")
    options = parser.parse_args()
    missing = 0
    for given in options.check:
        path, _, system = given.partition(":")
        with open(path, encoding="utf-8") as f:
            guide = f.read()
        systems = [system] if system else ["windows", "linux"]
        lacking = {m for s in systems for m in unexplained(guide, s)}
        for message in sorted(lacking, key=MESSAGES.index):
            print(f"{path}: {message.name} is not explained: {message.text!r}")
        missing += len(lacking)
        if not lacking:
            print(f"{path}: every message of {' and '.join(systems)} explained "
                  f"({sum(m.system in (None, *systems) for m in MESSAGES)} messages)")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
