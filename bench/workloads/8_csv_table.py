import csv
import io

TAIL = "lorem ipsum dolor,sit amet elit,sed do eiusmod,tempor incididunt,ut labore et,dolore magna,aliqua ut enim"


def main():
    parts = []
    for i in range(100000):
        parts.append("%d,name%d,%d,%s\r\n" % ((i * 7919) % 100000, i, i % 7, TAIL))
    t = "".join(parts)
    print(len(t))
    rows = list(csv.reader(io.StringIO(t, newline="")))
    rows.sort(key=lambda r: float(r[0]))
    out = io.StringIO(newline="")
    csv.writer(out, lineterminator="\r\n").writerows(rows)
    u = out.getvalue()
    print(",".join(rows[0]))
    print(",".join(rows[99999]))
    print(len(u))


main()
