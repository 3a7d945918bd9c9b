#!/usr/bin/env python3
"""Times the converter on the largest year its tables hold, against copying the same bytes.

    python3 tools/bench.py [PROGRAM] [RUNS]

PROGRAM defaults to build/jahrtab. The largest year is made by tools/make_largest_year.py in a
scratch folder; each run converts it with keep (so the exports stay for the next run), and each
copy run is `cat` of the thirteen exports into one file in the same folder. Prints the median
wall times, their ratios, and the converter's peak memory (maximum resident set size). The
converter is timed twice: replacing the year file of the run before (the rename over an existing
file makes the file system write the new one out first) and in a folder without a year file.
"""
import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, cwd):
    """Wall time of one run."""
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def peak_memory_kib(command, cwd):
    """The run's peak memory (maximum resident set size), measured by GNU time, which starts the
    program from a small process of its own (a child forked from Python would count Python's
    pages)."""
    if not os.path.exists("/usr/bin/time"):
        return None
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=cwd, check=True,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(done.stderr.strip().splitlines()[-1])


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                              os.path.join(HERE, "..", "build", "jahrtab"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    with tempfile.TemporaryDirectory(prefix="jahrtab-bench-") as folder:
        subprocess.run([sys.executable, os.path.join(HERE, "make_largest_year.py"), folder],
                       check=True)
        exports = sorted(os.path.basename(p) for p in glob.glob(os.path.join(folder, "_??2026.TXT")))
        size = sum(os.path.getsize(os.path.join(folder, e)) for e in exports)
        convert = [program, "2026", "keep"]
        copy = ["sh", "-c", "exec cat " + " ".join(exports) + " > copy.out"]
        # The copy runs through sh, which execs cat; the converter is started the same way so that
        # both pay for the same start.
        convert_sh = ["sh", "-c", "exec " + " ".join(convert)]
        for _ in range(5):  # warm the caches
            timed(convert_sh, folder)
            timed(copy, folder)
        conversion, fresh, copying = [], [], []
        year_file = os.path.join(folder, "_2026.TXT")
        for _ in range(runs):  # interleaved, so that load on the machine hits all alike
            conversion.append(timed(convert_sh, folder))  # replaces the previous year file
            os.remove(year_file)
            fresh.append(timed(convert_sh, folder))  # no year file there before
            copying.append(timed(copy, folder))
        peak_kib = max(peak_memory_kib(convert, folder) or 0 for _ in range(5))
        out = os.path.getsize(os.path.join(folder, "_2026.TXT"))
    c, f, k = (statistics.median(conversion), statistics.median(fresh),
               statistics.median(copying))
    print("input: 13 exports, %d bytes; year file: %d bytes" % (size, out))
    print("runs: %d of each" % runs)
    print("conversion median, replacing an older year file: %.2f ms" % (c * 1000))
    print("conversion median, no year file before:          %.2f ms" % (f * 1000))
    print("copy (cat) median:                               %.2f ms" % (k * 1000))
    print("ratio: %.2f (replacing), %.2f (no year file before)" % (c / k, f / k))
    if peak_kib:
        print("converter peak memory (max RSS, largest of 5 runs): %.1f MiB" % (peak_kib / 1024))
    else:
        print("converter peak memory: not measured (no /usr/bin/time)")


if __name__ == "__main__":
    main()
