#!/usr/bin/env python3
"""Times the converter on the largest year its tables hold, against the floor of any conversion.

    python3 tools/bench.py [--runs N] [--folder DIR] [--no-pin] [PROGRAM ...]
    python3 tools/bench.py --phases [--runs N] [--folder DIR] [--no-pin] [PROGRAM ...]
    python3 tools/bench.py --parts [--runs N] [--folder DIR] [--no-pin] [PHASE-PROGRAM]

PROGRAM defaults to build/jahrtab. The largest year is made by tools/make_largest_year.py in a
scratch folder on a tmpfs (/dev/shm unless --folder names another), so that the disk does not
decide the figures, and left for 2 seconds, as a converter meets its exports (builds before
the content was compared always read exports written less than 2 seconds before a second time); every run is on one processor unless --no-pin is given. The floor is tools/bench_floor.c,
built here with cc: it reads the thirteen exports to their ends, writes a file of the year file's
size, syncs it, renames it over the year file and syncs the folder, which is what any converter
that keeps its output safe must do.

The converter (with keep, so the exports stay) and the floor run in turn, N pairs after a few
runs to warm the caches, each started and timed by the small launcher of bench_floor.c. Printed:
the medians of both, the median and the spread of the ratios pair by pair (a ratio of one pair
holds when the speed of the machine drifts), and the converter's peak memory (the largest
maximum resident set size of all its runs). Several converters (say the builds before and after
a change) run in turn, each with its floor run, and are printed side by side. Also timed: the
start of the converter on a folder without exports (its start-up, the locale, the existence
checks and the message) against a program that does nothing.

With --phases, PROGRAM defaults to build/jahrtab_phases (tools/phase_times.cpp), which converts
once and prints the microseconds of each phase; the medians over N runs are printed as a table.
Several phase programs (say the builds before and after a change) run in turn, a column each;
the start is timed with the converter `jahrtab` beside each of them.

With --parts, what a conversion pays before it computes anything, each part timed against a
program that does nothing (all in turn, N times): loading the C library's mathematics (the floor's
C file built with it), mapping in the tables' memory (of the size the phase program reports; also
in one huge page, as the static release program maps it), and the floor's reading and writing;
their sum against the floor is the lowest ratio a converter with these tables could reach.
"""
import argparse
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import export_codes  # noqa: E402  (the codes as vocabulary/exports.h has them)
YEAR = "2026"


def tmpfs_parent():
    """/dev/shm when it is a tmpfs mount, else None."""
    try:
        with open("/proc/mounts") as mounts:
            for line in mounts:
                fields = line.split()
                if len(fields) > 2 and fields[1] == "/dev/shm" and fields[2] == "tmpfs":
                    return "/dev/shm"
    except OSError:
        pass
    return None


def build_floor(scratch):
    floor = os.path.join(scratch, "bench_floor")
    subprocess.run(["cc", "-O2", "-o", floor, os.path.join(HERE, "bench_floor.c")], check=True)
    return floor


def launch(floor, command, cwd):
    """One run started by the launcher: (wall seconds, peak KiB, exit code)."""
    done = subprocess.run([floor, "run"] + command, cwd=cwd, check=True, stdout=subprocess.PIPE,
                          text=True)
    micros, peak_kib, code = (int(x) for x in done.stdout.split())
    return micros / 1e6, peak_kib, code


