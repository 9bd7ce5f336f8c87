#!/usr/bin/env python3
"""Runs every workload of bench/workloads on kirune and on its peers (tclsh 8.6,
python3, perl, lua5.4) several times and prints the median wall time of each,
the ratio of kirune's time to each peer's, the peak memory of each, and the
start-up time of an empty program.

Each run is timed as a whole process, start-up included, and its peak memory
is the process's maximum resident set size as wait4 reports it; both are
taken by bench/spawn.c, compiled on the fly. The programs of one workload
must print the same text: a difference, a failed run or a timeout is flagged
in the tables and makes the exit status 1. Times never do: this is a
measurement, not a test.

    python3 bench/run.py                 every workload, 5 runs each
    python3 bench/run.py -n 11 -w 1 -w bulk
    python3 bench/run.py --csv runs.csv  also every single run as CSV

Interpreters that are missing are installed from Debian's packages first
(apt-get --no-install-recommends, through sudo when not root), and a C
compiler with them when there is none; kirune itself is build/kirune, made by
./setup.sh."""
import argparse
import csv
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORKLOADS = ROOT / "bench" / "workloads"
STARTUP = "0_start-up_(empty_program)"


class Interpreter:
    def __init__(self, name, extension, command, package):
        self.name, self.extension, self.command, self.package = name, extension, command, package

    def available(self):
        return shutil.which(self.command[0]) is not None


def interpreters(kirune):
    return [
        Interpreter("kirune", "krn", [str(kirune), "-console"], None),
        Interpreter("tclsh", "tcl", ["/usr/bin/tclsh8.6"], "tcl8.6"),
        Interpreter("python3", "py", ["/usr/bin/python3"], "python3"),
        Interpreter("perl", "pl", ["/usr/bin/perl"], "perl-base"),
        Interpreter("lua5.4", "lua", ["/usr/bin/lua5.4"], "lua5.4"),
    ]


def install_missing(peers):
    missing = [p.package for p in peers if p.package and not p.available()]
    if not shutil.which("cc"):
        missing.append("gcc")
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    print("Installing: " + " ".join(missing), file=sys.stderr)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "--no-install-recommends"] + missing, check=True, env=env)


def version(interp):
    """The peer's version number as it states it (options, standard input)."""
    probes = {
        "tclsh": ([], "puts [info patchlevel]\n"),
        "python3": (["--version"], None),
        "perl": (["-e", "print substr($^V, 1)"], None),
        "lua5.4": (["-v"], None),
    }
    if interp.name not in probes:
        return ""
    options, stdin = probes[interp.name]
    try:
        done = subprocess.run(interp.command + options, input=stdin, capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return "?"
    words = (done.stdout or done.stderr).split()
    return next((w for w in words if w[:1].isdigit()), "?")


# ------------------------------------------------------------ one run


class Run:
    def __init__(self, seconds, max_rss_kib, status, output, timed_out):
        self.seconds, self.max_rss_kib, self.status = seconds, max_rss_kib, status
        self.output, self.timed_out = output, timed_out

    def ok(self):
        return self.status == 0 and not self.timed_out


def build_spawner(folder):
    """Compiles bench/spawn.c, which times one run and takes its peak memory:
    a child forked from this Python process would count the runner's own
    memory into its peak."""
    compiler = shutil.which("cc")
    if not compiler:
        sys.exit("no C compiler (cc) to build bench/spawn.c")
    spawner = folder / "spawn"
    subprocess.run([compiler, "-O2", "-o", str(spawner), str(ROOT / "bench" / "spawn.c")], check=True)
    return spawner


def run_once(spawner, command, cwd, timeout):
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile(mode="r") as result:
        child = subprocess.Popen([str(spawner), result.name] + command, cwd=cwd, stdin=subprocess.DEVNULL,
                                 stdout=out, stderr=err, start_new_session=True)
        try:
            status = child.wait(timeout)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)  # the spawner and the program under test
            child.wait()
            return Run(timeout, 0, -signal.SIGKILL, "", True)
        fields = result.read().split()
        out.seek(0)
        err.seek(0)
        text = out.read().decode("utf-8", "replace") + err.read().decode("utf-8", "replace")
    if len(fields) != 2:
        return Run(0, 0, status, "(the program could not be started)", False)
    return Run(int(fields[0]) / 1e9, int(fields[1]), status, normalised(text), False)


def normalised(text):
    return "\n".join(line.rstrip() for line in text.replace("\r\n", "\n").strip().split("\n"))


# ------------------------------------------------------------ the workloads


def workload_names(filters):
    names = sorted({p.stem for p in WORKLOADS.glob("*.krn")}, key=lambda n: (int(n.split("_")[0]), n))
    names.insert(0, STARTUP)
    if not filters:
        return names
    return [n for n in names if any(f == n.split("_")[0] or f.lower() in n.lower() for f in filters)]


def title(name):
    return name.replace("_", " ")


def program(name, interp, empty_dir):
    if name == STARTUP:
        return empty_dir / ("empty." + interp.extension)
    return WORKLOADS / (name + "." + interp.extension)


def measure(names, interps, repetitions, timeout):
    """runs[name][interp name] = list of Run. The interpreters take turns
    within each repetition so that a change of machine load falls on all."""
    runs = {}
    with tempfile.TemporaryDirectory() as folder:
        empty_dir = Path(folder)
        spawner = build_spawner(empty_dir)
        for interp in interps:
            (empty_dir / ("empty." + interp.extension)).write_bytes(b"")
        for name in names:
            print(title(name) + " ...", file=sys.stderr, flush=True)
            runs[name] = {i.name: [] for i in interps if program(name, i, empty_dir).exists()}
            for _ in range(repetitions):
                for interp in interps:
                    path = program(name, interp, empty_dir)
                    if path.exists():
                        run = run_once(spawner, interp.command + [str(path)], path.parent, timeout)
                        runs[name][interp.name].append(run)
    return runs


