proc main {} {
  set c 0
  for {set i 1} {$i <= 1000} {incr i} {
    for {set j 1} {$j <= 1000} {incr j} { if {$j % 3 == 0} { incr c } }
  }
  puts $c
}
main