def spread(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 10], ordered[(len(ordered) * 9) // 10]


def time_start(program, runs, folder, floor):
    """The converter started on a folder without exports (it checks for all thirteen and ends
    with its message), and a program that does nothing, in turn: their wall times."""
    empty_folder = tempfile.mkdtemp(prefix="jahrtab-bench-empty-", dir=os.path.dirname(folder))
    start, nothing = [], []
    for n in range(runs + 5):
        s, _, _ = launch(floor, [program, YEAR], empty_folder)
        e, _, _ = launch(floor, [floor, "empty"], empty_folder)
        if n >= 5:
            start.append(s)
            nothing.append(e)
    os.rmdir(empty_folder)
    return start, nothing


def bench(programs, runs, folder, floor):
    """Each converter in turn with a run of the floor after it, runs times after 5 rounds to warm
    the caches; one program prints its figures, several print them side by side."""
    exports = sorted(glob.glob(os.path.join(folder, "_??%s.TXT" % YEAR)))
    size = sum(os.path.getsize(e) for e in exports)
    year_file = os.path.join(folder, "_%s.TXT" % YEAR)
    out_size = None
    for program in programs:
        _, _, code = launch(floor, [program, YEAR, "keep"], folder)
        if code != 0:
            sys.exit("bench: %s ended with exit code %d" % (program, code))
        if out_size is not None and os.path.getsize(year_file) != out_size:
            sys.exit("bench: the converters write year files of different sizes")
        out_size = os.path.getsize(year_file)
    floor_command = [floor, "floor", YEAR, str(out_size)] + export_codes.ALL
    figures = [{"conversion": [], "floor": [], "ratio": [], "peak": []} for _ in programs]
    for n in range(runs + 5):  # in turn, so that load on the machine hits all alike
        for k, program in enumerate(programs):
            c, peak, code = launch(floor, [program, YEAR, "keep"], folder)
            f, _, _ = launch(floor, floor_command, folder)
            if code != 0:
                sys.exit("bench: %s ended with exit code %d" % (program, code))
            if n >= 5:
                figures[k]["conversion"].append(c)
                figures[k]["floor"].append(f)
                figures[k]["ratio"].append(c / f)
                figures[k]["peak"].append(peak)
    starts = [time_start(program, runs, folder, floor) for program in programs]

    print("input: %d exports, %d bytes; year file: %d bytes; folder on %s" %
          (len(exports), size, out_size, "tmpfs" if tmpfs_parent() and
           folder.startswith(tmpfs_parent()) else "the file system of " + folder))
    print("runs: %d pairs" % runs + (" of each program, the programs in turn" if len(programs) > 1
                                      else ""))
    if len(programs) == 1:
        f = figures[0]
        start, nothing = starts[0]
        low, high = spread(f["ratio"])
        print("conversion median:               %6.2f ms" % (statistics.median(f["conversion"]) * 1000))
        print("floor median:                    %6.2f ms" % (statistics.median(f["floor"]) * 1000))
        print("ratio, median of pairs:          %6.2f (10%%-90%%: %.2f-%.2f)" %
              (statistics.median(f["ratio"]), low, high))
        print("converter peak memory (max RSS): %6.1f MiB" % (max(f["peak"]) / 1024))
        print("start without exports:           %6.2f ms (a program that does nothing: %.2f ms)" %
              (statistics.median(start) * 1000, statistics.median(nothing) * 1000))
        return
    for k, program in enumerate(programs):
        print("  [%d] %s" % (k + 1, program))
    print("  %-34s" % "" + "".join("%13s" % ("[%d]" % (k + 1)) for k in range(len(programs))))
    rows = [
        ("conversion median, ms", lambda f, s: "%.2f" % (statistics.median(f["conversion"]) * 1000)),
        ("floor median, ms", lambda f, s: "%.2f" % (statistics.median(f["floor"]) * 1000)),
        ("ratio, median of pairs", lambda f, s: "%.2f" % statistics.median(f["ratio"])),
        ("  10%-90%", lambda f, s: "%.2f-%.2f" % spread(f["ratio"])),
        ("peak memory (max RSS), MiB", lambda f, s: "%.1f" % (max(f["peak"]) / 1024)),
        ("start without exports, ms", lambda f, s: "%.2f" % (statistics.median(s[0]) * 1000)),
        ("a program doing nothing, ms", lambda f, s: "%.2f" % (statistics.median(s[1]) * 1000)),
    ]
    for label, value in rows:
        print("  %-34s" % label +
              "".join("%13s" % value(f, s) for f, s in zip(figures, starts)))


def phases(programs, runs, folder, floor):
    """Each phase program in turn, runs times after 5 runs to warm up; the medians side by side."""
    names = ["read", "pair", "moon", "write"]
    figures = [{name: [] for name in names} for _ in programs]
    for n in range(runs + 5):
        for k, program in enumerate(programs):
            done = subprocess.run([program, YEAR], cwd=folder, check=True,
                                  stdout=subprocess.PIPE, text=True)
            words = done.stdout.split()
            if n >= 5:
                for name, value in zip(words[0::2], words[1::2]):
                    figures[k][name].append(int(value))
    starts = []
    for program in programs:
        converter = os.path.join(os.path.dirname(program), "jahrtab")
        starts.append(time_start(converter, runs, folder, floor)
                      if os.path.exists(converter) else None)
    labels = {"read": "reading the exports", "pair": "pairing", "moon": "moon distances",
              "write": "writing the year file"}
    print("phase medians over %d runs, in us (the programs in turn):" % runs)
    for k, program in enumerate(programs):
        print("  [%d] %s" % (k + 1, program))
    print("  %-34s" % "phase" + "".join("%8s" % ("[%d]" % (k + 1)) for k in range(len(programs))))
    for name in names:
        print("  %-34s" % labels[name] +
              "".join("%8d" % statistics.median(f[name]) for f in figures))
    if all(starts):
        print("  %-34s" % "start without exports" +
              "".join("%8d" % (statistics.median(s[0]) * 1e6) for s in starts))
        print("  %-34s" % "start of a program doing nothing" +
              "".join("%8d" % (statistics.median(s[1]) * 1e6) for s in starts))


def parts(phase_program, runs, folder, floor, scratch):
    """The costs that come before any computing, each against a program that does nothing."""
    with_libm = os.path.join(scratch, "bench_floor_libm")
    subprocess.run(["cc", "-O2", "-DWITH_LIBM", "-o", with_libm,
                    os.path.join(HERE, "bench_floor.c"), "-lm"], check=True)
    table_bytes = int(subprocess.run([phase_program, "--table-bytes"], check=True,
                                     stdout=subprocess.PIPE, text=True).stdout)
    # The floor writes a file of the year file's size: the converter beside the phase program
    # writes the year file once.
    converter = os.path.join(os.path.dirname(phase_program), "jahrtab")
    _, _, code = launch(floor, [converter, YEAR, "keep"], folder)
    if code != 0:
        sys.exit("bench: %s ended with exit code %d" % (converter, code))
    out_size = os.path.getsize(os.path.join(folder, "_%s.TXT" % YEAR))
    commands = {
        "nothing": [floor, "empty"],
        "libm": [with_libm, "empty"],
        "tables": [floor, "tables", str(table_bytes)],
        "huge": [floor, "tables", str(table_bytes), "huge"],
        "floor": [floor, "floor", YEAR, str(out_size)] + export_codes.ALL,
    }
    times = {name: [] for name in commands}
    for n in range(runs + 5):
        for name, command in commands.items():
            t, _, _ = launch(floor, command, folder)
            if n >= 5:
                times[name].append(t)
    median = {name: statistics.median(values) * 1e6 for name, values in times.items()}
    nothing = median["nothing"]
    rows = [
        ("starting a process (a program that does nothing)", nothing),
        ("loading the C library's mathematics", median["libm"] - nothing),
        ("the tables' memory (%d bytes, mapped in at once)" % table_bytes,
         median["tables"] - nothing),
        ("the floor's reading and writing", median["floor"] - nothing),
    ]
    total = sum(value for _, value in rows)
    print("what a conversion pays before it computes anything, medians of %d runs in us:" % runs)
    for label, value in rows:
        print("  %-52s %6.0f" % (label, value))
    print("  %-52s %6.0f (ratio %.2f against the floor's %.0f)" %
          ("together", total, total / median["floor"], median["floor"]))
    # The static release program loads no library and maps its tables in one huge page.
    static = median["huge"] + median["floor"] - nothing
    print("  %-52s %6.0f" % ("the tables in one huge page instead", median["huge"] - nothing))
    print("  %-52s %6.0f (ratio %.2f)" % ("together, as the static release program pays",
                                          static, static / median["floor"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("programs", nargs="*", metavar="PROGRAM")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--folder", help="a folder to make the scratch folder in")
    parser.add_argument("--phases", action="store_true")
    parser.add_argument("--parts", action="store_true")
    parser.add_argument("--no-pin", action="store_true",
                        help="let the runs move between processors (by default all run on one)")
    args = parser.parse_args()
    if not args.no_pin:
        # On one processor the runs do not wait for an idle one to wake up (on a virtual machine
        # that can cost a millisecond a process), so the figures are steadier.
        cpu = max(os.sched_getaffinity(0))
        os.sched_setaffinity(0, {cpu})
        print("all runs on processor %d (--no-pin to let them move)" % cpu)
    default = "jahrtab_phases" if args.phases or args.parts else "jahrtab"
    programs = [os.path.abspath(p) for p in
                args.programs or [os.path.join(HERE, "..", "build", default)]]
    parent = args.folder or tmpfs_parent()
    if parent is None:
        print("bench: no tmpfs at /dev/shm; the figures include the disk (--folder DIR to choose)")
    with tempfile.TemporaryDirectory(prefix="jahrtab-bench-") as scratch, \
            tempfile.TemporaryDirectory(prefix="jahrtab-bench-", dir=parent) as folder:
        floor = build_floor(scratch)
        subprocess.run([sys.executable, os.path.join(HERE, "make_largest_year.py"), folder],
                       check=True)
        # As a converter meets them: written before it starts. (Builds before the content was
        # compared always read exports less than 2 seconds old a second time: so they are timed
        # as they met their exports.)
        time.sleep(2.1)
        if args.parts:
            parts(programs[0], args.runs, folder, floor, scratch)
        elif args.phases:
            phases(programs, args.runs, folder, floor)
        else:
            bench(programs, args.runs, folder, floor)


if __name__ == "__main__":
    main()
