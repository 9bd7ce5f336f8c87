my $t = "alpha beta gamma delta epsilon zeta eta theta rho;" x 200000;
$t =~ s/gamma/GAMMA RAY/g;
print length($t), "\n";
my @lines = split /;/, $t;
my $c = 0;
foreach my $line (@lines) { $c = $c + 1; }
print "$c\n";
