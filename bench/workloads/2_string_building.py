def main():
    a = ""
    for i in range(200000):
        a = a + "ab"
    print(len(a))


main()
