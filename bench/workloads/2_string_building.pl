my $a = "";
for (my $i = 0; $i < 200000; $i++) { $a = $a . "ab"; }
print length($a), "\n";
