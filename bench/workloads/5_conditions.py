def main():
    c = 0
    for i in range(1, 1001):
        for j in range(1, 1001):
            if j % 3 == 0:
                c = c + 1
    print(c)


main()
