Packed files: ファイル合成 and 合成ファイル取り出す on zUzo archives, and the
scrambled files of 暗号化して保存 and 暗号解除して読込.

=== scrambled_file_round_trip
「秘密の　テキスト
二行目」を「s.dat」へ、暗号化して保存
Aに「s.dat」を、暗号解除して読込
Aを、言う
「s.dat」を、暗号解除して読込
それを、言う
--- out
秘密の　テキスト
二行目
秘密の　テキスト
二行目
=== empty_text_round_trip
「」を「e.dat」へ、暗号化して保存
「前」と、言う
Aに「e.dat」を、暗号解除して読込
「[{A}]」と、言う
--- out
前
[]
=== scramble_save_keeps_sore
それは「残る」
「x」を「s.dat」へ、暗号化して保存
それを、言う
--- out
残る
=== damaged_or_missing_scrambled_file
Aに「bad.dat」を、暗号解除して読込
--- file bad.dat
ab
--- err
[エラー] t.krn(1行目): ファイル"bad.dat"の、読み込みか書き込みに、失敗しました。
--- exit
1
=== missing_scrambled_file
Aに「none.dat」を、暗号解除して読込
--- err
[エラー] t.krn(1行目): ファイル"none.dat"の、読み込みか書き込みに、失敗しました。
--- exit
1
=== unscramble_into_read_only_word
回数に「s.dat」を、暗号解除して読込
--- err
[エラー] t.krn(1行目): "回数"は、読取専用です。
--- exit
1
=== mix_names_entries_by_their_file_names
「./one.txt
two.dat」を「a.zuzo」へ、ファイル合成
「a.zuzo」から「One.TXT」を、合成ファイル取り出す
それを、言う
「a.zuzo」から「two.dat」を、合成ファイル取り出す
それを、言う
--- file one.txt
一つ目
--- file two.dat
二つ目
--- out
一つ目

二つ目
=== mix_with_entry_names_flags_and_duplicates
「one.txt=pic/Logo.png=1
two.dat=same=0
one.txt=SAME=1」を「a.zuzo」へ、ファイル合成
「a.zuzo」から「PIC/logo.png」を、合成ファイル取り出す
それを、言う
「a.zuzo」から「same」を、合成ファイル取り出す
それを、言う
--- file one.txt
後の方
--- file two.dat
前の方
--- out
後の方

後の方
=== missing_entry_is_named_as_written
「one.txt」を「a.zuzo」へ、ファイル合成
「a.zuzo」から「sub/Two.txt」を、合成ファイル取り出す
--- file one.txt
x
--- err
[エラー] t.krn(2行目): ファイル"sub/Two.txt"が、ありません。
--- exit
1
=== a_text_file_is_no_archive
「one.txt」から「x」を、合成ファイル取り出す
--- file one.txt
zUz
--- err
[エラー] t.krn(1行目): "one.txt"は、TFileMixHeaderでは形式が違うため読めません。
--- exit
1
=== mix_reports_a_missing_source
「none.txt=a=0」を「a.zuzo」へ、ファイル合成
--- err
[エラー] t.krn(1行目): ファイル"none.txt"の、読み込みか書き込みに、失敗しました。
--- exit
1
=== mix_refuses_a_name_longer_than_the_field
「one.txt=nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn=0」を「a.zuzo」へ、ファイル合成
--- file one.txt
x
--- err
[エラー] t.krn(1行目): ファイル"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"の、読み込みか書き込みに、失敗しました。
--- exit
1
=== mixed_archive_is_included_with_its_own_name
「one.txt=one.txt=0」を「a.zuzo」へ、ファイル合成
「a.zuzo」から「one.txt」を、合成ファイル取り出す
それを、言う
--- file one.txt
中身
--- out
中身
=== mix_reports_an_unwritable_destination
「one.txt」を「no/such/a.zuzo」へ、ファイル合成
--- file one.txt
x
--- err
[エラー] t.krn(1行目): ファイル"no/such/a.zuzo"の、読み込みか書き込みに、失敗しました。
--- exit
1
=== a_refused_question_writes_nothing_an_accepted_one_writes "stdin=いいえ\nはい" argv=s/main.krn
--- file s/main.krn
それは「残る」
「x」を「../s.dat」へ、暗号化して保存
それを、言う
「../one.txt」を「../a.zuzo」へ、ファイル合成
「../*.*」の、ファイル列挙を、言う
「../a.zuzo」から「one.txt」を、合成ファイル取り出す
それを、言う
--- file one.txt
y
--- out
"../s.dat"へ保存しますか？
はい
いいえ
全てはい
全ていいえ
残る
"../a.zuzo"へ保存します。
はい
いいえ
全てはい
全ていいえ
a.zuzo
one.txt
t.krn

y
