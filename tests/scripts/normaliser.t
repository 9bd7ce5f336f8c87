Source normalisation: full-width forms, string delimiters, comments, line
numbers and the unterminated-literal errors.

=== full_width_outside_strings_only
Ａ＝１２＋３
Ａを、言う
「ａｂｃ１２３＋」と、言う
Ｂ＝６×２÷３
Ｂを、言う
Ｃ＝（１≠２）＆（２≦２）＆（１≧２）
Ｃを、言う
「a」と、言う。「b」と、言う。
--- out
15
ａｂｃ１２３＋
4
110
a
b

=== quote_forms
「corner」と、言う
”ascii-ish"と、言う
『back』と、言う
`plain`と、言う
『a』』b』と、言う
`p``q`と、言う
『』と、言う
「a「と、言う
「a\」b」と、言う
"c\"d"と、言う
「『x』」と、言う
『「y」』と、言う
--- out
corner
ascii-ish
back
plain
a`b
p`q

a
a」b
c"d
『x』
「y」

=== half_width_corner_brackets_and_comma hex
A2 61 62 A3 82 C6 A4 8C BE 82 A4 0D 0A
--- out
ab

=== comments_keep_line_numbers
「a」と、言う ' quote comment
「b」と、言う ’ full-width quote
「c」と、言う ※ kome
「d」と、言う // slashes
{ a brace comment
spanning three
lines }「e」と、言う
『'※//{x}』と、言う
未定義
--- out
a
b
c
d
e
'※//{x}
--- err
[エラー] t.krn(9行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1

=== full_width_slashes_do_not_start_a_comment
Ａ＝８／２
Ａを、言う
Ｂ＝８／／２
--- out
4
--- err
[エラー] t.krn(3行目): 演算子「/」の位置が不正。
[エラー] t.krn(3行目): 計算式に誤りがあります。[エラー] t.krn(3行目): 演算子「/」の位置が不正。(8//2)
--- exit
1

=== line_breaks_inside_strings_still_count
A=「one
two」
B=「x\
y」
Aを、言う
Bを、言う
未定義
--- out
one
two
x
y
--- err
[エラー] t.krn(7行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1

=== unterminated_corner_bracket_names_its_line_and_20_bytes
A=1
B=「abcdefghijklmnopqrstuvwxyz
C=3
--- err
[エラー] t.krn(2行目): 「」または""が対応していません。『abcdefghijklmnopqrst』の近く
--- exit
1

=== unterminated_back_quote
『ab
--- err
[エラー] t.krn(1行目): 『』または''''が対応していません。『ab
』の近く
--- exit
1

=== unterminated_brace_comment
「x」と、言う
{ open
--- err
[エラー] t.krn(2行目): { }が対応していません。『 open
』の近く
--- exit
1

=== closing_bracket_alone_opens_a_string
「a」と、言う
」と、言う
--- err
[エラー] t.krn(2行目): 「」または""が対応していません。『と、言う
』の近く
--- exit
1

=== lead_byte_as_last_byte_of_file hex
22 6F 6B 22 82 C6 2C 8C BE 82 A4 0D 0A 27 63 81
--- out
ok

=== nul_bytes hex
00 00 00 00
--- exit
1

=== random_junk hex
FF FE 81 40 E0 7F 9F 0D 0A 29 3F 5C 7E 0D
--- exit
1
