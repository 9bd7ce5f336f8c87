#!/usr/bin/env python3
"""Packs a program with its files into a copy of the runtime and runs it.

The archive is made by the runtime itself (ファイル合成), appended to a copy
of the executable, and the copy is started from an empty folder, so every
file the program uses must come out of the archive. Usage:
    packed_exe_test.py path/to/kirune"""
import os
import subprocess
import sys
import tempfile

MAIN = """「始まり」と、言う
「lib.krn」を、取り込む
ライブラリ呼び出し
Aに「Data/Info.txt」を、読む
Aを、言う
コマンドライン引数を、反復(
  「[{それ}]」と、言う
)
"""
LIB = """「ライブラリ」と、言う
*ライブラリ呼び出し
「呼ばれた」と、言う
戻る
"""
MAKE = """「main.krn=kirune.krn=1
lib.krn=LIB.krn=1
info.txt=data/info.txt=0」を「packed.zuzo」へ、ファイル合成
"""


def sjis(text):
    return text.replace("\n", "\r\n").encode("cp932")


def run(args, cwd, tmpdir):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TMPDIR=tmpdir)
    p = subprocess.run(args, cwd=cwd, capture_output=True, timeout=60, env=env)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def main():
    kirune = os.path.abspath(sys.argv[1])
    failures, checks = [], [0]

    def check(name, got, want):
        checks[0] += 1
        if got != want:
            failures.append("%s:\n  expected %r\n  got      %r" % (name, want, got))

    with tempfile.TemporaryDirectory() as d:
        src, empty, tmp = (os.path.join(d, n) for n in ("src", "empty", "tmp"))
        for folder in (src, empty, tmp):
            os.mkdir(folder)
        files = {"main.krn": sjis(MAIN), "lib.krn": sjis(LIB), "info.txt": sjis("中身"),
                 "make.krn": sjis(MAKE)}
        for name, data in files.items():
            with open(os.path.join(src, name), "wb") as f:
                f.write(data)
        code, out, err = run([kirune, "-console", "make.krn"], src, tmp)
        check("making the archive", (code, err), (0, ""))

        prog = os.path.join(d, "prog")
        with open(prog, "wb") as f:
            f.write(open(kirune, "rb").read() + open(os.path.join(src, "packed.zuzo"), "rb").read())
        os.chmod(prog, 0o755)

        code, out, err = run([prog, "-console", "x", "y"], empty, tmp)
        check("packed program", (code, out, err),
              (0, "始まり\nライブラリ\n呼ばれた\n呼ばれた\n中身\n[%s]\n[x]\n[y]\n" % prog, ""))
        check("nothing left in the empty folder", os.listdir(empty), [])
        check("the private temporary folder removed", os.listdir(tmp), [])

        code, out, err = run([kirune, "-console", "-runtime", prog, "z"], empty, tmp)
        check("-runtime", (code, out.splitlines()[-2:]), (0, ["[%s]" % prog, "[z]"]))

        code, out, err = run([prog, "-console", "-run"], empty, tmp)
        check("-run skips the packed program", (code, out), (0, ""))

        damaged = os.path.join(d, "damaged")
        with open(damaged, "wb") as f:
            f.write(open(prog, "rb").read()[:-20])
        os.chmod(damaged, 0o755)
        code, out, err = run([damaged, "-console"], empty, tmp)
        check("damaged archive", (code, err.strip()),
              (1, "ファイルの展開に失敗しました。\"%s\"は、TFileMixHeaderでは形式が違うため読めません。" % damaged))
        code, out, err = run([kirune, "-console", "-runtime", damaged], empty, tmp)
        check("-runtime with a damaged archive", (code, err.strip()), (1, "指定されたプログラムファイルは壊れています。"))

    for f in failures:
        print("FAIL " + f)
    print("%d passed, %d failed" % (checks[0] - len(failures), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
