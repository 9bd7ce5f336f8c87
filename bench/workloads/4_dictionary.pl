my %d;
for (my $i = 1; $i <= 200000; $i++) { $d{"k$i"} = $i; }
my $s = 0;
for (my $i = 1; $i <= 200000; $i++) { $s = $s + $d{"k$i"}; }
print "$s\n";
