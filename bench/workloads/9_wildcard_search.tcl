proc main {} {
  set cells {}
  for {set i 0} {$i < 100000} {incr i} {
    lappend cells "c[expr {($i * 7919) % 100000}]x$i"
  }
  set n 0
  foreach c $cells { if {[string match "*7?3*" $c]} { incr n } }
  puts $n
  set n 0
  foreach c $cells { if {[regexp {^c[0-9].*x[0-4]*$} $c]} { incr n } }
  puts $n
}
main
