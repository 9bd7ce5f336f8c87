sub twice { return $_[0] * 2; }
my $s = 0;
for (my $i = 1; $i <= 200000; $i++) { $s = $s + twice($i); }
print "$s\n";
