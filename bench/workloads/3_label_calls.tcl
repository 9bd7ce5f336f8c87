proc twice {x} { return [expr {$x * 2}] }
proc main {} {
  set s 0
  for {set i 1} {$i <= 200000} {incr i} { set s [expr {$s + [twice $i]}] }
  puts $s
}
main
