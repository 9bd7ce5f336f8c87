File handles: line reading through the 4096-byte read-ahead (line ends
across its boundary, double-byte characters, NUL), writing lines, the end
test, positions, counted bytes, the security level, and the errors.

=== line_ends_of_every_kind
「YQ0KYg1jCg0KeAA=」を、BASE64デコード。Dは、それ。
Dを、「a.txt」へ、書く。
Hで、「a.txt」の、ハンドルを開く。
5回(
Lに、Hの、ハンドルを一行読む。
「[{L}]」を、言う。
)
Hの、ハンドル最後か。それを、言う。
--- out
[a]
[b]
[c]
[]
[x]
1
=== crlf_split_at_the_read_ahead_boundary
「x」を、4095度、リフレイン。Aは、それ。
A&"\n"&"y"を、「b.txt」へ、書く。
「b.txt」の、ファイルサイズを、言う。
Hで、「b.txt」の、ハンドルを開く。
Lに、Hの、ハンドルを一行読む。
Lの、バイト数を、言う。
Lに、Hの、ハンドルを一行読む。
Lを、言う。
Hの、ハンドル最後か。それを、言う。
--- out
4098
4095
y
1
=== double_byte_character_across_the_boundary
「x」を、4095度、リフレイン。Aは、それ。
A&「表」&"\n"&"z"を、「c.txt」へ、書く。
Hで、「c.txt」の、ハンドルを開く。
Lに、Hの、ハンドルを一行読む。
Lの、バイト数を、言う。
Lから、1文字、右端を切り取る。それを、言う。
Lに、Hの、ハンドルを一行読む。
Lを、言う。
--- out
4097
表
z
=== reading_a_binary_file_to_its_end_terminates
「AAECAAAKAA0=」を、BASE64デコード。Dは、それ。
Dを、「bin」へ、書く。
Hで、「bin」の、ハンドルを開く。
Nは、0。
1000回(
Hの、ハンドル最後か。
もし、それ=1ならば、抜ける。
Lに、Hの、ハンドルを一行読む。
Nは、N+1。
)
Nを、言う。
--- out
6
=== writing_after_the_last_line_appends
"一\n二\n"を、「w.txt」へ、書く。
Hで、「w.txt」の、ハンドルを開く。
2回(
Lに、Hの、ハンドルを一行読む。
)
Hの、ハンドル最後か。それを、言う。
「三」を、Hの、ハンドルへ一行書く。
Hの、ハンドルを先頭に移動。
Lに、Hの、ハンドルを一行読む。
Lを、言う。
Hの、ハンドル最後か。それを、言う。
Hの、ハンドルを閉じる。
「w.txt」を、読む。それを、言う。
--- out
1
一
0
一
二
三
=== open_creates_and_a_closed_word_opens_afresh
Hで、「new.txt」の、ハンドルを開く。
「new.txt」の、ファイルサイズを、言う。
「a」を、Hの、ハンドルへ一行書く。
Hの、ハンドルを閉じる。
Hで、「new.txt」の、ハンドルを開く。
Hの、ハンドルを最後に移動。
「b」を、Hの、ハンドルへ一行書く。
Hの、ハンドルを閉じる。
「new.txt」を、読む。それを、言う。
--- out
0
a
b
=== a_handle_keeps_others_from_opening_its_file
Hで、「x.txt」の、ハンドルを開く。
エラーを無視。
Gで、「x.txt」の、ハンドルを開く。
エラーメッセージを、言う。
Hの、ハンドルを閉じる。
Gで、「x.txt」の、ハンドルを開く。
Gの、ハンドル最後か。それを、言う。
--- out
[エラー] t.krn(3行目): ファイル"x.txt"の、読み込みか書き込みに、失敗しました。
1
=== counted_bytes_at_the_file_position
Hで、「b.bin」の、ハンドルを開く。
「AB」を、Hに、4つ、ハンドルにバイナリを書く。
「WXYZ」を、Hに、2つ、ハンドルにバイナリを書く。
Hの、0に、ハンドルを移動。
Bへ、Hを、10つ、ハンドルにバイナリを読む。
Bを、バイナリダンプ。それを、言う。
Hの、2に、ハンドルを移動。
Cへ、Hを、2つ、ハンドルにバイナリを読む。
Cを、バイナリダンプ。それを、言う。
Cへ、Hを、0つ、ハンドルにバイナリを読む。
Cを、バイナリダンプ。それを、言う。
--- out
41,42,00,00,57,58,
00,00,
00,00,
=== open_with_a_mode
"一\n"を、「m.txt」へ、書く。
Hに、「m.txt」を、0で、ハンドルを詳しく開く。
Lに、Hの、ハンドルを一行読む。
Lを、言う。
Hの、ハンドルを閉じる。
Gに、「n.txt」を、65535で、ハンドルを詳しく開く。
「n.txt」が、存在するか。それを、言う。
Gの、ハンドルを閉じる。
エラーを無視。
Kに、「none.txt」を、2で、ハンドルを詳しく開く。
Kに、「m.txt」を、3で、ハンドルを詳しく開く。
エラーを警告。
未定義。
--- out
一
1
--- err
[エラー] t.krn(10行目): ファイル"none.txt"の、読み込みか書き込みに、失敗しました。
[エラー] t.krn(11行目): ファイル"m.txt"の、読み込みか書き込みに、失敗しました。
[エラー] t.krn(13行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== high_level_skips_line_writes_but_not_bytes stdin=全ていいえ
Hで、「h.txt」の、ハンドルを開く。
「1」を、「../outside.txt」へ、書く。
「行」を、Hの、ハンドルへ一行書く。
「AB」を、Hに、2つ、ハンドルにバイナリを書く。
Hの、ハンドルを閉じる。
「h.txt」を、読む。それを、言う。
--- out
"../outside.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
AB
=== handle_errors
Vは、「値」。
エラーを無視。
Lに、Vの、ハンドルを一行読む。
Vの、ハンドルを閉じる。
Vの、ハンドル最後か。
Xの、ハンドルを閉じる。
Xの、ハンドル最後か。
Xの、0に、ハンドルを移動。
Vの、0に、ハンドルを移動。
「読取」で、「a.txt」の、ハンドルを開く。
「母艦のパス」で、「a.txt」の、ハンドルを開く。
エラーを警告。
未定義。
--- err
[エラー] t.krn(3行目): ファイル"ハンドル:V"が、ありません。
[エラー] t.krn(4行目): 変数"V"が見つかりません。
[エラー] t.krn(5行目): 変数"V"が見つかりません。
[エラー] t.krn(8行目): オブジェクト"X"が特定できません。
[エラー] t.krn(9行目): 変数"V"が見つかりません。
[エラー] t.krn(11行目): "母艦のパス"は、読取専用です。
[エラー] t.krn(13行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
