The security guard: the levels, the question answered on standard input,
"security.ini", and paths judged by where they really lead (".." and
symbolic links resolved, both ends of a rename or move guarded).
Most cases run s/main.krn, so that the case's folder lies outside the
script's folder.

=== mid_writes_inside_the_script_folder_without_asking
「1」を、「x.txt」へ、書く。
「sub」へ、フォルダ作成。
「1」を、「sub/y.txt」へ、書く。
「x.txt」から、「sub/z.txt」へ、ファイル名変更。
「sub/」の、ファイル列挙を、言う。
--- out
y.txt
z.txt
=== mid_asks_outside_and_reads_the_answer "stdin=いいえ\nはい\n2" argv=s/main.krn
--- file s/main.krn
「1」を、「../o1.txt」へ、書く。
「1」を、「../o2.txt」へ、書く。
「1」を、「../o3.txt」へ、書く。
「1」を、「../o4.txt」へ、書く。
「../o*.txt」の、ファイル列挙を、言う。
--- out
"../o1.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
"../o2.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
"../o3.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
"../o4.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
o2.txt
=== all_yes_stops_the_questions stdin=全てはい argv=s/main.krn
--- file s/main.krn
「1」を、「../a.txt」へ、書く。
「1」を、「../b.txt」へ、書く。
「../*.txt」の、ファイル列挙を、言う。
--- out
"../a.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
a.txt
b.txt
=== all_no_refuses_everything_after "stdin=3x\n全ていいえ" argv=s/main.krn
--- file s/main.krn
「1」を、「../a.txt」へ、書く。
「1」を、「in.txt」へ、書く。
「*.txt」の、ファイル列挙を、言う。
--- out
"../a.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
=== start_option_low_and_high argv=s/main.krn,-security,low
--- file s/main.krn
「1」を、「../a.txt」へ、書く。
「../a.txt」が、存在するか。それを、言う。
--- out
1
=== high_refuses_without_a_word args=-security,high
「1」を、「in.txt」へ、書く。
「in.txt」が、存在するか。それを、言う。
「t.krn」を、ファイル削除。
「t.krn」が、存在するか。それを、言う。
--- out
0
1
=== security_ini_overrides_the_start_option argv=s/main.krn,-security,low
--- file s/security.ini
[MAIN.KRN]
Security=High
--- file s/main.krn
「1」を、「in.txt」へ、書く。
「in.txt」が、存在するか。それを、言う。
--- out
0
=== security_ini_low_means_no_questions argv=s/main.krn
--- file s/security.ini
[other.krn]
security=high
[main.krn]
security=low
--- file s/main.krn
「1」を、「../a.txt」へ、書く。
「../a.txt」が、存在するか。それを、言う。
--- out
1
=== security_ini_is_read_from_the_script_folder_and_again_on_every_call "stdin=全てはい\nいいえ" argv=s/main.krn
--- file s/security.ini
[main.krn]
security=mid
--- file w/security.ini
[main.krn]
security=low
--- file s/main.krn
「../w」へ、作業フォルダ変更。
「1」を、「a.txt」へ、書く。
「1」を、「b.txt」へ、書く。
「*.txt」の、ファイル列挙を、言う。
--- out
"a.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
"b.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
a.txt
=== security_ini_cannot_be_written_renamed_or_moved_onto args=-security,low
「h」を、「security.ini」へ、書く。
「h」を、「sub/SECURITY.INI」へ、書く。
「h」を、「security.ini」へ、追加保存。
「x.txt」から、「security.ini」へ、ファイル名変更。
「x.txt」から、「Security.ini」へ、ファイル移動。
「x.txt」から、「security.ini」へ、ファイルコピー。
「security.ini」を、ファイル削除。
「security.ini」を、「cfg」へ、ショートカット作成。
「h」を、「cfg.lnk」へ、書く。
「security.ini」を、読む。それを、言う。
「*」の、ファイル列挙を、言う。
--- file security.ini
[t.krn]
security=low
--- file x.txt
x
--- out
[t.krn]
security=low

cfg.lnk
security.ini
t.krn
x.txt
--- err
このプログラムは、"security.ini"を、操作出来ません！
このプログラムは、"security.ini"を、操作出来ません！
このプログラムは、"security.ini"を、操作出来ません！
このプログラムは、"security.ini"を、操作出来ません！
このプログラムは、"security.ini"を、操作出来ません！
このプログラムは、"security.ini"を、操作出来ません！
このプログラムは、"security.ini"を、操作出来ません！
このプログラムは、"security.ini"を、操作出来ません！
=== the_script_folder_cannot_be_replaced "stdin=はい\nはい\nいいえ" argv=s/main.krn
--- file s/security.ini
[main.krn]
security=mid
--- file evil/security.ini
[main.krn]
security=low
--- file s/main.krn
「../s」から、「../s_old」へ、ファイル名変更。
「../evil」から、「../s」へ、ファイル名変更。
「1」を、「../o.txt」へ、書く。
「../s/security.ini」が、存在するか。それを、言う。
--- out
ファイル名"../s"を、
"../s_old"に、改名します。
はい
いいえ
全てはい
全ていいえ
"../o.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
0
--- err
このプログラムは、"security.ini"を、操作出来ません！
=== traversal_and_links_out_of_the_folder_are_asked "stdin=いいえ\nいいえ\nいいえ" argv=s/main.krn
--- file out/.keep
--- file s/main.krn
「1」を、「sub/../../x.txt」へ、書く。
「../out」を、「link」へ、ショートカット作成。
「1」を、「link.lnk/x.txt」へ、書く。
「in.txt」から、「link.lnk/y.txt」へ、ファイル名変更。
「../x.txt」が、存在するか。それを、言う。
「../out/*」の、ファイル列挙を、言う。
--- file s/in.txt
1
--- out
"sub/../../x.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
"link.lnk/x.txt"へ書き込みます。
はい
いいえ
全てはい
全ていいえ
ファイル名"in.txt"を、
"link.lnk/y.txt"に、改名します。
はい
いいえ
全てはい
全ていいえ
0
.keep
=== a_star_always_asks stdin=いいえ
「1」を、「a.tmp」へ、書く。
「*.tmp」の、フォルダ削除。
「a.tmp」が、存在するか。それを、言う。
--- out
フォルダ"*.tmp"を、削除します。
はい
いいえ
全てはい
全ていいえ
1
