Control flow: ending and waiting, jumps and calls, conditions, cases, loops,
running program texts and including files.

=== end_words_stop_the_program
「a」と、言う
おわり
「b」と、言う
--- out
a
=== end_word_kanji_inside_loop
3回(
回数と、言う
もし、回数=2ならば、終わり
)
「x」と、言う
--- out
1
2
=== end_word_verb_inside_call
サブ
「x」と、言う
*サブ
「s」と、言う
おわる
--- out
s
=== end_inside_kirune_ends_the_program
『「k」と、言う
おわり』を、きるねする
「b」と、言う
--- out
k
=== wait_ends_the_run
「a」と、言う
待機
「b」と、言う
--- out
a
=== jump_plain
先へ、飛ぶ
「飛ばされた」と、言う
*先
「先」と、言う
--- out
先
=== jump_to_label_inside_running_block
2回(
もし、回数=1ならば、中へ、飛ぶ
「a」と、言う
*中
「b」と、言う
)
「終」と、言う
--- out
b
a
b
終
=== jump_out_of_block_drops_its_records
3回(
回数と、言う
外へ、飛ぶ
)
*外
「外」と、言う
--- out
1
外
=== jump_to_undefined_label
無いへ、飛ぶ
--- err
[エラー] t.krn(1行目): 未定義のラベル"無い"に、ジャンプしようとしました。
--- exit
1
=== call_and_return
サブを、呼ぶ
「c」と、言う
サブ
「d」と、言う
おわり
*サブ
「s」と、言う
戻る
「戻らなかった」と、言う
--- out
s
c
s
d
=== call_falls_off_end_of_text
サブ
「後」と、言う
おわり
*サブ
「s」と、言う
--- out
s
後
=== call_of_word_that_is_not_a_label
Aは、1
Aを、呼ぶ
--- err
[エラー] t.krn(2行目): "呼"命令の引数に誤りがあります。
--- exit
1
=== call_of_unknown_word
無いを、呼ぶ
--- err
[エラー] t.krn(1行目): オブジェクト"無い"が特定できません。
--- exit
1
=== label_value_as_argument_does_not_see_other_arguments
Aを、1から、Fまで、繰り返す、Aと、言う
おわり
*F
それは、2
--- out
1
2
=== return_at_top_level_ends_the_run
「a」と、言う
戻る
「b」と、言う
--- out
a
=== return_from_inside_loop_of_subroutine
サブ
「c」と、言う
おわり
*サブ
3回(
回数と、言う
もし、回数=2ならば、戻る
)
--- out
1
2
c
=== return_inside_loop_without_call_fails
3回(
戻る
)
--- err
[エラー] t.krn(2行目): 「戻る」べき場所がありません。
--- exit
1
=== line_ending_with_comma_continues_the_statement
「a」と、
言う
--- out
a
=== if_on_one_line_with_else_on_next
Aは、1
もし、A=1ならば、「はい」と、言う
違えば、「いいえ」と、言う
もし、A=2ならば、「はい」と、言う
違えば、「いいえ」と、言う
--- out
はい
いいえ
=== if_over_lines
Aは、2
もし、A=1
ならば、「はい」と、言う
でなければ、「いいえ」と、言う
「次」と、言う
--- out
いいえ
次
=== if_with_groups_spanning_lines
Aは、1
もし、A=1ならば(
「x」と、言う
「y」と、言う
)違えば(
「z」と、言う
)
もし、A=0ならば(
「x」と、言う
)
違えば(
「z」と、言う
「w」と、言う
)
--- out
x
y
z
w
=== if_without_else_and_nara
もし、1=2ならば、「a」と、言う
もし、1=1なら、「b」と、言う
--- out
b
=== nara_alone_fails
なら
--- err
[エラー] t.krn(1行目): 条件文は、「もし～ならば」と対で使わなければなりません。
--- exit
1
=== then_and_else_words_alone_do_nothing
ならば
違えば
でなければ
「a」と、言う
--- out
a
=== if_without_terminator_fails
もし、1=1
「a」と、言う
--- err
[エラー] t.krn(2行目): 条件分岐の終端文字を認識できませんでした。
--- exit
1
=== nested_if_in_else_needs_parentheses
もし、1=2ならば、「a」と、言う
違えば、もし、1=1ならば、「b」と、言う
--- err
[エラー] t.krn(2行目): もしを多重構造にするときは、()で範囲を括ってください。
--- exit
1
=== nested_if_in_else_with_parentheses
もし、1=2ならば、「a」と、言う
違えば(もし、1=1ならば、「b」と、言う)
--- out
b
=== if_with_ga_comparisons_and_connectives
Aは、7
もし、Aが、5以上ならば、「以上」と、言う
もし、Aが、7以下ならば、「以下」と、言う
もし、Aが、7と等しいならば、「等しい」と、言う
もし、Aが、7ならば、「が」と、言う
もし、Aが、8以上ならば、「誤」と、言う
もし、A>1、かつ、A<5ならば、「誤」と、言う
もし、A>1、かつ、A<9ならば、「かつ」と、言う
もし、A<1、または、A>5ならば、「または」と、言う
--- out
以上
以下
等しい
が
かつ
または
=== condition_two_false_for_if_true_for_question
もし、2ならば、「もし真」と、言う
違えば、「もし偽」と、言う
(1+1)?「?真」と、言う
(0)?「?偽」と、言う
--- out
もし偽
?真
=== question_form_with_terminators
Aは、0
(A)?
ならば、「真」と、言う
違えば、「偽」と、言う
--- out
偽
=== case_subject_value_and_ranges
Aは、5
Aで、条件分岐
1の時、「一」と、言う
5の時、「五」と、言う
5の時、「二度目」と、言う
その他の時、「他」と、言う
20で、条件分岐
10以上の時、「十以上」と、言う
その他の時、「他」と、言う
3で、条件分岐
2以下の時、「二以下」と、言う
その他の時、「他」と、言う
「x」で、条件分岐
1の時、「一」と、言う
--- out
五
十以上
他
=== case_line_outside_case_block_is_skipped
1の時、「一」と、言う
「次」と、言う
--- out
次
=== repeat_counts_kaisu
3回、回数と、言う
0回、「ゼロ」と、言う
--- out
1
2
3
=== repeat_empty_block_counts_to_the_end
3回()
回数と、言う
--- out
3
=== repeat_block_in_parentheses_over_lines
2回(
「a」と、言う
「b」と、言う
)
--- out
a
b
a
b
=== repeat_nested_keeps_own_count
2回(
2回、「内」と、言う
回数と、言う
)
--- out
内
内
2
内
内
2
=== for_loop_bounds
Aを、1から、3まで、繰り返す、Aと、言う
Bを、3から、1まで、繰り返す、「逆」と、言う
Aを、-1から、0まで、繰返す、Aと、言う
--- out
1
2
3
-1
0
=== for_loop_counter_assignment_does_not_change_iterations
Aを、1から、3まで、繰り返す(
Aと、言う
Aは、10
)
Aと、言う
--- out
1
2
3
10
=== for_loop_non_numeric_bound
Aを、1から、「x」まで、繰り返す、Aと、言う
--- err
[エラー] t.krn(1行目): "繰返"には、数値を指定してください。
--- exit
1
=== for_loop_counter_not_a_variable
Lを、1から、2まで、繰り返す、「x」と、言う
*L
--- err
[エラー] t.krn(1行目): "繰返"の実行回数カウンターには、変数を指定してください。
--- exit
1
=== iterate_lines_and_empty_text
Lは、「x
y
z」
Lを、反復、それと、言う
Lを、反復、回数と、言う
Eは、「」
Eを、反復、「空」と、言う
--- out
x
y
z
1
2
3
=== iterate_dictionary_keys_in_bucket_order
Dの、「b」は、1
Dの、「ab」は、2
Dの、「a」は、3
Dの、「ba」は、4
Dを、反復、それと、言う
--- out
a
b
ab
ba
=== loop_condition_as_group_and_literal
Iは、0
(I<3)で、ループ(
Iは、I+1
回数と、言う
)
Jは、0
「J<2」で、ループ、Jは、J+1
Jと、言う
(0)で、ループ、「無」と、言う
--- out
1
2
3
2
=== leave_loop
5回(
もし、回数=3ならば、抜ける
回数と、言う
)
「終」と、言う
--- out
1
2
終
=== leave_from_two_nested_ifs_leaves_the_loop
5回(
もし、回数>=2ならば(
もし、回数=3ならば、抜ける
)
回数と、言う
)
「終」と、言う
--- out
1
2
終
=== leave_each_kind_of_loop
Aを、1から、9まで、繰り返す(もし、A=2ならば、抜ける)
Aと、言う
Lは、「x
y」
Lを、反復(抜ける)
それと、言う
(1)で、ループ(抜ける)
回数と、言う
--- out
2
x
1
=== continue_skips_rest_of_iteration
4回(
もし、回数=2ならば、続ける
回数と、言う
)
--- out
1
3
4
=== continue_in_last_iteration_ends_loop
3回(
もし、回数=3ならば、続ける
回数と、言う
)
「終」と、言う
--- out
1
2
終
=== leave_without_loop_changes_nothing
もし、1=1ならば(
抜ける
「a」と、言う
)
「b」と、言う
--- out
a
b
=== continue_without_loop_ends_the_run
もし、1=1ならば(
続ける
「a」と、言う
)
「b」と、言う
--- out
=== kirune_runs_program_text
『「a」と、言う
「b」と、言う』を、きるねする
「c」と、言う
--- out
a
b
c
=== kirune_error_names_its_own_lines
P=『「a」と、言う
未定義』
Pを、きるねする
--- out
a
--- err
[エラー] t.krnの3行目のきるね(2行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== kirune_lines_count_from_its_own_first_line
「a」と、言う
「未定義」を、きるねする
--- out
a
--- err
[エラー] t.krnの2行目のきるね(1行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== include_runs_file_and_defines_labels
「sub.krn」を、取り込む
サブ
「終」と、言う
--- file sub.krn
「読込」と、言う
戻る
*サブ
「サブ」と、言う
--- out
読込
サブ
終
=== include_error_names_included_file
「sub.krn」を、取り込む
--- file sub.krn
「a」と、言う
未定義
--- out
a
--- err
[エラー] sub.krn(2行目): "未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== include_same_file_twice_fails
「sub.krn」を、取り込む
「sub.krn」を、取り込む
--- file sub.krn
「読込」と、言う
戻る
*サブ
--- out
読込
--- err
[エラー] sub.krn(3行目): ラベル"サブ"の定義に失敗しました。既に単語として使われています。
--- exit
1
=== include_keeps_labels_defined_before_a_failing_one
エラーを無視
「sub.krn」を、取り込む;「次」と、言う
新
*サブ
--- file sub.krn
戻る
*新
「新」と、言う
*サブ
--- out
次
新
=== include_missing_file
「無い.krn」を、取り込む
--- err
[エラー] t.krn(1行目): ファイル"無い.krn"が、ありません。
--- exit
1
=== runaway_label_recursion
*L
L
--- err
[エラー] t.krn(1行目): 実行が無限ループしている可能性があるので終了します。
--- exit
1
=== runaway_label_as_its_own_value
Aは、F
*F
Bは、F
--- err
[エラー] t.krn(3行目): 実行が無限ループしている可能性があるので終了します。
--- exit
1
=== runaway_kirune_calling_itself
P=「Pを、きるねする」
Pを、きるねする
--- exit
1
=== call_form_label_keeps_the_statements_other_words
Aを、1から、三()まで、繰り返す(
  「{A}」と、言う
)
*三
それは、3
戻る
--- out
1
2
3
=== if_in_a_loop_takes_both_branches_every_round
Iを、1から、4まで、繰り返す(
  もし、I%2=0ならば、「{I}偶数」と、言う
  違えば、「{I}奇数」と、言う
  もし、Iが、3以上ならば、「{I}大」と、言う
  もし、(I=1)ならば、(
    もし、I=1ならば、「一」と、言う
  )
)
Iを、1から、2まで、繰り返す(
  もし、I=2ならば、
    「二」と、言う
  違えば、
    「一つ目」と、言う
  未定義の命令
)
--- out
1奇数
一
2偶数
3奇数
3大
4偶数
4大
一つ目
--- err
[エラー] t.krn(14行目): "未定義の命令"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
=== line_numbers_after_an_if_read_before
Iを、1から、2まで、繰り返す(
  もし、I=2ならば、
    「二」と、言う
  違えば、
    「一」と、言う
  もし、I=2ならば、未定義の命令
)
--- out
一
二
--- err
[エラー] t.krn(6行目): "未定義の命令"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1
