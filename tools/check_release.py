#!/usr/bin/env python3
"""Checks the release in dist/ as a user would meet it: unpacks each artifact and looks at what
is inside, reads the Windows program's version block, manifest and icon back (python3-pefile),
checks LIESMICH.TXT's bytes, the man page and the checksums, and runs the Windows program from
the zip under Wine (an X server such as xvfb-run gives) on its example year, directly and through
the starter .bat, against the Linux program from the tarball.

  check_release.py DIST --version 1.0.0 --source PROJECT_ROOT --wineprefix PREFIX

Prints one line per check and closes with "N passed, N failed"; exit code 0 when all passed.
"""

import argparse
import hashlib
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tarfile
import tempfile
import xml.etree.ElementTree as ElementTree
import zipfile

import pefile

import export_codes
import texts

EXPORTS = sorted(f"{code}2026.TXT" for code in export_codes.ALL)
BAT = "Jahrbuch umwandeln.bat"
MIB = 1024 * 1024

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10/11",
}


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, what, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"ok: {what}", flush=True)
        else:
            self.failed += 1
            print(f"FAILED: {what}" + (f": {detail}" if detail else ""), flush=True)
        return ok


def crlf_only(data):
    """Every line ends with CR LF: no LF without CR before it, no CR without LF after it."""
    return data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r") and data.endswith(b"\r\n")


# ---------------------------------------------------------------------------------------------
# The Windows program.

def version_strings(pe):
    """{lang-codepage block: {name: value}} and the translations of the version block."""
    blocks, translations = {}, []
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                blocks[table.LangID.decode()] = {k.decode(): v.decode()
                                                 for k, v in table.entries.items()}
            for var in getattr(entry, "Var", []):
                translations += list(var.entry.values())
    return blocks, translations


def resource(pe, type_id, name_id):
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != type_id:
            continue
        for entry in kind.directory.entries:
            if entry.id == name_id:
                data_entry = entry.directory.entries[0].data
                rva, size = data_entry.struct.OffsetToData, data_entry.struct.Size
                return pe.get_data(rva, size), data_entry.lang, data_entry.sublang
    return None, None, None


