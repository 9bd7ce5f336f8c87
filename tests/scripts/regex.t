Regular expressions: matching with groups, splitting, substitution and
translation. 表, ソ and 能 end in the byte 0x5C, which must never pass for a
backslash, neither in patterns nor in subjects.

=== match_with_groups
「abc123」を、『(\d+)』で、正規表現マッチ。それを、言う。マッチ数を、言う。
「abc」を、『(\d+)』で、正規表現マッチ。「[」&それ&「]」と、言う。マッチ数を、言う。
RE(「domain」,「main」)を、言う。
「ABC」を、「m/b(c)/i」で、正規表現マッチ。それを、言う。
「x1」を、『m#(\d)|(y)#』で、正規表現マッチ。それを、言う。マッチ数を、言う。
--- out
123
123

2
[]
0
main

BC
C

1
1


3

=== match_with_slashes_and_double_byte_characters
「1/2」を、『\d/\d』で、正規表現マッチ。それを、言う。
「予定表/能力」を、「表/能」で、正規表現マッチ。それを、言う。
『表\』を、『\\』で、正規表現マッチ。それを、言う。マッチ数を、言う。
「表」を、『\\』で、正規表現マッチ。マッチ数を、言う。
「ソあいう123」を、「[ぁ-ん]+」で、正規表現マッチ。それを、言う。
「ソ能」を、「^ソ.$」で、正規表現マッチ。それを、言う。
--- out
1/2

表/能

\

1
0
あいう

ソ能

=== match_on_an_empty_subject
「」を、「^$」で、正規表現マッチ。マッチ数を、言う。
「」を、「.」で、正規表現マッチ。マッチ数を、言う。
--- out
1
0

=== split
「a,b,c」を、「,」で、正規表現区切る。それを、言う。マッチ数を、言う。
「,a,,b,」を、「,」で、正規表現区切る。「[」&それ&「]」と、言う。
「表,ソ」を、「,」で、正規表現区切る。それを、言う。
「a1b22c」を、『(\d+)』で、正規表現区切る。マッチ数を、言う。
「abc」を、「」で、正規表現区切る。それを、言う。
「」を、「,」で、正規表現区切る。マッチ数を、言う。
「,」を、1500度、リフレイン。それを、「,」で、正規表現区切る。マッチ数を、言う。
--- out
a
b
c

3
[
a

b

]
表
ソ

5
a
b
c

0
1000

=== substitution
「abc123def」を、『s/(\d+)/<$1>/』で、正規表現置換。それを、言う。マッチ数を、言う。
「a1b2」を、『s/\d/#/g』で、正規表現置換。それを、言う。
「abc」を、『s/\d/#/g』で、正規表現置換。それを、言う。マッチ数を、言う。
「表示」を、「s/表/裏/」で、正規表現置換。それを、言う。
「aaa」を、「s/a*/-/g」で、正規表現置換。それを、言う。
「abc」を、「s/x*/-/g」で、正規表現置換。それを、言う。
「a/b」を、『s#/#\\/#』で、正規表現置換。それを、言う。
「ab」を、『s/(a)(b)/${2}$1$&/』で、正規表現置換。それを、言う。
「ab」を、『s/a/${1/』で、正規表現置換。それを、言う。
「abc」を、『s/b/\n/』で、正規表現置換。それを、言う。
--- out
abc<123>def
2
a#b#
abc
0
裏示
--
-a-b-c-
a\/b
baab
${1b
a
c

=== substitution_of_an_empty_subject
それ=「前」
「」を、「s/^/x/」で、正規表現置換。「[」&それ&「]」と、言う。マッチ数を、言う。
--- out
[]
0

=== results_are_byte_exact
Bに、3バイトを、確保。
Bを、『s/\x00/0/g』で、正規表現置換。それを、言う。
Bを、『\x00+』で、正規表現マッチ。それの、バイト数を、言う。
--- out
000
5

=== translation
「abc」を、「tr/a-c/A-C/」で、正規表現入換。それを、言う。マッチ数を、言う。
「ひらがなむめも」を、「tr/ぁ-ん/ァ-ン/」で、正規表現入換。それを、言う。
「a-b-c」を、「tr/-//d」で、正規表現入換。それを、言う。
「aabbcc」を、「tr/a-z//s」で、正規表現入換。それを、言う。
「a1b2」を、「tr/a-z/_/c」で、正規表現入換。それを、言う。
『表\ソ』を、『tr/\\/_/』で、正規表現入換。それを、言う。
「abcd」を、「tr/a-d/xy/」で、正規表現入換。それを、言う。
「abcd」を、「tr/a-d/xy/d」で、正規表現入換。それを、言う。
--- out
ABC
0
ヒラガナムメモ
abc
abc
a_b_
表_ソ
xyyy
xy

=== malformed_pattern
「abc」を、「(」で、正規表現マッチ。
--- err
[エラー] t.krn(1行目): "正規表現マッチ"で、Bregexp.dllのエラー。end pattern with unmatched parenthesis
--- exit
1

=== substitution_needs_an_s_expression
「abc」を、「a」で、正規表現置換。
--- err
[エラー] t.krn(1行目): "正規表現置換"で、Bregexp.dllのエラー。invalid expression: s expected
--- exit
1

=== reversed_translation_range
「abc」を、「tr/c-a/x/」で、正規表現入換。
--- err
[エラー] t.krn(1行目): "正規表現入換"で、Bregexp.dllのエラー。invalid range in translation
--- exit
1

=== runaway_pattern_hits_the_match_limit
「a」を、30度、リフレイン。A=それ&「!」
Aを、『(\w+\s?)*$』で、正規表現マッチ。
--- err
[エラー] t.krn(2行目): "正規表現マッチ"で、Bregexp.dllのエラー。match limit exceeded: the pattern backtracks too much
--- exit
1
