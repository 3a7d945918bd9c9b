#!/usr/bin/env python3
"""End-to-end runs of the Windows program under Wine, each against the Linux program.

Every case prepares two twin folders with the same exports, runs the Linux program in one and
the Windows program (wine, under an X server such as xvfb-run gives) in the other with the same
arguments, closes each message box the Windows program opens with the Return key, and then
demands of the Windows run:
  - the message boxes the case expects (title and text, read from Wine's message box trace),
  - the boxes the Linux program printed (the same titles and texts, in the same order),
  - the exit code of the case and of the Linux run,
  - the same files left in the folder, with the same bytes (the year file above all).

  wine_e2e.py --linux-program build/jahrtab --windows-program build-win/jahrtab.exe \
      --hold-program build-win/tests/hold_open.exe \
      --append-program build-win/tests/append_after.exe \
      --rewrite-program build-win/tests/rewrite_after.exe \
      --sample-dir examples/2026 --work-dir build/wine-e2e --wineprefix build/wineprefix [CASE...]

The cases of the starter .bat put it beside JAHRTAB.EXE and start it as Explorer starts a .bat
that files are dropped onto (cmd /c), typing the user's answers once its prompts show. A path in
a box is compared as the Linux program shows its twin's path. A case that this machine cannot run
(a tmpfs needs root) is reported as skipped.

Some cases check more than the comparison: "export_held_open" holds an export open from another
Windows program (hold_open.exe) during the run, "flush_before_rename" runs the Windows program
under strace, where Wine turns FlushFileBuffers into fsync, and reads the order of the sync, the
rename and the deletions from the trace, "export_appended_after_read" has another Windows
program (append_after.exe) append to an export after the run read it, "export_rewritten_in_place"
and "export_recreated" have one (rewrite_after.exe) rewrite an export at the same size with its
times put back, and "second_run_refused" starts a second run in the folder meanwhile.

Without CASE every case runs. --list prints the case names. Exit code 0 when all cases pass.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import export_codes  # noqa: E402  (the export codes as the program has them)

YEAR = "2026"
CODES = export_codes.ALL
PLANETS = export_codes.PLANETS
TITLES = ["FEHLER", "Info", "Anwendungsfehler"]
BOX_TIMEOUT = 60.0  # seconds for one run of the Windows program

DROP_ADVICE = "Ziehen Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner auf JAHRTAB.EXE."
USAGE_MORE = (DROP_ADVICE + "\nOder doppelklicken Sie „Jahrbuch umwandeln.bat“: Sie fragt nach dem "
              "Ordner.\nIn der Eingabeaufforderung: JAHRTAB Jahr [keep] im Ordner der Exporte; "
              "mehr mit JAHRTAB --help.")
USAGE = "Aufruf: JAHRTAB {Jahr}\n" + USAGE_MORE
LINUX_DROP_ADVICE = ("Geben Sie einen der 13 Exporte (etwa _SO2026.TXT) oder ihren Ordner als "
                     "Argument an.")
DROP_ONE = "Hinweis: Ziehen Sie einen Export des gewünschten Jahres auf JAHRTAB.EXE."
SEVERAL_DROPPED = "Bitte nur Exporte eines Jahres aus einem Ordner ziehen."
WRITTEN_KEPT = f"_{YEAR}.TXT ist geschrieben; die 13 Exporte sind behalten."
HINT_HELD = ("Hinweis: Die Datei ist in einem anderen Programm geöffnet (etwa einer "
             "Tabellenkalkulation); bitte dort schließen und erneut starten.")
HINT_ARCHIVE = "Hinweis: Die Exporte liegen noch im ZIP-Archiv; bitte erst entpacken."
MISSING = "Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt"
CHANGED = "Export {} hat sich beim Umwandeln geändert. Evtl. Warteschleife verlängern, siehe abruf.txt"
NO_TWILIGHT = "Sonnenephemeriden ohne Dämmerung. Einschalten und nochmal von vorn!"
BAD_SATELLITE = "Ungültige Jupiter-Mond-Nummer!"
DONE = "Konvertierung abgeschlossen"
DONE_DELETED = DONE + f"\n_{YEAR}.TXT geschrieben, die 13 Exporte gelöscht."
DONE_KEPT = DONE + f"\n_{YEAR}.TXT geschrieben, die 13 Exporte behalten."
BAD_YEAR = "Ungültige Jahresangabe: "
FOLDER = "Ordner: "
FOLDER_BUSY = "JAHRTAB wandelt in diesem Ordner schon um."
HELP = r"JAHRTAB wandelt die Ephemeriden-Exporte eines Jahres in eine Jahresdatei um\.\n\nAufruf: JAHRTAB Jahr \[keep\]\n"
HINT_POINT = "Hinweis: Die Zahl hat einen Punkt, die Windows-Einstellung „Region“ verlangt ein Komma."
HINT_COMMA = "Hinweis: Die Zahl hat ein Komma, die Windows-Einstellung „Region“ verlangt einen Punkt."
# The lines the Linux program has in place of the Windows program's (its twins run with LANG
# de_DE.UTF-8 where the Windows program has a comma, else LANG=C).
LINUX_LINES = {
    USAGE_MORE: LINUX_DROP_ADVICE + "\nIm Ordner der Exporte: jahrtab Jahr [keep]; mehr mit "
                                    "jahrtab --help.",
    DROP_ADVICE: LINUX_DROP_ADVICE,
    DROP_ONE: "Hinweis: Geben Sie den Pfad eines Exports des gewünschten Jahres an.",
    HINT_POINT: "Hinweis: Die Zahl hat einen Punkt, LC_NUMERIC (de_DE.UTF-8) verlangt ein Komma; "
                "mit LC_NUMERIC=C.UTF-8 gilt der Punkt.",
    HINT_COMMA: "Hinweis: Die Zahl hat ein Komma, LC_NUMERIC (C) verlangt einen Punkt; mit "
                "LC_NUMERIC=de_DE.UTF-8 gilt das Komma.",
}
BAT = "Jahrbuch umwandeln.bat"
PROGRAM_FOLDER = "Programme JAHRTAB"  # where the .bat stays beside JAHRTAB.EXE
RUNTIME_FIRST_LINE = re.compile(
    r"^Exception (DateiFehler|KonvertierungsFehler) im Modul (\S+) bei ([0-9A-F]{16})\.$")


def name(code):
    return f"{code}{YEAR}.TXT"


# ---------------------------------------------------------------------------------------------
# Changes made to a folder of exports before a run.

def edit_lines(folder, code, change):
    """Rewrites the export line by line; change(index, fields) edits the tab-separated cells of
    line `index` (0 = the headings) in place. Line ends and the bytes after them stay."""
    path = os.path.join(folder, name(code))
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    for index, line in enumerate(lines):
        end = b"\r" if line.endswith(b"\r") else b""
        fields = line[: len(line) - len(end)].split(b"\t")
        change(index, fields)
        lines[index] = b"\t".join(fields) + end
    with open(path, "wb") as f:
        f.write(b"\n".join(lines))


def decimal_commas(folder):
    """The moon and planet exports as a program set to a decimal comma writes them: every point
    in the cells after the date becomes a comma (these exports' other cells hold no points)."""
    def change(index, fields):
        if index > 0:
            fields[1:] = [cell.replace(b".", b",") for cell in fields[1:]]
    for code in [export_codes.MOON] + PLANETS:
        edit_lines(folder, code, change)


def largest_year(folder):
    """The largest year the converter's tables hold (tools/make_largest_year.py) in place of the
    bundled one."""
    maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                         "make_largest_year.py")
    subprocess.run([sys.executable, maker, folder, YEAR], check=True, stdout=subprocess.DEVNULL)


def shuffled_satellites(folder):
    """The satellite export's data lines in another order (always the same one); the headings
    stay first."""
    path = os.path.join(folder, name("_JM"))
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    end = [lines.pop()] if lines[-1].strip(b"\r\x1a") == b"" else []
    head, data = lines[:1], lines[1:]
    random.Random(2026).shuffle(data)
    with open(path, "wb") as f:
        f.write(b"\n".join(head + data + end))


def set_cell(code, line, column, text):
    def change(index, fields):
        if index == line - 1:
            fields[column - 1] = text
    return lambda folder: edit_lines(folder, code, change)


def saved_as(encode, codes=None):
    """Saves the exports (all, or those of `codes`) as another program would: the Windows-1252
    text encoded with encode(text) -> bytes."""
    def prepare(folder):
        for code in codes or CODES:
            path = os.path.join(folder, name(code))
            with open(path, "rb") as f:
                text = f.read().decode("cp1252")
            with open(path, "wb") as f:
                f.write(encode(text))
    return prepare


def utf8_marked(text):
    return b"\xef\xbb\xbf" + text.encode("utf-8")


