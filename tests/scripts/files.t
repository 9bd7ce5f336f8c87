File and folder commands: whole files (text, binary, empty, the
clipboard), the search path, copying, moving, renaming, deleting, folders,
attributes, dates, sizes, listings with masks, and path texts.

=== text_round_trip_keeps_crlf_and_shift_jis
"表示\nソ十\n"を、「a.txt」へ、書く。
Aに、「a.txt」を、読む。
Aを、バイナリダンプ。それを、言う。
「a.txt」の、ファイルサイズを、言う。
"末尾"を、「a.txt」へ、追加保存。
Bに、「a.txt」を、開く。
Bを、言う。
--- out
95,5C,8E,A6,0D,0A,83,5C,8F,5C,0D,0A,
12
表示
ソ十
末尾
=== binary_round_trip_keeps_nul_bytes
「AAEC/wA=」を、BASE64デコード。Dは、それ。
Dを、「b.bin」へ、保存。
Eに、「b.bin」を、読む。
Eを、バイナリダンプ。それを、言う。
「b.bin」の、ファイルサイズを、言う。
--- out
00,01,02,FF,00,
5
=== empty_file_reads_as_empty_text
「」を、「e.txt」へ、書く。
「e.txt」が、存在するか。それを、言う。
「e.txt」の、ファイルサイズを、言う。
Eは、「x」。
Eに、「e.txt」を、読む。
「[{E}]」を、言う。
--- out
1
0
[]
=== missing_file_messages
エラーを無視。
「nofile.txt」を、読む。
「x」を、「nofile.txt」へ、追加保存。
「nofile.txt」の、ファイル日時。
「nofile.txt」の、ファイルサイズ。
「nofile.txt」から、「new.txt」へ、ファイル名変更。
エラーを警告。
未定義。
--- err
[エラー] t.krn(2行目): ファイル"nofile.txt"の、読み込みか書き込みに、失敗しました。
[エラー] t.krn(3行目): ファイル"nofile.txt"が、ありません。
[エラー] t.krn(4行目): ファイル"nofile.txt"の、読み込みか書き込みに、失敗しました。
[エラー] t.krn(5行目): ファイル"nofile.txt"の、読み込みか書き込みに、失敗しました。
ファイル"nofile.txt"の、読み込みか書き込みに、失敗しました。ファイル名の変更
[エラー] t.krn(8行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== reading_ignores_letter_case_writing_does_not
「abc」を、「Data.TXT」へ、書く。
「data.txt」を、読む。それを、言う。
「data.txt」が、ファイルか。それを、言う。
「x」を、「data.txt」へ、書く。
「*.txt」の、ファイル列挙を、言う。
--- out
abc
1
Data.TXT
data.txt
=== relative_names_are_found_beside_the_script_and_written_in_the_current_folder argv=s/main.krn
--- file s/main.krn
「w」へ、作業フォルダ変更。
「d.txt」を、読む。それを、言う。
「new」を、「d.txt」へ、書く。
「d.txt」を、読む。それを、言う。
「../d.txt」を、読む。それを、言う。
--- file s/d.txt
beside
--- file s/w/.keep
--- out
beside

new
beside
=== clipboard_word_as_written
「一」を、クリップボードへ、書く。
「二」を、クリップボードへ、追加保存。
Aに、クリップボードを、読む。
Aを、言う。
Fは、「クリップボード」。
エラーを無視。
Bに、Fを、読む。
エラーメッセージを、言う。
--- out
一二
[エラー] t.krn(7行目): ファイル"クリップボード"の、読み込みか書き込みに、失敗しました。
=== copy_move_rename_and_delete
「1」を、「a.txt」へ、書く。
「a.txt」から、「b.txt」へ、ファイルコピー。
「*.txt」から、「d/」へ、ファイルコピー。
「d/」の、ファイル列挙を、言う。
「b.txt」から、「c.txt」へ、ファイル名変更。
「c.txt」から、「d」へ、ファイル移動。
「d/」の、ファイル列挙を、言う。
「d/c.txt」を、ファイル削除。
「d/c.txt」が、存在するか。それを、言う。
「.data/Trash/files/c.txt」が、存在するか。それを、言う。
「d/a.txt」を、ファイル完全削除。
「d/」の、ファイル列挙を、言う。
「a.txt」から、「d/b.txt」へ、ファイル名変更。
--- out
a.txt
b.txt

a.txt
b.txt
c.txt

0
1
b.txt
--- err
ファイル"a.txt"の、読み込みか書き込みに、失敗しました。ファイル名の変更
--- exit
1
=== copying_a_folder_copies_its_tree
「src/sub」へ、フォルダ作成。
「x」を、「src/sub/x.txt」へ、書く。
「src」から、「dst」へ、ファイルコピー。
「dst/*.txt」の、全ファイル列挙を、言う。
「src」から、「src/in」へ、ファイルコピー。
「src/」の、フォルダ列挙を、言う。
--- out
dst/sub/x.txt

sub
=== deleting_a_folder_never_follows_links_out_of_it
「out」へ、フォルダ作成。
「keep」を、「out/keep.txt」へ、書く。
「del/sub」へ、フォルダ作成。
「x」を、「del/sub/x.txt」へ、書く。
「out」を、「del/」へ、ショートカット作成。
「del/」の、フォルダ列挙を、言う。
「del」の、フォルダ削除。
「del」が、フォルダか。それを、言う。
「out/keep.txt」を、読む。それを、言う。
--- out
out.lnk
sub

0
keep
=== folder_removal_with_masks "stdin=はい\n1"
「a/b」へ、フォルダ作成。
「1」を、「a/b/x.tmp」へ、書く。
「1」を、「a/b/y.txt」へ、書く。
「a/b/*.tmp」の、フォルダ削除。
「a/b/」の、ファイル列挙を、言う。
「a/b/」の、フォルダ削除。
「a/b」が、フォルダか。それを、言う。
「a」が、フォルダか。それを、言う。
--- out
フォルダ"a/b/*.tmp"を、削除します。
はい
いいえ
全てはい
全ていいえ
y.txt

フォルダ"a/b/*"を、削除します。
はい
いいえ
全てはい
全ていいえ
0
1
=== listings_are_sorted_without_case_and_masks_add_up
「1」を、「b.txt」へ、書く。
「1」を、「A.txt」へ、書く。
「1」を、「c.csv」へ、書く。
「1」を、「.hidden」へ、書く。
「Zed/q」へ、フォルダ作成。
「.git」へ、フォルダ作成。
「1」を、「Zed/q/deep.txt」へ、書く。
「1」を、「Zed/top.txt」へ、書く。
「*.txt;a*」の、ファイル列挙を、言う。
「*」の、フォルダ列挙を、言う。
「.h*」の、ファイル列挙を、言う。
「./*.txt」の、全ファイル列挙を、言う。
「*.*」の、ファイル列挙を、言う。
--- out
A.txt
b.txt
A.txt

Zed

.hidden

./A.txt
./b.txt
./Zed/top.txt
./Zed/q/deep.txt

.hidden
A.txt
b.txt
c.csv
t.krn
=== folder_tests
「sub」へ、フォルダ作成。
「sub」が、フォルダか。それを、言う。
「none」が、フォルダか。それを、言う。
「sub」が、ファイルか。それを、言う。
「sub」が、存在するか。それを、言う。
「sub/」が、存在するか。それを、言う。
「t.krn」が、存在するか。それを、言う。
「*.krn」が、存在するか。それを、言う。
「sub」へ、作業フォルダ変更。
作業フォルダ。それから、4文字、右端を切り取る。それを、言う。
「..」へ、作業ディレクトリ変更。
作業ディレクトリ。Xは、それ。
もし、X=母艦のパスならば、「スクリプトのフォルダ」と、言う。
作業フォルダは、「sub」。
作業フォルダ。それから、4文字、右端を切り取る。それを、言う。
「」へ、フォルダ作成。
--- out
1
0
0
0
1
1
1
sub/
スクリプトのフォルダ
sub/
--- err
[エラー] t.krn(16行目): "フォルダ作成"命令の引数に誤りがあります。引数を指定してください。
--- exit
1
=== changing_to_a_missing_folder_names_the_reason
「none」へ、作業ディレクトリ変更。
--- err
[エラー] t.krn(1行目): "作業ディレクトリ変更"で作業フォルダの変更に失敗。理由は、指定されたパスが見つかりません。
--- exit
1
=== attributes_dates_and_sizes
「abc」を、「a.txt」へ、書く。
「a.txt」の、ファイル属性取得。それを、言う。
「a.txt」を、読取専用ファイルに、ファイル属性変更。
「a.txt」の、ファイル属性取得。それを、言う。
「a.txt」を、属性なしに、ファイル属性変更。
「a.txt」の、ファイル属性取得。それを、言う。
「a.txt」を、「x」に、ファイル属性変更。
「sub」へ、フォルダ作成。
「sub」の、ファイル属性取得。それを、言う。
「none」の、ファイル属性取得。それを、言う。
「*.txt」の、ファイルサイズ。それを、言う。
「a.txt」の、ファイル日時。Tは、それ。
Tの、文字数を、言う。
Tから、1文字、右端を切り取る。Sは、それ。
Sと、2の、余り。それを、言う。
「A.TXT」の、長いファイル名取得。それから、ファイル名を切り出す。それを、言う。
「a.txt」の、短いファイル名取得。それから、ファイル名を切り出す。それを、言う。
「none」の、短いファイル名取得。「[{それ}]」を、言う。
Tの中で、5から、1つ、切り出す。「[{それ}]」を、言う。
Tの中で、11から、1つ、切り出す。「[{それ}]」を、言う。
Tの中で、14から、1つ、切り出す。「[{それ}]」を、言う。
--- out
32
33
32
16
-1
3
19
0
a.txt
a.txt
[]
[/]
[ ]
[:]
=== path_texts_step_whole_characters
「a\\表\\b.txt」から、パスを切り出す。それを、言う。
「a\\表\\b.txt」から、ファイル名を切り出す。それを、言う。
「a/表」から、ファイル名を切り出す。それを、言う。
「d.x/name」から、拡張子を切り出す。それを、言う。
「a.tar.gz」から、拡張子を切り出す。それを、言う。
「a.csv」を、「txt」に、拡張子変更。それを、言う。
「noext」を、「.txt」に、拡張子変更。それを、言う。
「c」の、ドライブ種類判定。それを、言う。
--- out
a\表\
b.txt
表

.gz
atxt
noext.txt
存在しない
