proc main {} {
  set tail "lorem ipsum dolor,sit amet elit,sed do eiusmod,tempor incididunt,ut labore et,dolore magna,aliqua ut enim"
  set t ""
  for {set i 0} {$i < 100000} {incr i} {
    append t "[expr {($i * 7919) % 100000}],name$i,[expr {$i % 7}],$tail\r\n"
  }
  puts [string length $t]
  set rows {}
  foreach line [split [string trimright $t "\n"] "\n"] {
    lappend rows [split [string trimright $line "\r"] ","]
  }
  set rows [lsort -real -index 0 $rows]
  set out ""
  foreach r $rows { append out [join $r ","] "\r\n" }
  puts [join [lindex $rows 0] ","]
  puts [join [lindex $rows 99999] ","]
  puts [string length $out]
}
main
