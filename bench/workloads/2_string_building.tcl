proc main {} {
  set a ""
  for {set i 0} {$i < 200000} {incr i} { append a "ab" }
  puts [string length $a]
}
main
