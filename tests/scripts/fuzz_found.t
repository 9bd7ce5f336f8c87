Programs the fuzz targets (fuzz/) found failing, kept so the faults stay
fixed. Each case is the smallest program that showed the fault.

=== slice_with_the_largest_count
MID(「abc」,1,9223372036854775807)を、言う
MID(「abc」,2,9223372036854775807)を、言う
「あいう」の中で、3から、9223372036854775807つ、切り出して、それを、言う
--- out
abc
bc
う
