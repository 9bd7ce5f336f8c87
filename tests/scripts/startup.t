Start-up: the program file, the command line and the program's location.

=== command_line_arguments_from_the_program_on args=b,c
コマンドライン引数を、反復(
  「[{それ}]」と、言う
)
--- out
[t.krn]
[b]
[c]
=== second_plain_argument_does_not_replace_the_program args=other.krn
「{コマンドライン引数}」と、言う
--- out
t.krn
other.krn
=== options_are_left_to_the_script argv=-security,HIGH,t.krn,-x
コマンドライン引数を、反復(
  「[{それ}]」と、言う
)
--- out
[-security]
[HIGH]
[t.krn]
[-x]
=== paths_end_with_a_slash
RIGHT(母艦のパス,1)と、言う
RIGHT(ランタイムのパス,1)と、言う
--- out
/
/
=== unreadable_program_file argv=missing.krn
「届かない」と、言う
--- err
起動ファイル「missing.krn」が読込めません。
--- exit
1
=== runtime_option_without_packed_program argv=-runtime,prog.exe,x
「届かない」と、言う
--- err
指定されたプログラムファイルは壊れています。
--- exit
1
=== utf8_with_byte_order_mark bom
「こんにちは」と、言う
--- out
こんにちは
=== utf8_character_without_shift_jis_form_names_its_line bom
「a」と、言う
「😀」と、言う
--- err
[エラー] t.krn(2行目): Shift_JISで表せない文字があります。
--- exit
1
=== version_variables
「{きるねバージョン}」と、言う
きるね最終更新日の、バイト数を、言う
--- out
1.00a
10