def check_windows_program(checks, path, version):
    size = os.path.getsize(path)
    checks.check(f"JAHRTAB.EXE is stripped and small ({size} bytes, under 1 MiB)", size < MIB)
    pe = pefile.PE(path)
    sections = [s.Name.rstrip(b"\0").decode() for s in pe.sections]
    checks.check("JAHRTAB.EXE has no debug sections", not any(s.startswith(".debug")
                                                              for s in sections), str(sections))
    checks.check("JAHRTAB.EXE is a GUI program (no console)",
                 pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])

    blocks, translations = version_strings(pe)
    german = blocks.get("040704E4", {})
    checks.check("version block in German, code page 1252 (040704E4)", bool(german),
                 str(list(blocks)))
    checks.check("version block translation 0407/1252", 0x04E40407 in [
        int(t.split()[1], 16) << 16 | int(t.split()[0], 16) for t in translations], str(translations))
    expected = {"ProductName": "JAHRTAB", "OriginalFilename": "JAHRTAB.EXE",
                "FileVersion": version, "ProductVersion": version}
    for key, value in expected.items():
        checks.check(f"version block {key} is {value!r}", german.get(key) == value,
                     repr(german.get(key)))
    checks.check("version block has a FileDescription", bool(german.get("FileDescription")))
    copyright_text = german.get("LegalCopyright", "")
    checks.check("version block LegalCopyright with © and the MIT licence",
                 "©" in copyright_text and "MIT" in copyright_text, repr(copyright_text))
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16,
               fixed.FileVersionLS & 0xFFFF]
    checks.check("fixed file version is the version",
                 numbers == [int(n) for n in version.split(".")] + [0], str(numbers))

    manifest, lang, sublang = resource(pe, 24, 1)
    if not checks.check("manifest resource (type 24, name 1)", manifest is not None):
        return
    checks.check("resources are German (language 7, sublanguage 1)", (lang, sublang) == (7, 1),
                 f"{lang}/{sublang}")
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        checks.check("manifest is well-formed XML", False, str(error))
        return
    def all_named(local):
        return [e for e in root.iter() if e.tag.split("}")[-1] == local]
    identity = [e for e in all_named("assemblyIdentity") if e.get("name") == "JAHRTAB"]
    checks.check("manifest identity carries the version",
                 bool(identity) and identity[0].get("version") == version + ".0",
                 str([e.attrib for e in identity]))
    levels = [e.get("level") for e in all_named("requestedExecutionLevel")]
    checks.check("manifest asks for asInvoker", levels == ["asInvoker"], str(levels))
    os_ids = {e.get("Id") for e in all_named("supportedOS")}
    checks.check("manifest supportedOS Vista to 11", os_ids == set(SUPPORTED_OS), str(os_ids))
    awareness = [e.text for e in all_named("dpiAwareness")]
    checks.check("manifest PerMonitorV2 DPI awareness",
                 len(awareness) == 1 and awareness[0].split(",")[0].strip() == "PerMonitorV2",
                 str(awareness))
    long_paths = [e.text for e in all_named("longPathAware")]
    checks.check("manifest longPathAware", long_paths == ["true"], str(long_paths))
    controls = [e.attrib for e in all_named("assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    checks.check("manifest Common Controls 6", len(controls) == 1 and
                 controls[0].get("version") == "6.0.0.0", str(controls))

    group, _, _ = resource(pe, 14, 1)
    if checks.check("icon group resource", group is not None):
        count = struct.unpack_from("<HHH", group)[2]
        sizes = sorted((struct.unpack_from("<B", group, 6 + 14 * k)[0] or 256)
                       for k in range(count))
        checks.check("icon from 16 to 256 pixels", sizes[0] == 16 and sizes[-1] == 256 and
                     32 in sizes and 48 in sizes, str(sizes))


# ---------------------------------------------------------------------------------------------
# The zip.

def check_zip(checks, path, version, source, unpacked):
    with zipfile.ZipFile(path) as archive:
        names = sorted(n for n in archive.namelist() if not n.endswith("/"))
        archive.extractall(unpacked)
    expected = sorted(["JAHRTAB.EXE", "LIESMICH.TXT", BAT, "LICENSE.txt"] +
                      [f"Beispiel/2026/{n}" for n in EXPORTS] +
                      [f"Beispiel/2026-Komma/{n}" for n in EXPORTS])
    checks.check("zip holds the program, the guide, the .bat, the licence and the example year",
                 names == expected, f"{sorted(set(names) ^ set(expected))}")

    check_windows_program(checks, os.path.join(unpacked, "JAHRTAB.EXE"), version)

    with open(os.path.join(unpacked, "LIESMICH.TXT"), "rb") as f:
        guide = f.read()
    checks.check("LIESMICH.TXT has CR LF line ends only", crlf_only(guide))
    try:
        guide.decode("utf-8")
        utf8 = any(b >= 0x80 for b in guide)
    except UnicodeDecodeError:
        utf8 = False
    checks.check("LIESMICH.TXT is Windows-1252 (umlauts as single bytes, no UTF-8)",
                 not utf8 and b"\xe4" in guide and b"\xfc" in guide)
    text = guide.decode("cp1252")
    checks.check("LIESMICH.TXT lines fit Notepad (at most 100 characters)",
                 max(len(line) for line in text.split("\r\n")) <= 100)
    for piece in ["JAHRTAB " + version, "start \"\" /wait", "%ERRORLEVEL%", "keep", BAT,
                  "Verknüpfung", "Ausführen in", "ziehen", "Senden an", "SHA256SUMS",
                  "certutil -hashfile", "Get-FileHash", "signiert", "Dezimaltrennzeichen",
                  "Komma", f"jahrtab-{version}-win64.zip"]:
        checks.check(f"LIESMICH.TXT mentions {piece!r}", piece in text)
    # Every message the Windows program can show, from vocabulary/texts.h itself.
    missing = texts.unexplained(text, "windows")
    for message in texts.MESSAGES:
        if message.system in (None, "windows"):
            checks.check(f"LIESMICH.TXT explains {message.name} {message.text[:60]!r}",
                         message not in missing)

    with open(os.path.join(unpacked, BAT), "rb") as f:
        bat = f.read()
    checks.check("the .bat has CR LF line ends and only ASCII", crlf_only(bat) and
                 all(b < 0x80 for b in bat))
    with open(os.path.join(unpacked, "LICENSE.txt"), "rb") as f:
        licence = f.read()
    checks.check("LICENSE.txt is the MIT licence with CR LF", crlf_only(licence) and
                 licence.startswith(b"MIT License"))
    same = all(open(os.path.join(unpacked, "Beispiel", "2026", n), "rb").read() ==
               open(os.path.join(source, "examples", "2026", n), "rb").read() for n in EXPORTS)
    checks.check("Beispiel/2026 is the bundled example year", same)
    moon = open(os.path.join(unpacked, "Beispiel", "2026-Komma", "_MO2026.TXT"), "rb").read()
    checks.check("Beispiel/2026-Komma has decimal commas", b"0,9" in moon and b"0.9" not in moon)


# ---------------------------------------------------------------------------------------------
# The tarball and the .deb.

def man_warnings(page):
    result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], capture_output=True,
                            env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"), check=False)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode()


