Line wrapping with the line-start rule, the tag commands and the binary
buffers. Output line breaks of 行揃え are CR LF, shown here as new lines.

=== wrapping
「あいうえお」を、4バイトで、行揃え。それを、言う。
「あい。う」を、4バイトで、行揃え。それを、言う。
「abcd\ne」を、4バイトで、行揃え。それを、言う。
「あいう」を、0バイトで、行揃え。それを、言う。
「ab\n、c」を、4バイトで、行揃え。それを、言う。
「abc」を、1バイトで、行揃え。それを、言う。
--- out
あい
うえ
お
あい。
う
abcd

e
あいう
ab、
c
a
b
c

=== wrapping_counts_tabs_and_reads_the_variables
タブ文字の個数=2
「a\tbcd」を、4バイトで、行揃え。「[」&それ&「]」と、言う。
禁則処理の行頭禁止文字=「」
「あい。う」を、4バイトで、行揃え。それを、言う。
禁則処理の行頭禁止文字=「表」
「あい表う」を、4バイトで、行揃え。それを、言う。
『あい\う』を、4バイトで、行揃え。それを、言う。
--- out
[a  b
cd]
あい
。う
あい表
う
あい
\う

=== line_ends_of_every_kind_count_once
CR=MIDB(「\n」,1,1)
LF=MIDB(「\n」,2,1)
A=「a」&CR&LF&「b」&LF&CR&「c」&CR&CR&「d」&LF&LF&「e」
Aを、9バイトで、行揃え。それを、言う。
--- out
a
b
c
d
e

=== tag_removal
「<b>太字</b>です」から、タグ削除。それを、言う。
「  a > b <i」から、タグ削除。それを、言う。
「<表>ソ<能>」から、タグ削除。それを、言う。
--- out
太字です
a  b 
ソ

=== tag_extraction
「<p>a</p><P>b</P>」から、「p」の、タグ切り出し。それを、言う。
「<p>a</p><P>b</P>」から、「<p>」の、タグ切り出し。それを、言う。
「<br><b>x</b><body>y</body>」から、「b」の、タグ切り出し。それを、言う。
「<Div class=a>x</DIV ><div>y</div>z」から、「div」の、タグ切り出し。それを、言う。
「<ｐ>全</Ｐ>」から、「Ｐ」の、タグ切り出し。それを、言う。
「<p>x」から、「p」の、タグ切り出し。それを、言う。
「<p>」から、「p」の、タグ切り出し。「[」&それ&「]」と、言う。
「<img src=a><p>q」から、「img」の、タグ切り出し。それを、言う。
--- out
<p>a</p>
<P>b</P>

<p>a</p>
<P>b</P>

<b>x</b>

<Div class=a>x</DIV >
<div>y</div>

<ｐ>全</Ｐ>

<p>

[]
<img src=a>

=== binary_fields
Bに、8バイトを、確保。
258を、Bの、1に、「WORD」形式で、バイナリ設定。
Bの、1を、「BYTE」形式で、バイナリ取得。それを、言う。
Bの、2を、「byte」形式で、バイナリ取得。それを、言う。
Bの、0を、「WORD」形式で、バイナリ取得。それを、言う。
-1を、Bの、5に、「INT」形式で、バイナリ設定。
Bの、5を、「DWORD」形式で、バイナリ取得。それを、言う。
Bの、5を、「INT」形式で、バイナリ取得。それを、言う。
「表x」を、Bの、1に、「CHAR*」形式で、バイナリ設定。
Bの、1を、「CHAR*」形式で、バイナリ取得。それを、言う。
Bの、3を、「CHAR」形式で、バイナリ取得。それを、言う。
「zz」を、Bの、8に、「CHAR」形式で、バイナリ設定。
Bの、8を、「CHAR」形式で、バイナリ取得。それを、言う。
Bの、バイト数を、言う。
--- out
2
1
258
4294967295
-1
表x
x
z
8

=== allocation_keeps_cuts_and_zero_fills
B=「abcdef」
Bに、3バイトを、確保。Bを、言う。
Bに、5バイトを、確保。Bの、バイト数を、言う。
Bの、4を、「CHAR*」形式で、バイナリ取得。「[」&それ&「]」と、言う。
Cに、2バイトを、確保。Cの、1を、「WORD」形式で、バイナリ取得。それを、言う。
--- out
abc
5
[]
0

=== other_format_names_do_nothing
B=「abcd」
それ=「前」
Bの、1を、「QWORD」形式で、バイナリ取得。それを、言う。
「x」を、Bの、1に、「LONG」形式で、バイナリ設定。Bを、言う。
--- out
前
abcd

=== field_beyond_the_value
Bに、4バイトを、確保。
Bの、2を、「DWORD」形式で、バイナリ取得。
--- err
[エラー] t.krn(2行目): "バイナリ取得"命令の引数に誤りがあります。
--- exit
1

=== write_beyond_the_value
Bに、4バイトを、確保。
「abcd」を、Bの、2に、「CHAR*」形式で、バイナリ設定。
--- err
[エラー] t.krn(2行目): "バイナリ設定"命令の引数に誤りがあります。
--- exit
1

=== write_at_a_huge_position
Bに、4バイトを、確保。
1を、Bの、18446744073709551615に、「BYTE」形式で、バイナリ設定。
--- err
[エラー] t.krn(2行目): "バイナリ設定"命令の引数に誤りがあります。
--- exit
1

=== negative_allocation
Bに、-1バイトを、確保。
--- err
[エラー] t.krn(1行目): "確保"命令の引数に誤りがあります。
--- exit
1

=== missing_buffer_variable
無いの、1を、「BYTE」形式で、バイナリ取得。
--- err
[エラー] t.krn(1行目): オブジェクト"無い"が特定できません。
--- exit
1
