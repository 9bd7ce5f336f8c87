#!/usr/bin/env python3
"""Runs script tests: each case of a .t file is a small program, run by the
real executable with -console in a fresh folder, and its expected output.

A case:
    === name [bom] [hex] [args=a,b,c] [argv=x,y] [stdin=text]
    program text (UTF-8 here; written as Shift_JIS unless bom or hex)
    --- out
    expected standard output
    --- err
    expected standard error (checked only when the section is present)
    --- exit
    expected exit status (0 when absent)
    --- file NAME
    a further file written next to t.krn before the run (UTF-8 here,
    written as Shift_JIS); a case may have several, also in subfolders
    (sub/NAME)

args= adds arguments after t.krn; argv= replaces "t.krn" and them (the
runtime is always started with -console; XDG_DATA_HOME is the case's
.data folder, so the trash stays inside it). Lines before the first case are
a comment. Output is compared after the
program's UTF-8 output is decoded; a trailing newline of each section is not
significant."""
import os
import shlex
import subprocess
import sys
import tempfile


def parse(path):
    cases, cur, section = [], None, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("=== "):
                head = shlex.split(line[4:].strip())
                cur = {"name": head[0], "flags": head[1:], "program": [], "out": None,
                       "err": None, "exit": None, "files": {}}
                cases.append(cur)
                section = "program"
                continue
            if cur is None:
                continue
            if line.startswith("--- ") and line[4:].strip() in ("out", "err", "exit"):
                section = line[4:].strip()
                cur[section] = []
                continue
            if line.startswith("--- file "):
                section = line[9:].strip()
                cur["files"][section] = []
                continue
            if section in cur["files"]:
                cur["files"][section].append(line)
            else:
                cur[section].append(line)
    return cases


def text(lines):
    return "".join(lines).rstrip("\n") if lines is not None else None


def to_sjis(utf8_text):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=utf8_text.encode(),
                          capture_output=True, check=True).stdout


def run_case(exe, case):
    flags = case["flags"]
    program = "".join(case["program"])
    args, stdin, argv = [], None, ["t.krn"]
    for f in flags:
        if f.startswith("argv="):
            argv = f[5:].split(",")
        if f.startswith("args="):
            args = f[5:].split(",")
        if f.startswith("stdin="):
            stdin = f[6:].replace("\\n", "\n")
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "t.krn")
        if "hex" in flags:
            data = bytes.fromhex("".join(program.split()))
        elif "bom" in flags:
            data = b"\xef\xbb\xbf" + program.encode("utf-8")
        else:
            data = to_sjis(program)
        with open(src, "wb") as f:
            f.write(data)
        for name, lines in case["files"].items():
            os.makedirs(os.path.dirname(os.path.join(d, name)), exist_ok=True)
            with open(os.path.join(d, name), "wb") as f:
                f.write(to_sjis("".join(lines)))
        # the trash of deleted files stays inside the case's folder
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_DATA_HOME=os.path.join(d, ".data"))
        try:
            p = subprocess.run([exe, "-console"] + argv + args, cwd=d, capture_output=True,
                               input=(stdin or "").encode(), timeout=60, env=env)
        except subprocess.TimeoutExpired:
            return ["timed out"]
    out = p.stdout.decode("utf-8", "replace").rstrip("\n")
    err = p.stderr.decode("utf-8", "replace").rstrip("\n")
    problems = []
    want_out = text(case["out"]) or ""
    if out != want_out:
        problems.append("stdout:\n--- expected\n%s\n--- got\n%s" % (want_out, out))
    if case["err"] is not None and err != text(case["err"]):
        problems.append("stderr:\n--- expected\n%s\n--- got\n%s" % (text(case["err"]), err))
    want_exit = int(text(case["exit"]) or 0)
    if p.returncode != want_exit:
        problems.append("exit status %d, expected %d; stderr:\n%s" % (p.returncode, want_exit, err))
    return problems


def main():
    exe, files = os.path.abspath(sys.argv[1]), sys.argv[2:]
    passed = failed = 0
    for path in files:
        for case in parse(path):
            problems = run_case(exe, case)
            if problems:
                failed += 1
                print("FAIL %s: %s" % (os.path.basename(path), case["name"]))
                for pr in problems:
                    print("  " + pr.replace("\n", "\n  "))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
