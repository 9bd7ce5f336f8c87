proc main {} {
  set t [string repeat "alpha beta gamma delta epsilon zeta eta theta rho;" 200000]
  set t [string map {gamma {GAMMA RAY}} $t]
  puts [string length $t]
  # A delimiter at the very end leaves no empty last piece.
  set lines [split $t ";"]
  if {[lindex $lines end] eq ""} { set lines [lrange $lines 0 end-1] }
  set c 0
  foreach line $lines { incr c }
  puts $c
}
main