def utf16le_marked(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def remove_export(*codes):
    def prepare(folder):
        for code in codes:
            os.remove(os.path.join(folder, name(code)))
    return prepare


def renamed_to_year(year):
    """The exports under the names of another year."""
    def prepare(folder):
        for code in CODES:
            os.rename(os.path.join(folder, name(code)), os.path.join(folder, f"{code}{year}.TXT"))
    return prepare


def is_data_line(index, fields):
    return index > 0 and any(cell.strip() for cell in fields)


def cut_to_rows(code, rows):
    """The export with its first `rows` data lines and nothing after them."""
    def prepare(folder):
        taken = [0]
        def change(index, fields):
            if is_data_line(index, fields):
                taken[0] += 1
                if taken[0] > rows:
                    fields[:] = [b""]
        edit_lines(folder, code, change)
    return prepare


ARABIC = {b"I": b"1", b"II": b"2", b"III": b"3", b"IV": b"4"}


def arabic_numerals(every=1, most=None):
    """Every `every`-th data line of the satellite export (at most `most` of them) with its moon
    as an Arabic numeral, as an export made with other settings has it ("2, BA")."""
    def prepare(folder):
        seen = [0, 0]
        def change(index, fields):
            if not is_data_line(index, fields) or len(fields) < 3:
                return
            seen[0] += 1
            if seen[0] % every or (most is not None and seen[1] >= most):
                return
            numeral, comma, rest = fields[2].partition(b",")
            fields[2] = ARABIC.get(numeral, numeral) + comma + rest
            seen[1] += 1
        edit_lines(folder, "_JM", change)
    return prepare


def small_disk(folder):
    """The folder on a tmpfs of its own that holds the exports but not the year file beside them
    (filled up to 64 KiB), as a full disk; needs root."""
    kept = {}
    for entry in os.listdir(folder):
        with open(os.path.join(folder, entry), "rb") as f:
            kept[entry] = f.read()
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", folder], check=True,
                   capture_output=True)
    for entry, data in kept.items():
        with open(os.path.join(folder, entry), "wb") as f:
            f.write(data)
    filler = os.path.join(folder, "filler")
    subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=64k"], capture_output=True,
                   check=False)
    subprocess.run(["truncate", "-s", "-64K", filler], check=True)


def remove_filler(folder):
    if os.path.exists(os.path.join(folder, "filler")):
        os.remove(os.path.join(folder, "filler"))


def can_mount():
    """Why a tmpfs cannot be mounted here, or None."""
    if os.geteuid() != 0:
        return "mounting a tmpfs needs root"
    return None


