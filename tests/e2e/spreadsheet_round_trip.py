#!/usr/bin/env python3
"""The bundled year through a real spreadsheet program: LibreOffice Calc headless opens each
export with its CSV filter and saves it as tab-separated text again, in en-US and in de-DE, the
year with decimal points and with decimal commas, with

  defaults  the filter's default options, the separators tab, comma and semicolon of its import
            dialog, the quote character " and Windows-1252 both ways;
  utf8      the same, but opened and saved as UTF-8 (the wrong character set for the exports);
  guide     the settings of LIESMICH.TXT, section "Exporte bearbeiten": tab only, no quote
            character, every column of type text, no number recognition, the language of the
            exports' decimal separator.

Every export is converted alone among untouched ones, and all thirteen together. Each run must
end with the year file of the original exports, or with the same values spelled as the
spreadsheet program spells them (a date 01.01.26 for 01.01.2026, a time 07:44 for " 7:44"), or
with a refusal that shows the hint to the guide, exit code 1 or 2, nothing written and all
thirteen exports as they were; never with exit code 0 and other values. The guide's settings
must give the year file of the originals in every run.

  spreadsheet_round_trip.py PROGRAM EXAMPLE_FOLDER TOOLS_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile

HINT = ("Hinweis: Mit einer Tabellenkalkulation gespeichert? LIESMICH.TXT, Abschnitt "
        "\u201eExporte bearbeiten\u201c, sagt wie.")
YEAR = "2026"
FILTER = "Text - txt - csv (StarCalc)"
# The CSV filter's options: separators, quote character, character set (1 Windows-1252, 76
# UTF-8), first line, column types (column/2: text), language (1033 en-US, 1031 de-DE), quoted
# fields as text, detect special numbers.
TEXT_COLUMNS = "/".join("%d/2" % column for column in range(1, 31))
SETTINGS = {
    "defaults": ("9/44/59,34,1,1", "9,34,1"),
    "utf8": ("9/44/59,34,76,1", "9,34,76"),
    "guide": ("9,,1,1," + TEXT_COLUMNS + ",{language},false,false", "9,,1"),
}
LOCALES = {"en-US": "en_US.UTF-8", "de-DE": "de_DE.UTF-8"}
# The year with decimal points is read under C, the one with commas under de_DE.
YEARS = {"points": ("C", "1033"), "commas": ("de_DE.UTF-8", "1031")}


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def exports_of(folder):
    return sorted(n for n in os.listdir(folder) if n.upper().endswith(".TXT") and n[0] == "_"
                  and n != "_%s.TXT" % YEAR)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def convert(program, folder, locale):
    """Runs the converter in `folder`; returns (exit code, standard error as text)."""
    env = dict(os.environ, LC_ALL=locale, LANG=locale)
    run = subprocess.run([program, YEAR], cwd=folder, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=60)
    return run.returncode, run.stderr.decode("utf-8", "replace")


def spelled_alike(original, converted):
    """The year file `converted` holds the values of `original`, a date or time spelled as a
    spreadsheet program spells it."""
    a, b = original.split(b"\r\n"), converted.split(b"\r\n")
    if len(a) != len(b):
        return False
    for line_a, line_b in zip(a, b):
        cells_a, cells_b = line_a.split(b"\t"), line_b.split(b"\t")
        if len(cells_a) != len(cells_b):
            return False
        for x, y in zip(cells_a, cells_b):
            short_date = (len(x) == 10 and x[2:3] == b"." and x[5:6] == b"."
                          and y == x[:6] + x[8:])
            padded_time = len(x) == 5 and x[:1] == b" " and y == b"0" + x[1:]
            if x != y and not short_date and not padded_time:
                return False
    return True


def through_calc(source, target, locale, options, profile):
    """Opens every export of `source` in Calc and saves it into `target` (one call)."""
    os.makedirs(target)
    env = dict(os.environ, LC_ALL=locale, LANG=locale)
    names = [os.path.join(source, n) for n in exports_of(source)]
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                    "--infilter=%s:%s" % (FILTER, options[0]),
                    "--convert-to", "TXT:%s:%s" % (FILTER, options[1]), "--outdir", target]
                   + names, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120, check=True)
    saved = exports_of(target)
    if saved != exports_of(source):
        fail("Calc saved %s of %s" % (saved, exports_of(source)))


def check_run(program, what, original, saved, names, locale, reference, work, tally):
    """Converts the originals with `names` taken from `saved`; checks the outcome."""
    folder = tempfile.mkdtemp(dir=work)
    for name in exports_of(original):
        source = saved if name in names else original
        shutil.copyfile(os.path.join(source, name), os.path.join(folder, name))
    before = {n: read(os.path.join(folder, n)) for n in exports_of(folder)}
    code, err = convert(program, folder, locale)
    year_file = os.path.join(folder, "_%s.TXT" % YEAR)
    changed = any(before[n] != read(os.path.join(original, n)) for n in names)
    if code == 0:
        written = read(year_file)
        if written == reference:
            tally["identical" if changed else "unchanged"] += 1
        elif spelled_alike(reference, written):
            tally["spelled otherwise"] += 1
        else:
            fail("%s: exit 0 with another year file" % what)
        return "identical" if written == reference else "spelled otherwise"
    if HINT not in err:
        fail("%s: exit %d without the hint line:\n%s" % (what, code, err))
    if code not in (1, 2) or os.path.exists(year_file):
        fail("%s: exit %d, year file %s" % (what, code, os.path.exists(year_file)))
    if {n: read(os.path.join(folder, n)) for n in exports_of(folder)} != before:
        fail("%s: an export was deleted or changed after a refusal" % what)
    tally["refused"] += 1
    return "refused"


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    program, example, tools = (os.path.abspath(a) for a in argv[1:])
    if shutil.which("soffice") is None:
        fail("soffice not found: install libreoffice-calc-nogui (tools/setup-debian.sh)")
    work = tempfile.mkdtemp(prefix="jahrtab-sheet-")
    try:
        years = {"points": os.path.join(work, "points"), "commas": os.path.join(work, "commas")}
        shutil.copytree(example, years["points"])
        subprocess.run([sys.executable, os.path.join(tools, "comma_year.py"), example,
                        years["commas"], YEAR], check=True, stdout=subprocess.DEVNULL)
        references = {}
        for year, folder in years.items():
            copy = os.path.join(work, "reference-" + year)
            shutil.copytree(folder, copy)
            code, err = convert(program, copy, YEARS[year][0])
            if code != 0:
                fail("the %s year converts with exit %d: %s" % (year, code, err))
            references[year] = read(os.path.join(copy, "_%s.TXT" % YEAR))
        tally = {"unchanged": 0, "identical": 0, "spelled otherwise": 0, "refused": 0}
        read_as_original = 0
        for setting, options in SETTINGS.items():
            for calc_language, locale in LOCALES.items():
                for year, folder in years.items():
                    program_locale, language = YEARS[year]
                    opened = (options[0].format(language=language), options[1])
                    saved = os.path.join(work, "-".join((setting, calc_language, year)))
                    through_calc(folder, saved, locale, opened,
                                 os.path.join(work, "profile-" + calc_language))
                    names = exports_of(folder)
                    outcomes = []
                    for name in names + [None]:
                        taken = names if name is None else [name]
                        what = "%s, Calc %s, %s year, %s" % (
                            setting, calc_language, year, "all thirteen" if name is None else name)
                        outcome = check_run(program, what, folder, saved, taken, program_locale,
                                            references[year], work, tally)
                        outcomes.append(outcome)
                        marks = (b'\t"', b" PM", b" AM")
                        if (setting == "defaults" and name is not None and outcome == "identical"
                                and any(m in read(os.path.join(saved, name)) for m in marks)):
                            read_as_original += 1
                    print("%-8s Calc %s %-6s: %s" % (setting, calc_language, year,
                                                    " ".join(o[0] for o in outcomes)))
                    if setting == "guide" and any(o != "identical" for o in outcomes):
                        fail("the guide's settings changed the year file (%s)" % saved)
        print("runs: %s; exports quoted or with 12-hour times read as the original: %d" % (
            ", ".join("%d %s" % (v, k) for k, v in tally.items()), read_as_original))
        # Calc's defaults quote cells and write 12-hour times in en-US: exports changed so must be
        # among those read as the original, or the test did not see those paths at all.
        if read_as_original == 0:
            fail("no export with quotes or 12-hour times was read as the original")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
