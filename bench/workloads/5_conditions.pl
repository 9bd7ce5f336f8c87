my $c = 0;
for (my $i = 1; $i <= 1000; $i++) { for (my $j = 1; $j <= 1000; $j++) { if ($j % 3 == 0) { $c++; } } }
print "$c\n";
