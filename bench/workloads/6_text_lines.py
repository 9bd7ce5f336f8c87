def main():
    t = "alpha beta gamma delta epsilon zeta eta theta rho;" * 200000
    t = t.replace("gamma", "GAMMA RAY")
    print(len(t))
    lines = t.split(";")
    if lines and lines[-1] == "":  # a delimiter at the very end ends no piece
        lines.pop()
    c = 0
    for line in lines:
        c = c + 1
    print(c)


main()