def check_tarball(checks, path, version, source, unpacked):
    top = f"jahrtab-{version}-linux-x86_64"
    with tarfile.open(path) as archive:
        members = {m.name: m for m in archive.getmembers() if m.isfile()}
        archive.extractall(unpacked)
    expected = {f"{top}/{n}" for n in [
        "bin/jahrtab", "share/man/man1/jahrtab.1.gz", "share/doc/jahrtab/README.md",
        "share/doc/jahrtab/LICENSE", "share/doc/jahrtab/CHANGELOG.md",
        "share/doc/jahrtab/copyright", "share/doc/jahrtab/changelog.gz",
        "share/doc/jahrtab/docs/screenshot-info.png", "share/doc/jahrtab/docs/screenshot-error.png"]
        + [f"share/doc/jahrtab/examples/{folder}/{n}" for folder in ("2026", "2026-Komma")
           for n in EXPORTS]}
    checks.check("tarball holds bin/jahrtab, the man page, README, licence, changelogs, the "
                 "copyright file and the example year twice", set(members) == expected,
                 f"{sorted(set(members) ^ expected)}")
    same = all(open(os.path.join(unpacked, top, "share", "doc", "jahrtab", "examples", "2026", n),
                    "rb").read() == open(os.path.join(source, "examples", "2026", n), "rb").read()
               for n in EXPORTS)
    checks.check("share/doc/jahrtab/examples/2026 is the bundled example year", same)
    program = os.path.join(unpacked, top, "bin", "jahrtab")
    if not checks.check("bin/jahrtab is executable", os.path.isfile(program) and
                        os.stat(program).st_mode & stat.S_IXUSR):
        return None
    run = subprocess.run([program, "--version"], capture_output=True, text=True, check=False)
    checks.check(f"bin/jahrtab --version prints 'jahrtab {version}'",
                 (run.returncode, run.stdout) == (0, f"jahrtab {version}\n"), repr(run.stdout))
    symbols = subprocess.run(["file", program], capture_output=True, text=True, check=False)
    checks.check("bin/jahrtab is stripped", ", stripped" in symbols.stdout, symbols.stdout)
    checks.check("bin/jahrtab is linked statically (it loads no library)",
                 "static-pie linked" in symbols.stdout, symbols.stdout)
    # Each example as its locale reads it (points in C.UTF-8, commas in de_DE.UTF-8): the same
    # year file.
    year_files = []
    for folder, locale in (("2026", "C.UTF-8"), ("2026-Komma", "de_DE.UTF-8")):
        work = os.path.join(unpacked, "try-" + folder)
        shutil.copytree(os.path.join(unpacked, top, "share", "doc", "jahrtab", "examples", folder),
                        work)
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        env["LANG"] = locale
        tried = subprocess.run([program, "2026", "keep"], cwd=work, env=env, capture_output=True,
                               text=True, check=False)
        checks.check(f"bin/jahrtab converts examples/{folder} under LANG={locale}",
                     tried.returncode == 0, tried.stderr)
        path = os.path.join(work, "_2026.TXT")
        year_files.append(open(path, "rb").read() if os.path.exists(path) else None)
    checks.check("examples/2026 and examples/2026-Komma give the same year file",
                 year_files[0] is not None and year_files[0] == year_files[1])
    code, out, err = man_warnings(os.path.join(unpacked, top, "share", "man", "man1",
                                               "jahrtab.1.gz"))
    checks.check("man -l renders the man page without warnings", code == 0 and err == "", err)
    for section in ["NAME", "ÜBERSICHT", "BESCHREIBUNG", "EXPORTE", "JAHRESDATEI", "MELDUNGEN",
                    "EXITSTATUS", "DATEIEN", "BEISPIELE", f"jahrtab {version}", "examples/2026",
                    "examples/2026-Komma"]:
        checks.check(f"man page has {section!r}", section in out)
    return program


