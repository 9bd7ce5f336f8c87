def main():
    t = "lorem ipsum dolor sit amet elit sed duo;" * 250000
    u = t.replace("dolor", "pain")
    print(len(u))
    v = u.split(";")
    if v and v[-1] == "":  # a delimiter at the very end ends no piece
        v.pop()
    print(len(v))


main()
