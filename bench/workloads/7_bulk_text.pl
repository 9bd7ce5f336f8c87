my $t = "lorem ipsum dolor sit amet elit sed duo;" x 250000;
(my $u = $t) =~ s/dolor/pain/g;
print length($u), "\n";
my @v = split /;/, $u;
print scalar(@v), "\n";