def check_deb(checks, path, version):
    def field(name):
        return subprocess.run(["dpkg-deb", "-f", path, name], capture_output=True, text=True,
                              check=True).stdout.strip()
    checks.check(".deb package jahrtab", field("Package") == "jahrtab")
    checks.check(f".deb version {version}", field("Version") == version, field("Version"))
    checks.check(".deb for amd64", field("Architecture") == "amd64")
    checks.check(".deb depends on no library (the program is static)", field("Depends") == "",
                 field("Depends"))
    listing = subprocess.run(["dpkg-deb", "-c", path], capture_output=True, text=True,
                             check=True).stdout
    for member in ["./usr/bin/jahrtab", "./usr/share/man/man1/jahrtab.1.gz",
                   "./usr/share/doc/jahrtab/README.md", "./usr/share/doc/jahrtab/LICENSE",
                   "./usr/share/doc/jahrtab/copyright", "./usr/share/doc/jahrtab/changelog.gz"] + [
                       f"./usr/share/doc/jahrtab/examples/{folder}/{n}"
                       for folder in ("2026", "2026-Komma") for n in EXPORTS]:
        checks.check(f".deb installs {member}", re.search(" " + re.escape(member) + "$", listing,
                                                          re.M) is not None)
    # Debian's checks of a package: no error (warnings are told).
    lint = subprocess.run(["lintian", "--allow-root", path], capture_output=True, text=True,
                          check=False)
    errors = [line for line in lint.stdout.splitlines() if line.startswith("E: ")]
    for line in lint.stdout.splitlines():
        if line.startswith("W: "):
            print(f"  lintian {line}")
    checks.check("lintian finds no error in the .deb", lint.returncode in (0, 1) and not errors,
                 "\n".join(errors) or lint.stderr)


def check_sums(checks, dist, artifacts):
    with open(os.path.join(dist, "SHA256SUMS")) as f:
        lines = [line.split() for line in f.read().splitlines() if line.strip()]
    listed = {name.lstrip("*"): digest for digest, name in lines}
    checks.check("SHA256SUMS lists the three artifacts", sorted(listed) == sorted(artifacts),
                 str(sorted(listed)))
    for name in artifacts:
        with open(os.path.join(dist, name), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        checks.check(f"SHA256SUMS matches {name}", listed.get(name) == digest)
    result = subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=dist,
                            capture_output=True, text=True, check=False)
    checks.check("sha256sum --check SHA256SUMS", result.returncode == 0, result.stdout + result.stderr)


# ---------------------------------------------------------------------------------------------
# Runs under Wine.