# ------------------------------------------------------------ checking and reporting


def problems(runs):
    """Per workload and interpreter, what went wrong, if anything. The
    expected output is kirune's when its runs agree, else the most common."""
    found = {}
    for name, by_interp in runs.items():
        outputs = [r.output for rs in by_interp.values() for r in rs if r.ok()]
        kirune_outputs = {r.output for r in by_interp.get("kirune", []) if r.ok()}
        if len(kirune_outputs) == 1:
            expected = kirune_outputs.pop()
        else:
            expected = max(set(outputs), key=outputs.count) if outputs else ""
        for interp, rs in by_interp.items():
            if any(r.timed_out for r in rs):
                found[name, interp] = "timed out"
            elif any(r.status != 0 for r in rs):
                found[name, interp] = "exit status %d" % next(r.status for r in rs if r.status != 0)
            elif any(r.output != expected for r in rs):
                got = next(r.output for r in rs if r.output != expected)
                found[name, interp] = "printed %r, expected %r" % (short(got), short(expected))
    return found


def short(text, limit=60):
    return text if len(text) <= limit else text[:limit] + "..."


def seconds_text(seconds):
    return "%.1f ms" % (seconds * 1000) if seconds < 1 else "%.3f s" % seconds


def median(rs):
    return statistics.median(r.seconds for r in rs) if rs else None


def table(rows):
    widths = [max(len(row[c]) for row in rows) for c in range(len(rows[0]))]
    for row in rows:
        print("  ".join(cell.ljust(w) if c == 0 else cell.rjust(w) for c, (cell, w) in enumerate(zip(row, widths))))


def time_table(runs, interps, found):
    rows = [["workload"] + [i.name for i in interps]]
    for name, by_interp in runs.items():
        base = median(by_interp.get("kirune", []))
        row = [title(name)]
        for interp in interps:
            t = median(by_interp.get(interp.name, []))
            cell = "-" if t is None else seconds_text(t)
            if any(r.timed_out for r in by_interp.get(interp.name, [])):
                cell = "timed out"
            elif t is not None and base is not None and interp.name != "kirune":
                cell += "  x%.2f" % (base / t if t > 0 else float("inf"))
            row.append(cell + (" !" if (name, interp.name) in found else ""))
        rows.append(row)
    table(rows)


def memory_table(runs, interps, found):
    rows = [["workload"] + [i.name for i in interps]]
    for name, by_interp in runs.items():
        row = [title(name)]
        for interp in interps:
            rs = [r for r in by_interp.get(interp.name, []) if not r.timed_out]
            cell = "-" if not rs else "%.1f MiB" % (max(r.max_rss_kib for r in rs) / 1024)
            row.append(cell + (" !" if (name, interp.name) in found else ""))
        rows.append(row)
    table(rows)


def write_csv(path, runs):
    with open(path, "w", newline="", encoding="utf-8") as f:
        out = csv.writer(f)
        out.writerow(["workload", "interpreter", "run", "seconds", "max_rss_kib", "exit_status", "timed_out"])
        for name, by_interp in runs.items():
            for interp, rs in by_interp.items():
                for n, r in enumerate(rs, 1):
                    out.writerow([name, interp, n, "%.6f" % r.seconds, r.max_rss_kib, r.status, int(r.timed_out)])


def report(runs, interps, repetitions, found, load_at_start):
    versions = ["%s %s" % (i.name, version(i)) for i in interps if i.name != "kirune"]
    print("Peers: " + ", ".join(versions))
    print("Load average (1 min) at start %.2f, at end %.2f, on %d CPUs"
          % (load_at_start, os.getloadavg()[0], os.cpu_count()))
    print()
    print("Median wall time of %d runs, whole process with start-up; xN = kirune's time / the peer's" % repetitions)
    time_table(runs, interps, found)
    print()
    print("Peak memory (largest max RSS of the runs)")
    memory_table(runs, interps, found)
    if found:
        print()
        print("! Runs that did not do the same work:")
        for (name, interp), what in found.items():
            print("  %s, %s: %s" % (title(name), interp, what))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-n", "--runs", type=int, default=5, help="runs of each program (default 5)")
    parser.add_argument("-w", "--workload", action="append", default=[],
                        help="only workloads with this number or containing this text (repeatable)")
    parser.add_argument("-i", "--interpreter", action="append", default=[],
                        help="only this interpreter (repeatable): kirune, tclsh, python3, perl, lua5.4")
    parser.add_argument("--kirune", type=Path, default=ROOT / "build" / "kirune", help="the runtime to measure")
    parser.add_argument("--timeout", type=float, default=300, help="seconds before a run is killed (default 300)")
    parser.add_argument("--csv", type=Path, help="also write every single run to this CSV file")
    parser.add_argument("--no-install", action="store_true", help="skip interpreters that are missing")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")

    interps = [i for i in interpreters(args.kirune.resolve()) if not args.interpreter or i.name in args.interpreter]
    if not args.no_install:
        install_missing(interps)
    for interp in [i for i in interps if not i.available()]:
        hint = "; build it with ./setup.sh" if interp.name == "kirune" else ""
        print("%s not found (%s)%s: left out" % (interp.name, interp.command[0], hint), file=sys.stderr)
    interps = [i for i in interps if i.available()]
    names = workload_names(args.workload)
    if not interps or not names:
        parser.error("nothing to run")

    load_at_start = os.getloadavg()[0]
    runs = measure(names, interps, args.runs, args.timeout)
    found = problems(runs)
    report(runs, interps, args.runs, found, load_at_start)
    if args.csv:
        write_csv(args.csv, runs)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
