import fnmatch
import re


def main():
    cells = ["c%dx%d" % ((i * 7919) % 100000, i) for i in range(100000)]
    print(sum(1 for c in cells if fnmatch.fnmatchcase(c, "*7?3*")))
    digits = re.compile(r"c[0-9].*x[0-4]*")
    print(sum(1 for c in cells if digits.fullmatch(c)))


main()