def check_wine_runs(checks, source, unpacked_zip, linux_program, prefix, work):
    sys.path.insert(0, os.path.join(source, "tests", "wine"))
    import wine_e2e  # pylint: disable=import-outside-toplevel

    wine_e2e.ensure_prefix(prefix)
    exe = os.path.join(unpacked_zip, "JAHRTAB.EXE")
    log = lambda text: print(text, flush=True)
    year_files = {}
    for folder, windows_lang, linux_lang in [("2026", "en_US.UTF-8", "C"),
                                              ("2026-Komma", "de_DE.UTF-8", "de_DE.UTF-8")]:
        example = os.path.join(unpacked_zip, "Beispiel", folder)
        twins = {}
        for side in ("linux", "windows"):
            twins[side] = os.path.join(work, folder, side)
            shutil.copytree(example, twins[side])
        linux = wine_e2e.run_linux(linux_program, twins["linux"], ["2026", "keep"], linux_lang)
        code, boxes = wine_e2e.run_windows(exe, twins["windows"], ["2026", "keep"], prefix,
                                           windows_lang, log)
        checks.check(f"JAHRTAB.EXE from the zip converts Beispiel/{folder} ({windows_lang}) with "
                     "its end box", code == 0 and boxes == [("Info", wine_e2e.DONE_KEPT)],
                     f"exit {code}, boxes {boxes}")
        checks.check(f"the Linux program from the tarball converts Beispiel/{folder}",
                     linux[0] == 0, linux[2])
        windows_year = os.path.join(twins["windows"], "_2026.TXT")
        linux_year = os.path.join(twins["linux"], "_2026.TXT")
        same = (os.path.exists(windows_year) and os.path.exists(linux_year) and
                open(windows_year, "rb").read() == open(linux_year, "rb").read())
        checks.check(f"both year files of Beispiel/{folder} are byte-identical", same)
        if same:
            year_files[folder] = open(windows_year, "rb").read()
    checks.check("decimal points and decimal commas give the same year file",
                 len(year_files) == 2 and year_files["2026"] == year_files["2026-Komma"])

    # The starter .bat beside the program in the folder of the exports, started from elsewhere;
    # its exit code is the program's.
    for year, exit_code, title in [("2026", 0, "Info"), ("2025", 2, "FEHLER")]:
        folder = os.path.join(work, f"bat {year}", "Astro Jahr")
        shutil.copytree(os.path.join(unpacked_zip, "Beispiel", "2026"), folder)
        for name in ("JAHRTAB.EXE", BAT):
            shutil.copy(os.path.join(unpacked_zip, name), folder)
        bat = wine_e2e.windows_path(os.path.join(folder, BAT))
        code, boxes = wine_e2e.run_windows("cmd", os.path.dirname(folder), ["/c", bat, year, "keep"],
                                           prefix, "en_US.UTF-8", log)
        checks.check(f"'{BAT}' {year} keep: exit code {exit_code} and a box {title}",
                     code == exit_code and [t for t, _ in boxes] == [title],
                     f"exit {code}, boxes {boxes}")
        if exit_code == 0:
            checks.check(f"'{BAT}' wrote the year file beside itself and kept the exports",
                         sorted(os.listdir(folder)) == sorted(EXPORTS + ["_2026.TXT", BAT,
                                                                         "JAHRTAB.EXE"]))
    subprocess.run(["wineserver", "-k"], env=wine_e2e.wine_environment(prefix, "C"), check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("dist")
    parser.add_argument("--version", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--wineprefix", required=True)
    options = parser.parse_args()
    dist, version = os.path.abspath(options.dist), options.version
    source = os.path.abspath(options.source)
    artifacts = [f"jahrtab-{version}-win64.zip", f"jahrtab-{version}-linux-x86_64.tar.gz",
                 f"jahrtab_{version}_amd64.deb"]
    checks = Checks()
    present = sorted(os.listdir(dist))
    checks.check("dist/ holds the three artifacts and SHA256SUMS",
                 present == sorted(artifacts + ["SHA256SUMS"]), str(present))

    work = tempfile.mkdtemp(prefix="jahrtab-release-check-")
    try:
        zip_dir, tar_dir = os.path.join(work, "zip"), os.path.join(work, "tar")
        check_zip(checks, os.path.join(dist, artifacts[0]), version, source, zip_dir)
        program = check_tarball(checks, os.path.join(dist, artifacts[1]), version, source, tar_dir)
        check_deb(checks, os.path.join(dist, artifacts[2]), version)
        check_sums(checks, dist, artifacts)
        if program and "DISPLAY" in os.environ:
            check_wine_runs(checks, source, zip_dir, program, os.path.abspath(options.wineprefix),
                            os.path.join(work, "runs"))
        else:
            checks.check("Wine runs (need the tarball's program and an X display)", False)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"release: {checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
