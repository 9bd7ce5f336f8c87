=== hello
「こんにちは」と、言う。
--- out
こんにちは
=== particle_without_separator_is_one_word
「こんにちは」と言う
--- err
[エラー] t.krn(1行目): "`こんにちは`と言う"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== assignment_forms
Aは、5。
B=6
(A+B)を、言う
--- out
11
=== statement_arithmetic_left_to_right
1+2*3を、言う
(1+2)を、言う
--- out
9
3
=== appending_to_a_variable_in_place_gives_the_same_text
A=5
B=「b」
A=A&B&「x」&1&A&未定義
Aを、言う
A=A&「{B}」
Aを、言う
C=「」
3回、C=C&回数&「,」
Cを、言う
--- out
5bx15未定義
5bx15未定義b
1,2,3,
