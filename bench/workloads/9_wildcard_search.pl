use strict;
use warnings;

my @cells = map { "c" . (($_ * 7919) % 100000) . "x$_" } 0 .. 99999;
print scalar(grep { /^.*7.3.*$/s } @cells), "\n";
print scalar(grep { /^c[0-9].*x[0-4]*$/s } @cells), "\n";
