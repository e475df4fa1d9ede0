#!/usr/bin/env perl
# Checks that the README of an unpacked package names only files that the
# package ships: every path in a code span, a relative link or a shell or
# text block (`./run-tests`, `bench/`, `src/*.cpp`, `LICENSE-MIT`) must
# exist in the package's directory, globs included. Rust and TOML blocks
# are code, not paths, and URLs point elsewhere. Prints each missing name
# and exits 1 if there is any.
#
# Usage: readme_names.pl DIR (an unpacked package; its Cargo.toml names
# the README).
use strict;
use warnings;

my $dir = shift or die "usage: $0 DIR\n";
open my $manifest, '<', "$dir/Cargo.toml" or die "$dir/Cargo.toml: $!\n";
my ($readme) = map { /^readme = "(.*)"$/ ? $1 : () } <$manifest>;
die "$dir/Cargo.toml names no readme\n" unless defined $readme;
open my $file, '<', "$dir/$readme" or die "$dir/$readme: $!\n";
my $text = do { local $/; <$file> };

my @pieces;
# Fenced blocks: the words of shell and text blocks are candidates; the
# block is then removed so that its backticks do not pair with others.
while ($text =~ s/^```(\w*)\n(.*?)^```\n//ms) {
    push @pieces, $2 if $1 eq '' || $1 eq 'sh' || $1 eq 'text';
}
push @pieces, $1 while $text =~ /`([^`]+)`/g;      # code spans, across lines too
push @pieces, $1 while $text =~ /\]\(([^)\s]+)\)/g; # link targets

my %missing;
for my $word (map { split ' ' } @pieces) {
    next if $word =~ m{^[a-z]+://};            # a URL
    next if $word =~ m{^/[\w:+-]+$};          # an MSVC flag: `/Zl`, `/EHs-c-`, `/OUT:x`
    next if $word =~ /["'\\<>(){}!=:#]/ && $word !~ /^[\w.\/*-]+#[\w-]+$/;
    $word =~ s/#[\w-]*$//;                      # an anchor in a link
    $word =~ s/[,.;]+$//;
    next unless $word =~ m{/} || $word =~ /\.(md|rs|toml|h|hpp|cpp|sh|py)$/ || $word =~ /^LICENSE-/;
    $word =~ s{^\./}{};
    my $path = "$dir/$word";
    $path =~ s{/$}{};
    $missing{$word} = 1 unless -e $path || grep { -e } glob $path;
}

if (%missing) {
    print "$readme names what the package does not ship: ", join(', ', sort keys %missing), "\n";
    exit 1;
}
