def twice(x):
    return x * 2


def main():
    s = 0
    for i in range(1, 200001):
        s = s + twice(i)
    print(s)


main()
