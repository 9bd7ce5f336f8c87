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
