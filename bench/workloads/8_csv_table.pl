use strict;
use warnings;

my $tail = "lorem ipsum dolor,sit amet elit,sed do eiusmod,tempor incididunt,ut labore et,dolore magna,aliqua ut enim";
my $t = "";
for my $i (0 .. 99999) {
  $t .= (($i * 7919) % 100000) . ",name$i," . ($i % 7) . ",$tail\r\n";
}
print length($t), "\n";
my @rows = map { [split /,/, $_, -1] } split /\r\n/, $t;
@rows = sort { $a->[0] <=> $b->[0] } @rows;
my $out = join("", map { join(",", @$_) . "\r\n" } @rows);
print join(",", @{$rows[0]}), "\n";
print join(",", @{$rows[99999]}), "\n";
print length($out), "\n";
