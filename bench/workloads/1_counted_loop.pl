my $s = 0;
for (my $i = 1; $i <= 1000000; $i++) { $s = $s + $i; }
print "$s\n";
