Errors and diagnostics: the error log with file name and line, ignoring,
warning and handling errors, the exit handler, _P and バイナリダンプ.

=== error_at_line_break_names_its_line
「a」と、言う
未定義
「b」と、言う
--- out
a
--- err
[エラー] t.krn(2行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== error_mid_line_names_its_line
「a」と、言う
「x」と、未定義;「b」と、言う
--- out
a
--- err
[エラー] t.krn(2行目): "`x`と,未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== error_inside_loop_names_its_line
2回(
回数と、言う
もし、回数=2ならば(
未定義
)
)
--- out
1
2
--- err
[エラー] t.krn(4行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== error_in_one_line_block_names_its_line
「a」と、言う
3回(未定義)
--- out
a
--- err
[エラー] t.krn(2行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== error_inside_subroutine_names_its_line
サブ
*サブ
「s」と、言う
未定義
--- out
s
--- err
[エラー] t.krn(4行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== error_log_lists_every_error_of_the_run
エラーを無視
未定義一
エラーを警告
未定義二
--- err
[エラー] t.krn(2行目): "未定義一"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
[エラー] t.krn(4行目): "未定義二"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== ignore_errors_runs_next_statement
エラーを無視
未定義;「次」と、言う
「x」と、未定義
「y」と、言う
エラーメッセージと、言う
--- out
次
y
[エラー] t.krn(3行目): "`x`と,未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
=== error_label_and_resume
捕捉に、エラー処理設定
「a」と、言う
未定義
「b」と、言う
おわり
*捕捉
「捕捉」と、言う
エラーメッセージと、言う
エラーから復帰
--- out
a
捕捉
[エラー] t.krn(3行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
b
=== error_label_cleared_by_warn
捕捉に、エラー処理設定
エラーを警告
未定義
*捕捉
「捕捉」と、言う
--- err
[エラー] t.krn(3行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== error_label_must_exist
無いに、エラー処理設定
--- err
[エラー] t.krn(1行目): 未定義のラベル"無い"に、ジャンプしようとしました。
--- exit
1
=== exit_handler_runs_once_at_end
後始末に、終了処理設定
終了不可能と、言う
「a」と、言う
おわり
「b」と、言う
*後始末
「後始末」と、言う
終了不可能と、言う
--- out
1
a
後始末
0
=== exit_handler_that_sets_itself_again_refuses_but_program_ends
後始末に、終了処理設定
おわり
*後始末
「後始末」と、言う
後始末に、終了処理設定
--- out
後始末
=== exit_handler_removed_by_empty_value
後始末に、終了処理設定
「」に、終了処理設定
終了不可能と、言う
おわり
*後始末
「後始末」と、言う
--- out
0
=== exit_handler_with_unknown_non_empty_value
無いに、終了処理設定
--- err
[エラー] t.krn(1行目): 未定義のラベル"無い"に、ジャンプしようとしました。
--- exit
1
=== show_value_of_text_that_is_not_a_word
Aは、5
(A*2)、_P
(A+1)、SHOW
「次」と、言う
--- out
次
--- err
「A*2」の内容は、10
「A+1」の内容は、6
=== binary_dump
「abc」を、バイナリダンプ
それと、言う
「0123456789abcdefg」を、バイナリダンプ
それと、言う
「」を、バイナリダンプ
それと、言う
--- out
61,62,63,
30,31,32,33,34,35,36,37,38,39,61,62,63,64,65,66
67,
=== error_inside_label_value_is_shown_once
「a」と、言う
Aを、1から、Fまで、繰り返す、「x」と、言う
「b」と、言う
*F
未定義
--- out
a
--- err
[エラー] t.krn(5行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== ignored_failure_of_loop_condition_ends_the_loop
Iは、1
エラーを無視
(10%I>=0)で、ループ(
回数と、言う
Iは、0.5
)
「後」と、言う
--- out
1
後
=== line_of_statement_that_ran_a_label_value
エラーを無視
(F&「x」)に、終了処理設定
エラーメッセージと、言う
おわり
*F
それは、「y」
--- out
[エラー] t.krn(2行目): 未定義のラベル"F&"x""に、ジャンプしようとしました。
=== show_value_of_a_variable_without_debug_dialog
Aは、5
A、_P
--- err
「A」の内容は、5
=== console_end_runs_exit_handler_once
後始末に、終了処理設定
「本文」と、言う
待機
*後始末
「後始末」と、言う
--- out
本文
後始末
=== error_handler_that_fails_itself_falls_back_to_dialog
失敗時に、エラー処理設定
未定義
「届かない」と、言う
*失敗時
また未定義
--- exit
1