def undeletable(code):
    """Makes the export undeletable for both programs: read-only (Wine refuses to delete a file
    without write permission, as Windows refuses a read-only file) and, for the Linux program,
    immutable where the file system and our rights allow it (chattr +i)."""
    def prepare(folder):
        path = os.path.join(folder, name(code))
        os.chmod(path, 0o444)
        subprocess.run(["chattr", "+i", path], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
    return prepare


def is_immutable(path):
    result = subprocess.run(["lsattr", "-d", path], capture_output=True, text=True, check=False)
    return result.returncode == 0 and "i" in result.stdout.split()[0]


def release(folder):
    """Undoes undeletable() and small_disk() so that a scratch folder can be removed."""
    if not os.path.isdir(folder):
        return
    if os.path.ismount(folder):
        subprocess.run(["umount", folder], check=False)
    for entry in os.listdir(folder):
        path = os.path.join(folder, entry)
        if os.path.isfile(path):
            if is_immutable(path):
                subprocess.run(["chattr", "-i", path], check=False)
            os.chmod(path, 0o644)


# ---------------------------------------------------------------------------------------------
# The cases.

DROP_FOLDER = "Jahr ö"  # a folder name with a blank and an umlaut
LODZ = "Łódź 2026"  # letters outside Windows-1252
# A path of more than 260 characters.
DEEP = "/".join(f"Ordner mit einem langen Namen {k}" for k in range(10))
AMPERSAND = "Astro & Co (1)"  # what a command line must quote
SUBFOLDERS = [DROP_FOLDER, LODZ, DEEP, "Astro Jahr", AMPERSAND]
# The prompts of the starter .bat.
FOLDER_PROMPT = "Ordner: "
YEAR_PROMPT = "Welches Jahr? "
KEEP_PROMPT = "Exporte behalten (j/n)? [j] "


def into_folder(subfolder):
    """Moves the exports into `subfolder`; the program starts in the twin folder."""
    def prepare(folder):
        os.makedirs(os.path.join(folder, subfolder))
        for code in CODES:
            os.rename(os.path.join(folder, name(code)), os.path.join(folder, subfolder, name(code)))
    return prepare


into_drop_folder = into_folder(DROP_FOLDER)


def year_copy(year, subfolder):
    """Copies of the exports in `subfolder` under the names of `year`."""
    def prepare(folder):
        for code in CODES:
            shutil.copyfile(os.path.join(folder, subfolder, name(code)),
                            os.path.join(folder, subfolder, f"{code}{year}.TXT"))
    return prepare


def modified_at(relative, when):
    """Gives the file the local modification time `when` (year, month, day, hour, minute)."""
    def prepare(folder):
        stamp = time.mktime(tuple(when) + (0, 0, 0, -1))
        os.utime(os.path.join(folder, relative), (stamp, stamp))
    return prepare


def opened_zip_export(folder):
    """The exports where Explorer puts them when they are dragged out of an opened zip: in a
    folder "Temp1_<zip>" of the user's temporary folder in the Wine prefix; the Windows path of
    the sun export."""
    prefix = os.environ.get("JAHRTAB_WINEPREFIX", "")
    users = os.path.join(prefix, "drive_c", "users")
    user = next(u for u in sorted(os.listdir(users)) if u != "Public")
    # Wine's temporary folder (%TEMP%; on Windows it lies in AppData\Local).
    inside = os.path.join(users, user, "Temp", "Temp1_jahrtab-win64.zip", "Beispiel", YEAR)
    shutil.rmtree(inside, ignore_errors=True)
    os.makedirs(inside)
    for code in CODES:
        shutil.copyfile(os.path.join(folder, name(code)), os.path.join(inside, name(code)))
    return f"C:\\users\\{user}\\Temp\\Temp1_jahrtab-win64.zip\\Beispiel\\{YEAR}\\{name('_SO')}"


def put_file(relative, data):
    def prepare(folder):
        with open(os.path.join(folder, relative), "wb") as f:
            f.write(data)
    return prepare


def windows_path(path):
    """A Linux path as a Windows program under Wine sees it (drive Z: is the root)."""
    return "Z:" + path.replace("/", "\\")


def in_drop_folder(file_name, *rest, subfolder=DROP_FOLDER, before=()):
    """Arguments: `before`, the full path of `file_name` in the drop folder (as Explorer passes a
    dropped file), then `rest`."""
    return lambda folder: list(before) + [os.path.join(folder, subfolder, file_name)] + list(rest)


def hold_open(code, exclusive=False):
    """While the Windows program runs, another Windows program holds the export open for reading
    without delete sharing, as a viewer or an editor may; `exclusive`: sharing nothing, so that
    the export cannot be opened at all."""
    def start(folder, options, log):
        root = os.path.dirname(folder)
        ready, release = os.path.join(root, "held.ready"), os.path.join(root, "held.release")
        for marker in (ready, release):
            if os.path.exists(marker):
                os.remove(marker)
        holder = subprocess.Popen(
            ["wine", options.hold_program, windows_path(os.path.join(folder, name(code))),
             windows_path(ready), windows_path(release)] + (["exclusive"] if exclusive else []),
            env=wine_environment(options.wineprefix, "en_US.UTF-8"), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not os.path.exists(ready):
            if holder.poll() is not None or time.monotonic() > deadline:
                holder.kill()
                raise RuntimeError(f"hold_open.exe did not open {name(code)} "
                                   f"(exit code {holder.poll()})")
            time.sleep(0.05)
        log(f"    {name(code)} held open by another Windows program")

        def stop():
            open(release, "w").close()
            try:
                holder.wait(timeout=30)
            except subprocess.TimeoutExpired:
                holder.kill()
                holder.wait()
        return stop
    return start


class Case:
    def __init__(self, name, arguments, exit_code, boxes, prepare=(), windows_lang="en_US.UTF-8",
                 linux_prepare=None, linux_lang="C", needs=None, year_file=f"_{YEAR}.TXT",
                 during=None, compare_messages=True, compare_exports=None, linux_arguments=None,
                 linux=True, bat=False, answers=(), after=(), unless=None):
        # linux_prepare: when given, the Linux twin gets other exports than the Windows run,
        # and only the files other than the exports are compared (unless compare_exports).
        # arguments: a list, or a function of the twin folder giving the arguments with Linux
        # paths; the Windows run gets every absolute path among them as Wine shows it.
        # linux_arguments: the same for the Linux twin where it is started otherwise.
        # boxes: a list, or a function of the Windows run's arguments and its twin folder.
        # during(folder, options, log): starts something beside the Windows run and returns the
        # function that stops it. compare_messages: whether the Linux program must print the
        # boxes of the Windows run (not where the two systems fail with different codes).
        # linux: whether there is a Linux twin at all (not for what only Windows refuses).
        # bat: the arguments go to the .bat, which stays beside JAHRTAB.EXE in the subfolder
        # PROGRAM_FOLDER, started as Explorer starts a .bat that files are dropped onto
        # (cmd /c); answers: what the user types at its prompts. after(folder): run on both
        # twins before they are compared. unless(): why the case cannot run here, or None.
        self.name = name
        self.arguments = arguments
        self.linux_arguments = linux_arguments or arguments
        self.linux = linux
        self.bat = bat
        self.answers = answers
        self.after = list(after)
        self.unless = unless
        self.year_file = year_file
        self.exit_code = exit_code
        self.boxes = boxes  # [(title, text)]; text None: checked by `needs` instead
        self.prepare = list(prepare)
        self.linux_prepare = self.prepare if linux_prepare is None else list(linux_prepare)
        self.exports_differ = linux_prepare is not None and not compare_exports
        self.during = during
        self.compare_messages = compare_messages
        self.windows_lang = windows_lang
        self.linux_lang = linux_lang
        # needs(boxes, module file name): a further check of the Windows boxes; returns what is
        # wrong, or None.
        self.needs = needs


def notice_matching(pattern):
    def check(boxes, module):
        text = boxes[0][1].replace(CUT, "") if len(boxes) == 1 else ""
        if len(boxes) != 1 or not re.match(pattern, text):
            return f"the box does not match {pattern!r}: {boxes}"
        return None
    return check


def runtime_box_with(message, place, hint=None, more=()):
    """The runtime error box: 'Exception ... im Modul ... bei ...', the message and the place
    line (both patterns), then the lines of `more` (patterns) and the line `hint` where given."""
    def check(boxes, module):
        if not boxes or boxes[0][0] != "Anwendungsfehler":
            return "no runtime error box"
        lines = boxes[0][1].split("\n")
        first = RUNTIME_FIRST_LINE.match(lines[0])
        if len(lines) != 3 + len(more) + (hint is not None) or not first:
            return ("runtime box not of the form 'Exception ... im Modul ... bei ...', message, "
                    f"place, {len(more)} more{', hint' if hint else ''}: {boxes[0][1]!r}")
        for line, pattern in zip(lines[3:], more):
            if not re.fullmatch(pattern, line):
                return f"line {line!r} does not match {pattern!r}"
        if hint is not None and not same_text(lines[-1], hint):
            return f"hint {lines[-1]!r}, not {hint!r}"
        if first.group(2) != module:
            return f"module name {first.group(2)!r}, not the program's file name {module}"
        if not re.fullmatch(message, lines[1]):
            return f"runtime message {lines[1]!r} does not match {message!r}"
        if not re.fullmatch(place, lines[2]):
            return f"place line {lines[2]!r} does not match {place!r}"
        return None
    return check


def help_in_paragraphs(boxes, module):
    """The help box: each paragraph one line, which the box wraps itself. (The trace cuts the
    text in its third paragraph: what it shows of that one is longer than any line broken by
    hand would be.)"""
    text = boxes[0][1].replace(CUT, "") if len(boxes) == 1 else ""
    if not re.match(HELP, text):
        return f"the box does not match {HELP!r}: {boxes}"
    paragraphs = text.split("\n\n")
    broken = [p for p in paragraphs if "\n" in p]
    if broken or len(paragraphs) < 3 or len(paragraphs[2]) < 100:
        return f"paragraphs broken by hand: {broken or paragraphs}"
    return None


def missing_box(lines, subfolder=None, more=""):
    """The missing-exports box of a run in the twin folder (or its `subfolder`): the first line,
    `lines`, the folder as Windows shows it, `more`."""
    def boxes(arguments, folder):
        where = os.path.join(folder, subfolder) if subfolder else folder
        return [("FEHLER", f"{MISSING}\n{lines}\n{FOLDER}{windows_path(where)}{more}")]
    return boxes


HINT_DISK_FULL = "Hinweis: Kein Platz (Datenträger voll, Kontingent oder Dateigröße erreicht)."


def satellite_boxes(lines, last):
    return [("FEHLER", f"{BAD_SATELLITE}\nDatei _JM{YEAR}.TXT, Zeile {n}") for n in lines] + [last]


CASES = [
    # (The trace cuts the usage box: the Linux program's, which ends otherwise, is tested with
    # it.)
    Case("usage", [], 2, [("FEHLER", USAGE)], compare_messages=False),
    Case("missing_export", [YEAR], 2, missing_box(f"Es fehlt: _JM{YEAR}.TXT"),
         [remove_export("_JM")]),
    Case("two_missing", [YEAR], 2, missing_box(f"Es fehlen: _JU{YEAR}.TXT, _NE{YEAR}.TXT"),
         [remove_export("_NE", "_JU")]),
    Case("all_missing_other_year", [YEAR], 2,
         missing_box(f"Keiner der 13 Exporte für {YEAR} ist da.",
                     more="\nIm Ordner liegen Exporte für: 2025"),
         [renamed_to_year("2025")]),
    Case("no_twilight", [YEAR], 2, [("FEHLER", NO_TWILIGHT)],
         [set_cell("_SO", 1, 15, b"Nautisch Anf.")]),
    Case("conversion_failure", [YEAR], 1, [("Anwendungsfehler", None)],
         [set_cell("_MO", 2, 16, b"abc")],
         needs=runtime_box_with(r"'abc' ist kein gültiger Fließkommawert\.",
                                r"Datei _MO2026\.TXT, Zeile 2, Spalte 16 \(Helligkeit\)")),
    # Exports with points under German regional settings: the box says that the separator is
    # the cause.
    Case("points_under_comma_settings", [YEAR], 1, [("Anwendungsfehler", None)],
         windows_lang="de_DE.UTF-8", linux_lang="de_DE.UTF-8",
         needs=runtime_box_with(r"' 24\.7' ist kein gültiger Fließkommawert\.",
                                r"Datei _MO2026\.TXT, Zeile 2, Spalte 5 \(Rekt\.\)", HINT_POINT)),
    # The year file does not fit on the disk: its name (not the temporary file's, which is gone)
    # and what code 112 means.
    Case("full_disk", [YEAR], 1, [("Anwendungsfehler", None)], [small_disk],
         after=[remove_filler], unless=can_mount,
         needs=runtime_box_with(r"I/O-Fehler 112\.", r"Datei _2026\.TXT", HINT_DISK_FULL)),
    Case("line_too_long", [YEAR], 2,
         [("FEHLER", f"Zeile zu lang in _VE{YEAR}.TXT\nDatei _VE{YEAR}.TXT, Zeile 12")],
         [set_cell("_VE", 12, 3, b"7" * 70000)]),
    # Read-only on Windows: the deletion check fails only when the disposition is set, after
    # _OR and _SO were set already; those are cleared again and all thirteen stay.
    Case("failed_deletion", [YEAR], 1, [("Anwendungsfehler", None)], [undeletable("_ME")],
         needs=runtime_box_with(r"Dateizugriff verweigert\.", r"Datei _ME2026\.TXT",
                                more=[r"Ordner: Z:\\.*\\windows", re.escape(WRITTEN_KEPT)])),
    # Held open without delete sharing: the sharing violation (code 32) when the exports are
    # opened for deletion; nothing is deleted. The Linux twin's export is immutable instead.
    Case("export_held_open", [YEAR], 1, [("Anwendungsfehler", None)], [],
         linux_prepare=[undeletable("_SA")], during=hold_open("_SA"), compare_messages=False,
         compare_exports=True,
         needs=runtime_box_with(r"I/O-Fehler 32\.", r"Datei _SA2026\.TXT", HINT_HELD,
                                more=[re.escape(WRITTEN_KEPT)])),
    # Held open sharing nothing: the export cannot be opened for reading (the sharing violation);
    # nothing is written. The Linux twin stops at a cell of that export instead.
    Case("export_locked", [YEAR], 1, [("Anwendungsfehler", None)], [],
         linux_prepare=[set_cell("_VE", 2, 7, b"abc")], during=hold_open("_VE", exclusive=True),
         compare_messages=False,
         needs=runtime_box_with(r"I/O-Fehler 32\.", r"Datei _VE2026\.TXT", HINT_HELD)),
    Case("invalid_satellite", [YEAR], 0,
         [("FEHLER", BAD_SATELLITE + "\nDatei _JM2026.TXT, Zeile 2"), ("Info", DONE_DELETED)],
         [set_cell("_JM", 2, 3, b"V, SA")]),
    # Five lines of the satellite export with Arabic numerals among valid ones: three boxes and
    # one that counts the rest; all of them so: the run stops after the three.
    Case("five_arabic_satellites", [YEAR, "keep"], 0,
         satellite_boxes([11, 21, 32], ("FEHLER", f"{BAD_SATELLITE}\nDatei _JM{YEAR}.TXT: 2 "
                                                  "weitere Zeilen übergangen.")) +
         [("Info", DONE_KEPT)], [arabic_numerals(every=10, most=5)]),
    Case("arabic_satellites", [YEAR], 2,
         satellite_boxes([2, 3, 4], ("FEHLER", f"{BAD_SATELLITE}\nKeine Zeile von _JM{YEAR}.TXT "
                                              "hat eine gültige Nummer (I, II, III, IV).")),
         [arabic_numerals()]),
    Case("full_year_keep", [YEAR, "keep"], 0, [("Info", DONE_KEPT)]),
    Case("full_year", [YEAR], 0, [("Info", DONE_DELETED)]),
    Case("three_arguments", [YEAR, "a", "b"], 0, [("Info", DONE_DELETED)]),
    # Exports that hold less than their year: the end box names them.
    Case("mars_300_days", [YEAR, "keep"], 0,
         [("Info", DONE_KEPT + f"\nHinweis: _MA{YEAR}.TXT hat 300 Tage, das Jahr 365.")],
         [cut_to_rows("_MA", 300)]),
    Case("no_satellite_event", [YEAR], 0,
         [("Info", DONE_DELETED + f"\nHinweis: _JM{YEAR}.TXT ohne Ereignisse.")],
         [cut_to_rows("_JM", 0)]),
    # Decimal commas under German regional settings give the year file of the point exports.
    Case("german_decimal_comma", [YEAR, "keep"], 0, [("Info", DONE_KEPT)], [decimal_commas],
         windows_lang="de_DE.UTF-8", linux_prepare=[], linux_lang="C"),
    # Under English settings the same exports are refused at their first comma.
    Case("english_decimal_comma", [YEAR], 1, [("Anwendungsfehler", None)], [decimal_commas],
         windows_lang="en_US.UTF-8",
         needs=runtime_box_with(r"'[^']*,[^']*' ist kein gültiger Fließkommawert\.",
                                r"Datei _MO2026\.TXT, Zeile 2, Spalte 5 \(Rekt\.\)", HINT_COMMA)),
    # The largest year the tables hold, also with decimal commas (under German regional settings;
    # the Linux twin has the point exports) and with its satellite lines in another order.
    Case("largest_year", [YEAR, "keep"], 0, [("Info", None)], [largest_year]),
    Case("largest_year_decimal_comma", [YEAR, "keep"], 0, [("Info", None)],
         [largest_year, decimal_commas],
         windows_lang="de_DE.UTF-8", linux_prepare=[largest_year], linux_lang="C"),
    Case("largest_year_shuffled_satellites", [YEAR, "keep"], 0, [("Info", None)],
         [largest_year, shuffled_satellites]),
    # Exports saved in UTF-8 or UTF-16 give the year file of the Windows-1252 exports (the Linux
    # twin's).
    Case("utf8_year", [YEAR], 0, [("Info", DONE_DELETED)], [saved_as(utf8_marked)],
         linux_prepare=[]),
    Case("utf16le_year", [YEAR], 0, [("Info", DONE_DELETED)], [saved_as(utf16le_marked)],
         linux_prepare=[]),
    Case("utf8_and_utf16_unmarked", [YEAR], 0, [("Info", DONE_DELETED)],
         [saved_as(lambda t: t.encode("utf-8"), ["_SO", "_MO"]),
          saved_as(lambda t: t.encode("utf-16-le"), ["_JM", "_OR"])], linux_prepare=[]),
    # Asked as the only argument: an information box (on Linux the bare text; the help there
    # is the terminal's own, tested with the Linux program).
    Case("version", ["--version"], 0, [("Info", None)],
         needs=notice_matching(r"jahrtab \d+\.\d+\.\d+")),
    Case("help", ["--help"], 0, [("Info", None)], needs=help_in_paragraphs,
         compare_messages=False),
    Case("help_h", ["-h"], 0, [("Info", None)], needs=help_in_paragraphs, compare_messages=False),
    Case("help_slash", ["/?"], 0, [("Info", None)], needs=help_in_paragraphs,
         compare_messages=False),
    # An export dropped onto the program: its full path as the only argument, the program
    # started in another folder (Explorer starts it in the user's folder).
    Case("dropped_export", in_drop_folder(name("_SO")), 0, [("Info", DONE_DELETED)],
         [into_drop_folder], year_file=f"{DROP_FOLDER}/_{YEAR}.TXT"),
    Case("dropped_export_keep", in_drop_folder(name("_JM"), "keep"), 0, [("Info", DONE_KEPT)],
         [into_drop_folder], year_file=f"{DROP_FOLDER}/_{YEAR}.TXT"),
    # Any other file dropped is named, with the advice how to drop: a note, the year file, a
    # copy of an export.
    Case("dropped_other_file", in_drop_folder("notiz.TXT"), 2,
         [("FEHLER", "Kein Export: notiz.TXT\n" + DROP_ADVICE)],
         [into_drop_folder, put_file(f"{DROP_FOLDER}/notiz.TXT", b"x")]),
    Case("dropped_year_file", in_drop_folder(f"_{YEAR}.TXT"), 2,
         [("FEHLER", f"Kein Export: _{YEAR}.TXT\n" + DROP_ADVICE)],
         [into_drop_folder, put_file(f"{DROP_FOLDER}/_{YEAR}.TXT", b"V2\r\n")]),
    Case("dropped_copy", in_drop_folder(f"_SO{YEAR} (1).TXT"), 2,
         [("FEHLER", f"Kein Export: _SO{YEAR} (1).TXT\n" + DROP_ADVICE)],
         [into_drop_folder, put_file(f"{DROP_FOLDER}/_SO{YEAR} (1).TXT", b"x")]),
    # A folder dropped: the one year of its exports; of two years, the box names them.
    Case("dropped_folder", lambda folder: [os.path.join(folder, AMPERSAND)], 0,
         [("Info", DONE_DELETED)], [into_folder(AMPERSAND)], year_file=f"{AMPERSAND}/_{YEAR}.TXT"),
    Case("dropped_folder_two_years", lambda folder: [os.path.join(folder, AMPERSAND)], 2,
         lambda arguments, folder: [
             ("FEHLER", "Im Ordner liegen Exporte mehrerer Jahre: 2025, 2026.\n"
                        f"{FOLDER}{windows_path(os.path.join(folder, AMPERSAND))}\n{DROP_ONE}")],
         [into_folder(AMPERSAND), year_copy("2025", AMPERSAND)]),
    # Several exports of the year dropped at once are one drop (kept only with keep in front);
    # exports of two years touch nothing.
    Case("dropped_two_exports",
         lambda folder: [os.path.join(folder, DROP_FOLDER, name("_SO")),
                         os.path.join(folder, DROP_FOLDER, name("_MO"))],
         0, [("Info", DONE_DELETED)], [into_drop_folder], year_file=f"{DROP_FOLDER}/_{YEAR}.TXT"),
    Case("dropped_two_years",
         lambda folder: [os.path.join(folder, AMPERSAND, name("_SO")),
                         os.path.join(folder, AMPERSAND, "_SO2025.TXT")],
         2, [("FEHLER", SEVERAL_DROPPED)], [into_folder(AMPERSAND), year_copy("2025", AMPERSAND)]),
    # Exports dragged out of a zip opened in Explorer: Explorer copies them into a folder
    # "Temp<n>_<zip>" of the temporary folder, where the year file would be lost. No Linux twin.
    Case("dropped_from_opened_zip", lambda folder: [opened_zip_export(folder)], 0,
         [("Info", DONE_DELETED + "\n" + HINT_ARCHIVE)], linux=False, year_file=None),
    # Options: an unknown one in any place gets the usage box, and nothing is touched.
    Case("unknown_option", [YEAR, "--dry-run", "-v"], 2,
         [("FEHLER", "Unbekannte Option: --dry-run\n" + USAGE)], compare_messages=False),
    # The second run: no export there, the year file of the first run is.
    Case("second_run", [YEAR], 2,
         missing_box(f"Keiner der 13 Exporte für {YEAR} ist da.\n_{YEAR}.TXT liegt schon da "
                     f"(geschrieben am 04.01.2027 um 21:52)."),
         [remove_export(*CODES), put_file(f"_{YEAR}.TXT", b"V2\r\n"),
          modified_at(f"_{YEAR}.TXT", (2027, 1, 4, 21, 52))]),
    # Dropped onto a shortcut "JAHRTAB.EXE keep": "keep" comes first.
    Case("keep_then_dropped", in_drop_folder(name("_MO"), before=["keep"]), 0,
         [("Info", DONE_KEPT)], [into_drop_folder], year_file=f"{DROP_FOLDER}/_{YEAR}.TXT"),
    # A path in lower case, as some tools write the names: Windows finds the file so. (The Linux
    # twin gets the name as it is.)
    Case("dropped_lower_case", lambda folder: [os.path.join(folder, DROP_FOLDER, "_so2026.txt")],
         0, [("Info", DONE_DELETED)], [into_drop_folder], year_file=f"{DROP_FOLDER}/_{YEAR}.TXT",
         linux_arguments=in_drop_folder(name("_SO"))),
    # A folder whose name has letters Windows-1252 lacks: the export dropped from there converts
    # to the year file of a run in that folder (the Linux twin's), and the folder is shown with
    # every letter.
    Case("dropped_lodz", in_drop_folder(name("_SO"), subfolder=LODZ), 0, [("Info", DONE_DELETED)],
         [into_folder(LODZ)], year_file=f"{LODZ}/_{YEAR}.TXT",
         linux_arguments=lambda folder: (os.path.join(folder, LODZ), [YEAR])),
    Case("lodz_missing", in_drop_folder(name("_SO"), subfolder=LODZ), 2,
         missing_box(f"Es fehlt: _JM{YEAR}.TXT", subfolder=LODZ),
         [into_folder(LODZ), remove_export(f"{LODZ}/_JM")]),
    Case("dropped_deep", in_drop_folder(name("_JG"), "keep", subfolder=DEEP), 0,
         [("Info", DONE_KEPT)], [into_folder(DEEP)], year_file=f"{DEEP}/_{YEAR}.TXT"),
    # A year text with a letter the code page of the file names lacks (Windows alone refuses it).
    Case("year_outside_code_page", [YEAR + "Ł"], 2, [("FEHLER", BAD_YEAR + YEAR + "Ł")],
         linux=False),
    # "Jahrbuch umwandeln.bat" beside JAHRTAB.EXE: an export dropped onto it, the exports'
    # folder dropped onto it (it asks for the year and whether to keep them), a year given.
    Case("bat_dropped_export", in_drop_folder(name("_SO"), subfolder="Astro Jahr"), 0,
         [("Info", DONE_DELETED)], [into_folder("Astro Jahr")], bat=True,
         year_file=f"Astro Jahr/_{YEAR}.TXT"),
    Case("bat_dropped_folder", lambda folder: [os.path.join(folder, "Astro Jahr")], 0,
         [("Info", DONE_KEPT)], [into_folder("Astro Jahr")], bat=True,
         answers=[(KEEP_PROMPT, "j")],
         linux_arguments=lambda folder: (os.path.join(folder, "Astro Jahr"), [YEAR, "keep"]),
         year_file=f"Astro Jahr/_{YEAR}.TXT"),
    Case("bat_folder_not_kept", lambda folder: [os.path.join(folder, "Astro Jahr")], 0,
         [("Info", DONE_DELETED)], [into_folder("Astro Jahr")], bat=True,
         answers=[(KEEP_PROMPT, "n")],
         linux_arguments=lambda folder: (os.path.join(folder, "Astro Jahr"), [YEAR]),
         year_file=f"Astro Jahr/_{YEAR}.TXT"),
    # An export dropped from a folder with & and parentheses in its name: echoed quoted.
    Case("bat_dropped_export_ampersand", in_drop_folder(name("_JM"), subfolder=AMPERSAND), 0,
         [("Info", DONE_DELETED)], [into_folder(AMPERSAND)], bat=True,
         year_file=f"{AMPERSAND}/_{YEAR}.TXT"),
    # A double click: it asks for the folder (typed, here with the quotes "Als Pfad kopieren"
    # gives), finds the year there and keeps the exports on Enter; only "n" deletes them.
    Case("bat_double_click", [], 0, [("Info", DONE_KEPT)], [into_folder(AMPERSAND)], bat=True,
         answers=lambda folder: [(FOLDER_PROMPT,
                                  '"' + windows_path(os.path.join(folder, AMPERSAND)) + '"'),
                                 (KEEP_PROMPT, "")],
         linux_arguments=lambda folder: (os.path.join(folder, AMPERSAND), [YEAR, "keep"]),
         year_file=f"{AMPERSAND}/_{YEAR}.TXT"),
    Case("bat_double_click_deleted", [], 0, [("Info", DONE_DELETED)], [into_folder(AMPERSAND)],
         bat=True,
         answers=lambda folder: [(FOLDER_PROMPT, windows_path(os.path.join(folder, AMPERSAND))),
                                 (KEEP_PROMPT, "n")],
         linux_arguments=lambda folder: (os.path.join(folder, AMPERSAND), [YEAR]),
         year_file=f"{AMPERSAND}/_{YEAR}.TXT"),
    # Exports of two years there: it lists them and asks which.
    Case("bat_double_click_two_years", [], 0, [("Info", DONE_KEPT)],
         [into_folder(AMPERSAND), year_copy("2025", AMPERSAND)], bat=True,
         answers=lambda folder: [(FOLDER_PROMPT, windows_path(os.path.join(folder, AMPERSAND))),
                                 (YEAR_PROMPT, YEAR), (KEEP_PROMPT, "j")],
         linux_arguments=lambda folder: (os.path.join(folder, AMPERSAND), [YEAR, "keep"]),
         year_file=f"{AMPERSAND}/_{YEAR}.TXT"),
    # Enter alone at the folder's prompt ends it: nothing is started.
    Case("bat_double_click_nothing", [], 2, [], [], bat=True, answers=[(FOLDER_PROMPT, "")],
         linux=False),
]


# ---------------------------------------------------------------------------------------------
# Running the programs.

def clean_environment(lang):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    env["LANG"] = lang
    return env


def run_linux(program, folder, arguments, lang):
    result = subprocess.run([program] + arguments, cwd=folder, env=clean_environment(lang),
                            capture_output=True, timeout=120, check=False)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


# Wine's trace cuts a long text off after some 200 characters and marks that with "...".
TRACE = re.compile(r'trace:msgbox:MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"(\.\.\.)?')
CUT = "\u2026(cut by the trace)"  # stands at the end of a text the trace cut off


def same_text(traced, full):
    """Whether a box text read from the trace is `full` (or its beginning, when it was cut)."""
    if traced.endswith(CUT):
        return full.startswith(traced[: -len(CUT)])
    return traced == full


def unescape_wine(text):
    """The text of a wide string as Wine's debug output writes it."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = text[i + 1]
        if nxt in "nrt":
            out.append({"n": "\n", "r": "\r", "t": "\t"}[nxt])
            i += 2
        elif re.fullmatch(r"[0-9a-fA-F]{4}", text[i + 1:i + 5] or ""):
            out.append(chr(int(text[i + 1:i + 5], 16)))
            i += 5
        else:
            out.append(nxt)
            i += 2
    return "".join(out)


def xdotool(*arguments):
    result = subprocess.run(["xdotool"] + list(arguments), capture_output=True, text=True,
                            check=False)
    return result.stdout.split() if result.returncode == 0 else []


def box_windows():
    return xdotool("search", "--name", "^(" + "|".join(TITLES) + ")$")


def wine_environment(prefix, lang):
    env = clean_environment(lang)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all,+msgbox", WINEDLLOVERRIDES="mscoree,mshtml=",
               WINEARCH="win64")
    return env


def ensure_prefix(prefix):
    marker = os.path.join(prefix, ".jahrtab-ready")
    if os.path.exists(marker):
        return
    os.makedirs(prefix, exist_ok=True)
    env = wine_environment(prefix, "en_US.UTF-8")
    env["WINEDEBUG"] = "-all"
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=300)
    subprocess.run(["wineserver", "-w"], env=env, check=False, timeout=120)
    open(marker, "w").close()


def run_windows(program, folder, arguments, prefix, lang, log, wrapper=(), debug="-all,+msgbox",
                answers=(), logs=None):
    """Runs the program under Wine (behind `wrapper`, such as strace); closes every message box
    with Return as soon as it shows. `answers`: (prompt, reply) pairs of a console program (a
    .bat): each reply is typed once its prompt shows on the console, as a user would. Wine's
    trace and the console go into the folder `logs` (default: the folder above `folder`).
    Returns (exit code, [(title, text)] of the boxes in the order shown)."""
    env = wine_environment(prefix, lang)
    env["WINEDEBUG"] = debug
    logs = logs or os.path.dirname(folder)
    trace_path = os.path.join(logs, "wine-stderr.txt")
    console_path = os.path.join(logs, "wine-stdout.txt")
    with open(trace_path, "wb") as trace, open(console_path, "wb") as console:
        process = subprocess.Popen(list(wrapper) + ["wine", program] + arguments, cwd=folder,
                                   env=env, stdin=subprocess.PIPE, stdout=console, stderr=trace)
    pending = list(answers)
    if not pending:
        process.stdin.close()
    boxes = []
    deadline = time.monotonic() + BOX_TIMEOUT
    try:
        while process.poll() is None:
            if time.monotonic() > deadline:
                process.kill()
                process.wait()
                raise RuntimeError(f"no end after {BOX_TIMEOUT:.0f} s; boxes so far {boxes}")
            if pending:
                with open(console_path, encoding="utf-8", errors="replace") as f:
                    shown = f.read()
                asked = len(answers) - len(pending)
                if shown.count(pending[0][0]) > sum(p == pending[0][0] for p, _ in answers[:asked]):
                    log(f"    console asks {pending[0][0]!r}: typing {pending[0][1]!r}")
                    process.stdin.write(pending[0][1].encode() + b"\r\n")
                    process.stdin.flush()
                    pending.pop(0)
                    if not pending:
                        process.stdin.close()
                    continue
            with open(trace_path, encoding="utf-8", errors="replace") as f:
                texts = [unescape_wine(m) + (CUT if cut else "")
                         for m, cut in TRACE.findall(f.read())]
            windows = box_windows() if len(texts) > len(boxes) else []
            if not windows:
                time.sleep(0.1)
                continue
            window = windows[0]
            names = xdotool("getwindowname", window)
            title = " ".join(names)
            boxes.append((title, texts[len(boxes)]))
            log(f"    box {title!r}: {texts[len(boxes) - 1]!r}; pressing Return")
            xdotool("key", "--window", window, "Return")
            # Wait until the box is gone before looking for the next one.
            while process.poll() is None and window in box_windows():
                if time.monotonic() > deadline:
                    break
                time.sleep(0.05)
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
    return process.returncode, boxes


def folder_contents(folder):
    """Relative path ("sub/name" in subfolders) -> bytes of every file below `folder`."""
    contents = {}
    for top, _, files in os.walk(folder):
        for entry in files:
            path = os.path.join(top, entry)
            with open(path, "rb") as f:
                contents[os.path.relpath(path, folder)] = f.read()
    return dict(sorted(contents.items()))


def normalize_runtime_line(text):
    return re.sub(r"im Modul \S+ bei [0-9A-F]+\.", "im Modul * bei *.", text)


def linux_output_of(boxes, notice=False):
    """What the Linux program prints for these boxes: (standard output, standard error); a
    notice (the answer to --help or --version) is printed bare."""
    out = "".join(f"{x}\n" if notice else f"{t}: {x}\n" for t, x in boxes if t == "Info")
    err = "".join(f"{t}: {x}\n" for t, x in boxes if t != "Info")
    return out, normalize_runtime_line(err)


class Skipped(Exception):
    """A case that cannot run on this machine (the reason)."""


def twin_arguments(arguments, folder):
    """The arguments of a twin run and the folder it starts in."""
    given = arguments(folder) if callable(arguments) else list(arguments)
    if isinstance(given, tuple):
        return given
    return folder, given


def as_windows(arguments):
    return [windows_path(a) if a.startswith("/") else a for a in arguments]


def bat_command(options, root, arguments):
    """JAHRTAB.EXE and the .bat side by side in PROGRAM_FOLDER, and a one-line .bat that calls it
    with `arguments` quoted, as Explorer starts a .bat that files are dropped onto; returns the
    program and arguments for wine."""
    programs = os.path.join(root, PROGRAM_FOLDER)
    os.makedirs(programs)
    shutil.copy(options.windows_program, os.path.join(programs, "JAHRTAB.EXE"))
    shutil.copy(options.bat, os.path.join(programs, BAT))
    words = [windows_path(os.path.join(programs, BAT))] + arguments
    if not arguments:  # a double click: cmd /c runs the .bat itself
        return "cmd", ["/c", words[0]]
    dropped = os.path.join(root, "dropped.bat")
    with open(dropped, "wb") as f:
        f.write(b"@call " + " ".join(f'"{w}"' for w in words).encode("ascii") + b"\r\n")
    return "cmd", ["/c", windows_path(dropped)]


def as_linux_sees_it(boxes, windows_folder, linux_folder, windows_arguments, linux_arguments):
    """The boxes as the Linux program prints them: its own arguments, paths and lines."""
    prefix = re.escape(windows_path(windows_folder)) + r"((?:\\[^\n]*)?)"
    def text(x):
        for linux_argument, windows_argument in zip(linux_arguments, windows_arguments):
            x = x.replace(windows_argument, linux_argument)
        x = re.sub(prefix, lambda m: linux_folder + m.group(1).replace("\\", "/"), x)
        for windows_line, linux_line in LINUX_LINES.items():
            x = x.replace(windows_line, linux_line)
        return x
    return [(t, text(x)) for t, x in boxes]


def compare_twins(case, linux_folder, windows_folder, export_names):
    """The files both twins left: the same names and bytes."""
    failures = []
    linux_files = folder_contents(linux_folder)
    windows_files = folder_contents(windows_folder)
    if case.exports_differ:
        # The twins' exports differ on purpose; what they leave of them is not compared.
        linux_files = {k: v for k, v in linux_files.items() if k not in export_names}
        windows_files = {k: v for k, v in windows_files.items() if k not in export_names}
    if sorted(linux_files) != sorted(windows_files):
        failures.append(f"files left differ: Linux {sorted(linux_files)}, "
                        f"Windows {sorted(windows_files)}")
    for entry in sorted(set(linux_files) & set(windows_files)):
        a, b = linux_files[entry], windows_files[entry]
        if a != b:
            at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]),
                      min(len(a), len(b)))
            failures.append(f"{entry} differs from byte {at} on (Linux {len(a)} bytes, "
                            f"Windows {len(b)} bytes)")
    return failures


def check_boxes(case, boxes, expected_boxes, options):
    failures = []
    expected_titles = [title for title, _ in expected_boxes]
    if [title for title, _ in boxes] != expected_titles:
        failures.append(f"boxes {boxes}, expected {expected_boxes}")
    else:
        for (title, text), (_, expected) in zip(boxes, expected_boxes):
            if expected is not None and not same_text(text, expected):
                failures.append(f"box {title!r} says {text!r}, expected {expected!r}")
    if case.needs:
        problem = case.needs(boxes, os.path.basename(options.windows_program))
        if problem:
            failures.append(problem)
    return failures


def check_linux_output(case, boxes, linux, notice):
    linux_code, linux_out, linux_err = linux
    if not case.compare_messages:
        return []
    if notice and len(boxes) == 1:
        if not (same_text(boxes[0][1], linux_out[:-1]) and linux_out.endswith("\n")
                and linux_err == ""):
            return [f"Linux printed {linux_out!r} / {linux_err!r}; the Windows box said "
                    f"{boxes[0][1]!r}"]
        return []
    if len(boxes) == 1 and boxes[0][1].endswith(CUT):  # one long box, cut by the trace
        title, text = boxes[0]
        stream, other = ((linux_out, linux_err) if title == "Info"
                         else (normalize_runtime_line(linux_err), linux_out))
        if not (same_text(f"{title}: {text}", stream[:-1]) and other == ""):
            return [f"Linux printed {linux_out!r} / {linux_err!r}; the Windows boxes were {boxes}"]
        return []
    want_out, want_err = linux_output_of(boxes, notice)
    if (linux_out, normalize_runtime_line(linux_err)) != (want_out, want_err):
        return [f"Linux printed {linux_out!r} / {linux_err!r}; the Windows boxes were {boxes}"]
    return []


def run_case(case, options, log):
    """Returns the list of failures of the case (empty when it passes)."""
    reason = case.unless() if case.unless else None
    if reason:
        raise Skipped(reason)
    root = os.path.join(options.work_dir, case.name)
    linux_folder = os.path.join(root, "linux")
    windows_folder = os.path.join(root, "windows")
    for folder in (linux_folder, windows_folder):
        release(folder)
    shutil.rmtree(root, ignore_errors=True)
    failures = []
    try:
        for folder, steps in ((linux_folder, case.linux_prepare), (windows_folder, case.prepare)):
            os.makedirs(folder)
            for code in CODES:
                target = os.path.join(folder, name(code))
                shutil.copyfile(os.path.join(options.sample_dir, name(code)), target)
                os.chmod(target, 0o644)
            for step in steps:
                step(folder)
        before = folder_contents(windows_folder)

        export_names = {name(code) for code in CODES}
        export_names |= {f"{sub}/{n}" for sub in SUBFOLDERS for n in export_names}
        windows_start, windows_arguments = twin_arguments(case.arguments, windows_folder)
        if callable(case.arguments):  # paths in the twin folder
            windows_arguments = as_windows(windows_arguments)
        linux_start, linux_arguments = twin_arguments(case.linux_arguments, linux_folder)
        program = options.windows_program
        if case.bat:
            program, windows_arguments = bat_command(options, root, windows_arguments)
        expected_boxes = (case.boxes(windows_arguments, windows_folder) if callable(case.boxes)
                          else case.boxes)
        notice = case.arguments in (["--version"], ["--help"], ["-h"], ["/?"])
        if case.name == "failed_deletion" and not is_immutable(
                os.path.join(linux_folder, name("_ME"))):
            failures.append("chattr +i is not possible here: the Linux program can delete the "
                            "read-only file, so there is no Linux twin for this case")
        if case.linux:
            linux = run_linux(options.linux_program, linux_start, linux_arguments, case.linux_lang)
        stop = case.during(windows_folder, options, log) if case.during else None
        try:
            windows_code, boxes = run_windows(program, windows_start, windows_arguments,
                                              options.wineprefix, case.windows_lang, log,
                                              answers=case.answers(windows_folder)
                                              if callable(case.answers) else case.answers)
        finally:
            if stop:
                stop()
        for step in case.after:
            for folder in (linux_folder, windows_folder):
                step(folder)

        if case.bat:
            # What cmd says of a line it could not parse (a path with & or parentheses unquoted).
            for console in ("wine-stdout.txt", "wine-stderr.txt"):
                with open(os.path.join(root, console), encoding="utf-8", errors="replace") as f:
                    said = f.read()
                for line in said.splitlines():
                    if re.search(r"not recognized|nicht als interner|unexpected|unerwartet",
                                 line):
                        failures.append(f"cmd: {line.strip()!r}")
        if windows_code != case.exit_code:
            failures.append(f"Windows exit code {windows_code}, expected {case.exit_code}")
        failures += check_boxes(case, boxes, expected_boxes, options)
        if case.linux:
            if linux[0] != windows_code:
                failures.append(f"exit codes differ: Linux {linux[0]}, Windows {windows_code}")
            failures += check_linux_output(
                case, as_linux_sees_it(boxes, windows_folder, linux_folder, windows_arguments,
                                       linux_arguments), linux, notice)
            failures += compare_twins(case, linux_folder, windows_folder, export_names)
        elif folder_contents(windows_folder) != before:
            failures.append("the Windows run changed the folder")
        windows_files = folder_contents(windows_folder)
        if (case.exit_code == 0 and not notice and case.year_file
                and case.year_file not in windows_files):
            failures.append(f"no year file {case.year_file}")
        log(f"    exit {windows_code}; files left: {' '.join(sorted(windows_files))}")
    finally:
        for folder in (linux_folder, windows_folder):
            release(folder)
    return failures


def fresh_exports(options, case_name):
    """A new folder of the case with the thirteen exports (the sample's); returns the case's
    folder and that one."""
    root = os.path.join(options.work_dir, case_name)
    folder = os.path.join(root, "windows")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(folder)
    for code in CODES:
        shutil.copyfile(os.path.join(options.sample_dir, name(code)), os.path.join(folder, name(code)))
    return root, folder


def joined_strace_lines(lines):
    """The lines of a trace of strace -f with each call whole: a call that another thread's line
    interrupted ("... <unfinished ...>", later "<... call resumed>...") joined in the place of its
    end, where it has returned; its start's place left empty."""
    unfinished = {}
    joined = []
    for line in lines:
        pid, _, rest = line.partition(" ")
        if line.endswith(" <unfinished ...>"):
            unfinished[pid] = line[:-len(" <unfinished ...>")]
            joined.append("")
            continue
        resumed = re.match(r"<\.\.\. \w+ resumed>(.*)", rest)
        if resumed and pid in unfinished:
            # (strace pads the rest of a resumed call to the column of the results.)
            joined.append(unfinished.pop(pid) + re.sub(r"\s+= ", " = ", resumed.group(1), count=1))
            continue
        joined.append(line)
    return joined


def flush_before_rename(options, log):
    """The Windows program under strace (Wine's calls of the program and of its wineserver): the
    year file is synced (FlushFileBuffers becomes fsync) before it is renamed over the year file,
    and the rename comes before the first deletion; Wine's file trace shows MoveFileExW's flags,
    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH (9). Returns the list of failures."""
    if shutil.which("strace") is None:
        return ["strace is not installed (tools/setup-debian.sh installs it)"]
    root, folder = fresh_exports(options, "flush_before_rename")
    # A wineserver started under strace, so that its renames and deletions are traced too.
    subprocess.run(["wineserver", "-k"], env=wine_environment(options.wineprefix, "C"),
                   check=False)
    subprocess.run(["wineserver", "-w"], env=wine_environment(options.wineprefix, "C"),
                   check=False)
    trace_path = os.path.join(root, "strace.txt")
    code, boxes = run_windows(options.windows_program, folder, [YEAR], options.wineprefix,
                              "en_US.UTF-8", log,
                              wrapper=["strace", "-f", "-y", "-qq", "-o", trace_path,
                                       "-e", "trace=file,fsync,fdatasync"],
                              debug="-all,+msgbox,+file")
    failures = []
    if code != 0 or [title for title, _ in boxes] != ["Info"]:
        failures.append(f"exit code {code}, boxes {boxes}")
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        lines = joined_strace_lines(f.read().split("\n"))
    temporary = re.compile(r"_2026\.TXT\.[0-9]+-[0-9a-f]{12}\.tmp")
    sync = rename = None
    deletions = []
    for index, line in enumerate(lines):
        if re.search(r"\bf(data)?sync\([0-9]+<[^>]*" + temporary.pattern + ">", line):
            sync = index if sync is None else sync
        elif re.search(r"\brename(at2?)?\(.*" + temporary.pattern + r'", .*/_2026\.TXT"\) = 0',
                       line):
            rename = index
        elif re.search(r'\bunlink(at)?\(.*/_[A-Z]{2}2026\.TXT"\) = 0', line):
            deletions.append(index)
    log(f"    trace: sync at line {sync}, rename at {rename}, "
        f"{len(deletions)} deletions from line {deletions[0] if deletions else None}")
    if sync is None or rename is None:
        failures.append(f"no sync ({sync}) or no rename ({rename}) of the temporary file traced")
    elif not sync < rename:
        failures.append(f"the rename (line {rename}) comes before the sync (line {sync})")
    if len(deletions) != len(CODES):
        failures.append(f"{len(deletions)} deletions traced, not {len(CODES)}")
    elif rename is not None and min(deletions) < rename:
        failures.append("an export was deleted before the rename")
    with open(os.path.join(root, "wine-stderr.txt"), encoding="utf-8", errors="replace") as f:
        moves = re.findall(r"MoveFileWithProgressW \((L\"[^\"]*\"),(L\"[^\"]*\"),[0-9a-fA-F]+,"
                           r"[0-9a-fA-F]+,([0-9a-fA-F]+)\)", f.read())
    log(f"    MoveFileWithProgressW calls: {moves}")
    if len(moves) != 1 or int(moves[0][2], 16) != 0x9 or moves[0][1] != 'L"_2026.TXT"':
        failures.append(f"one move with the flags 9 expected: {moves}")
    if sorted(os.listdir(folder)) != [f"_{YEAR}.TXT"]:
        failures.append(f"files left: {sorted(os.listdir(folder))}")
    return failures


def start_after_temporary(options, program, export, folder, argument, ready):
    """Starts the Windows helper `program` (append_after.exe, rewrite_after.exe), which waits for
    the run's temporary year file in `folder` and then changes `export` as `argument` says, and
    waits until it has made the file `ready`. Started before the run, so that Wine's own processes
    run before and outside the run's trace. Returns the process and None, or the process and the
    failure when it did not start."""
    helper = subprocess.Popen(
        ["wine", program, windows_path(export),
         windows_path(os.path.join(folder, f"_{YEAR}.TXT.*.tmp")), argument, windows_path(ready)],
        env=wine_environment(options.wineprefix, "en_US.UTF-8"), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while not os.path.exists(ready):
        if helper.poll() is not None or time.monotonic() > deadline:
            return helper, (f"{os.path.basename(program)} did not start "
                            f"(exit code {helper.poll()})")
        time.sleep(0.05)
    return helper, None


def refused_as_changed(code, boxes, folder, export):
    """The failures of a run that was to end with the FEHLER box naming `export` changed, exit
    code 2, and the thirteen exports alone in `folder` (no year file, no temporary file)."""
    failures = []
    expected = [("FEHLER", CHANGED.format(name(export)))]
    if code != 2 or boxes != expected:
        failures.append(f"exit code {code}, boxes {boxes}; expected 2 and {expected}")
    left = sorted(os.listdir(folder))
    if left != sorted(name(c) for c in CODES):
        failures.append(f"files left: {left}; expected the thirteen exports alone")
    return failures


def export_appended_after_read(options, log):
    """Another Windows program (append_after.exe) appends a line to _JM2026.TXT once the run's
    temporary year file exists, that is after the run read every export; the run is held up for
    three seconds in the sync of its year file (strace delays Wine's fsync of FlushFileBuffers).
    The run finds the export changed before its rename: the FEHLER box names it, exit code 2, all
    thirteen exports kept (_JM with the new line), no year file, no temporary file. Returns the
    list of failures."""
    if shutil.which("strace") is None:
        return ["strace is not installed (tools/setup-debian.sh installs it)"]
    root, folder = fresh_exports(options, "export_appended_after_read")
    satellites = os.path.join(folder, name("_JM"))
    with open(satellites, "rb") as f:
        before = f.read()
    line = "31.12.2026\t23:50\tI, SA"
    failures = []
    appender, failure = start_after_temporary(options, options.append_program, satellites, folder,
                                              line, os.path.join(root, "appender.ready"))
    try:
        if failure is not None:
            return [failure]
        code, boxes = run_windows(options.windows_program, folder, [YEAR], options.wineprefix,
                                  "en_US.UTF-8", log,
                                  wrapper=["strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                           "trace=fsync", "-e",
                                           "inject=fsync:delay_enter=3000000:when=1"])
        appended = appender.wait(timeout=30)
    finally:
        if appender.poll() is None:
            appender.kill()
            appender.wait()
    if appended != 0:
        failures.append(f"append_after.exe ended with exit code {appended}")
    failures += refused_as_changed(code, boxes, folder, "_JM")
    left = sorted(os.listdir(folder))
    with open(satellites, "rb") as f:
        if f.read() != before + line.encode("ascii") + b"\r\n":
            failures.append(f"{name('_JM')} is not the export with the appended line")
    log(f"    exit {code}; files left: {' '.join(left)}")
    return failures


def export_rewritten(how, second_run=False):
    """A case: another Windows program (rewrite_after.exe) rewrites _MA2026.TXT at the same size
    with its times put back (`how`: "inplace", or "recreate": deleted and made again) once the
    run's temporary year file exists, that is after the run read every export, while the run is
    held up for four seconds in the sync of its year file. The exports were written an hour
    before the run, as a capture step long done leaves them. The run finds the export changed
    before its rename, by its change time or its content: the FEHLER box names it, exit code 2,
    all thirteen exports kept (_MA as rewritten), no year file, no temporary file. With
    `second_run`, a second run started in the folder meanwhile ends at once with the FEHLER box
    "JAHRTAB wandelt in diesem Ordner schon um." and the folder, exit code 2."""
    def case(options, log):
        if shutil.which("strace") is None:
            return ["strace is not installed (tools/setup-debian.sh installs it)"]
        root, folder = fresh_exports(options, case.__name__)
        hour_ago = time.time() - 3600
        for code in CODES:
            os.utime(os.path.join(folder, name(code)), (hour_ago, hour_ago))
        mars = os.path.join(folder, name("_MA"))
        with open(mars, "rb") as f:
            rewritten = bytearray(f.read())
        rewritten[100] = ord("Y") if rewritten[100] == ord("X") else ord("X")
        failures, results = [], {}
        rewriter, failure = start_after_temporary(options, options.rewrite_program, mars, folder,
                                                  how, os.path.join(root, "rewriter.ready"))
        try:
            if failure is not None:
                return [failure]

            def first_run():
                results["first"] = run_windows(
                    options.windows_program, folder, [YEAR], options.wineprefix, "en_US.UTF-8",
                    log, wrapper=["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                                  "-e", "inject=fsync:delay_enter=4000000:when=1"])
            runner = threading.Thread(target=first_run)
            runner.start()
            rewrote = rewriter.wait(timeout=30)
            if rewrote != 0:
                failures.append(f"rewrite_after.exe ended with exit code {rewrote}")
            if second_run:
                logs = os.path.join(root, "second")
                os.makedirs(logs)
                before = folder_contents(folder)
                second = run_windows(options.windows_program, folder, [YEAR], options.wineprefix,
                                     "en_US.UTF-8", log, logs=logs)
                expected = (2, [("FEHLER", f"{FOLDER_BUSY}\n{FOLDER}{windows_path(folder)}")])
                if second != expected:
                    failures.append(f"the second run: {second}; expected {expected}")
                if folder_contents(folder) != before:
                    failures.append("the second run changed the folder")
            runner.join(timeout=90)
        finally:
            if rewriter.poll() is None:
                rewriter.kill()
                rewriter.wait()
        code, boxes = results.get("first", (None, None))
        failures += refused_as_changed(code, boxes, folder, "_MA")
        if not os.path.exists(mars):
            failures.append(f"{name('_MA')} deleted: its new content is in no file")
        else:
            with open(mars, "rb") as f:
                if f.read() != bytes(rewritten):
                    failures.append(f"{name('_MA')} is not the export as rewritten")
        log(f"    exit {code}; files left: {' '.join(sorted(os.listdir(folder)))}")
        return failures
    case.__name__ = ("second_run_refused" if second_run else
                     {"inplace": "export_rewritten_in_place", "recreate": "export_recreated"}[how])
    return case


CUSTOM_CASES = {case.__name__: case for case in [
    flush_before_rename, export_appended_after_read, export_rewritten("inplace"),
    export_rewritten("recreate"), export_rewritten("inplace", second_run=True)]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--linux-program")
    parser.add_argument("--windows-program")
    parser.add_argument("--hold-program")
    parser.add_argument("--append-program")
    parser.add_argument("--rewrite-program")
    parser.add_argument("--bat", help=f"the starter {BAT!r} (default: beside the Windows "
                        "program, in generated/)")
    parser.add_argument("--sample-dir")
    parser.add_argument("--work-dir")
    parser.add_argument("--wineprefix")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--prepare-prefix", action="store_true",
                        help="only create the Wine prefix")
    parser.add_argument("cases", nargs="*")
    options = parser.parse_args()

    if options.list:
        print("\n".join([case.name for case in CASES] + list(CUSTOM_CASES)))
        return 0
    options.wineprefix = os.path.abspath(options.wineprefix)
    os.environ["JAHRTAB_WINEPREFIX"] = options.wineprefix  # for the cases' arguments
    ensure_prefix(options.wineprefix)
    if options.prepare_prefix:
        return 0
    for path in (options.linux_program, options.windows_program):
        if not os.path.isfile(path):
            print(f"no program {path}", file=sys.stderr)
            return 2
    options.linux_program = os.path.abspath(options.linux_program)
    options.windows_program = os.path.abspath(options.windows_program)
    if options.hold_program:
        options.hold_program = os.path.abspath(options.hold_program)
    if options.append_program:
        options.append_program = os.path.abspath(options.append_program)
    if options.rewrite_program:
        options.rewrite_program = os.path.abspath(options.rewrite_program)
    options.bat = os.path.abspath(options.bat or os.path.join(
        os.path.dirname(options.windows_program), "generated", BAT))
    options.sample_dir = os.path.abspath(options.sample_dir)
    options.work_dir = os.path.abspath(options.work_dir)
    if "DISPLAY" not in os.environ:
        print("no X display: run under xvfb-run -a", file=sys.stderr)
        return 2

    known = {case.name: case for case in CASES}
    known.update(CUSTOM_CASES)
    unknown = [c for c in options.cases if c not in known]
    if unknown:
        print(f"unknown cases: {unknown}", file=sys.stderr)
        return 2
    selected = [known[c] for c in options.cases] if options.cases else CASES

    failed = 0
    for case in selected:
        case_name = case.__name__ if callable(case) else case.name
        print(f"[ RUN      ] {case_name}", flush=True)
        started = time.monotonic()
        verdict = None
        try:
            if callable(case):
                failures = case(options, lambda text: print(text, flush=True))
            else:
                failures = run_case(case, options, lambda text: print(text, flush=True))
        except Skipped as reason:
            print(f"    skipped: {reason}", flush=True)
            failures, verdict = [], "SKIPPED"
        except Exception as error:  # a broken run is a failed case, with its reason
            failures = [f"{type(error).__name__}: {error}"]
        for failure in failures:
            print(f"    FAILURE: {failure}", flush=True)
        verdict = verdict or ("FAILED" if failures else "OK")
        print(f"[ {verdict:<8} ] {case_name} ({time.monotonic() - started:.1f} s)", flush=True)
        failed += bool(failures)
    # The Wine processes of this prefix end with this display.
    subprocess.run(["wineserver", "-k"], env=wine_environment(options.wineprefix, "C"),
                   check=False)
    print(f"{len(selected) - failed} of {len(selected)} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
