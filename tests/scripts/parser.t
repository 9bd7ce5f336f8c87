Statements: words, particles and separators, assignments, statement-level
arithmetic, groups, "&" chains, the question, call and て forms, and the
statement errors.

=== separators_between_words
「comma」と、言う
「space」と 言う
「tab」と	言う
「a」と、
言う
「folded」と、言うよ
--- out
comma
space
tab
a
folded

=== line_break_ends_a_statement_without_comma
「b」と
言う
--- err
[エラー] t.krn(1行目): "`b`と"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1

=== assignment_forms
Aは、5。Aを、言う
B=6;Bを、言う
Cは、「x」&「y」
Cを、言う
それは、7
それを、言う
D=
「[{D}]」と、言う
--- out
5
6
xy
7
[]

=== value_right_after_wa_makes_one_word
Aは5
--- err
[エラー] t.krn(1行目): "Aは5"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1

=== assign_to_read_only_variable
回数は、5
--- err
[エラー] t.krn(1行目): "回数"は、読取専用です。
--- exit
1

=== assign_to_command
おわり=5
--- err
[エラー] t.krn(1行目): "おわり"は"システム命令"で予約語なので代入できません。
--- exit
1

=== assign_to_label
ラベルは、5
*ラベル
--- err
[エラー] t.krn(1行目): "ラベル"は、文法が正しくないため、実行できません。代入出来ません。
--- exit
1

=== assign_to_literal
「x」は、5
--- err
[エラー] t.krn(1行目): "`x`の代入文"は、文法が正しくないため、実行できません。『変数名は、「内容」』のように書いてください。
--- exit
1

=== item_assignment_to_key_value_text
D=「x=1
y=2」
Dの、yは、9
Dの、zは、3
Dの、xは、「」
Dを、言う
X=「D」
Xの、wは、0
(Dの、w)を、言う
--- out
y=9
z=3

0

=== item_assignment_to_dictionary
Hの、aは、「りんご」
Hの、bは、2+3
(Hの、a)を、言う
「{Hの、b}」と、言う
Hを、言う
--- out
りんご
5
a=りんご
b=5

=== item_assignment_errors
「a」と、Bは、5
--- err
[エラー] t.krn(1行目): オブジェクトへの不正な代入(`a`と,B)。『オブジェクトの、項目名は、値』の形式で指定してください。
--- exit
1

=== item_assignment_to_label
Lの、aは、1
*L
--- err
[エラー] t.krn(1行目): "L"には代入できません！
--- exit
1

=== statement_arithmetic_and_groups
1+2*3を、言う
10-2-3を、言う
2^3^2を、言う
$10+1を、言う
-5+2を、言う
A=4
(1+2*3)を、言う
(A*2)を、言う
A=10/4
Aを、言う
--- out
9
5
64
17
-3
7
8
2.5

=== ampersand_chains
A=5
A&「x」を、言う
「a」&A&「b」を、言う
未知&「!」を、言う
「c」&
「d」を、言う
B=「e」&
「f」
Bを、言う
--- out
5x
a5b
未知!
cd
ef

=== question_form
A=5
(A>3)?「yes」と、言う
(A<3)?「no」と、言う
B=「1+1」
B?「B holds」と、言う
(A=2)?
ならば「two」と、言う
違えば「other」と、言う
--- out
yes
B holds
other

=== question_without_condition
?「x」と、言う
--- err
[エラー] t.krn(1行目): "?"は、文法が正しくないため、実行できません。
--- exit
1

=== call_form
言う(5,-1)
言う(「a」&「b」)
言う(2*3)
言う((1+2))
言って(「te」)
--- out
4
ab
6
3
te

=== labels_as_functions
それは、「outside」
関数を、言う
それを、言う
関数()を、言う
X=関数&「!」
Xを、言う
「{関数}」と、言う
おわり
*関数
それは、3
戻る
--- out
3
outside
3
3!
3

=== te_connective
「a」と、言って「b」と、言う
「c」と、言って、「d」と、言う
--- out
a
b
c
d

=== repeat_count_suffix
3回、「x」と、言う
--- out
x
x
x

=== too_many_arguments
「a」と、「b」と、言う
--- out
b
--- err
[エラー] t.krn(1行目): "言"命令の引数に誤りがあります。引数が多いです。"`a`と
"
--- exit
1

=== undefined_command_lists_words_in_order
「a」を、Bに、未定義
--- err
[エラー] t.krn(1行目): "`a`を,Bに,未定義"は未定義の命令です。(;o;)<綴りミスか、命令の引数に注意！
--- exit
1

=== variable_as_command
A=1
A
--- err
[エラー] t.krn(2行目): "A"は、文法が正しくないため、実行できません。変数を実行することは出来ません。
--- exit
1

=== misplaced_ampersand
&「x」と、言う
--- err
[エラー] t.krn(1行目): "&"は、文法が正しくないため、実行できません。"&"は、文字列との連結に使います。
--- exit
1

=== misplaced_operator
=5
--- err
[エラー] t.krn(1行目): "="は、文法が正しくないため、実行できません。"="は、計算式で使います。
--- exit
1

=== misplaced_paren
)
--- err
[エラー] t.krn(1行目): ")"は、文法が正しくないため、実行できません。
--- exit
1

=== unmatched_group
「x」と、言う
(1+2を、言う
--- out
x
--- err
[エラー] t.krn(2行目): ")"が対応していません。
--- exit
1

=== label_lines
*y z
yを、言う
「a」と、言う *x
xを、言う
サブ
「back」と、言う
おわり
  *サブ
「in sub」と、言う
戻る
--- out
y
a
x
in sub
back

=== duplicate_label
*L
*L
--- err
[エラー] t.krn(2行目): ラベル"L"の定義に失敗しました。既に単語として使われています。
--- exit
1
