proc main {} {
  set t [string repeat "lorem ipsum dolor sit amet elit sed duo;" 250000]
  set u [string map {dolor pain} $t]
  puts [string length $u]
  set v [split $u ";"]
  if {[lindex $v end] eq ""} { set v [lrange $v 0 end-1] }
  puts [llength $v]
}
main
