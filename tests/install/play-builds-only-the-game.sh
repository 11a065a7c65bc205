#!/bin/sh
# What `make play` builds (the targets zuva, assets and icons) compiles no test or benchmark
# source, even in a tree configured with the tests and benchmarks: a newcomer's first play costs
# the game and its bake only. Asked of a scratch Ninja configuration, which lists the commands
# a target needs without running any of them.
#   play-builds-only-the-game.sh SOURCE_DIR
set -eu
SRC=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake -G Ninja -S "$SRC" -B "$tmp" -DZUVA_BUILD_TESTS=ON -DZUVA_BUILD_BENCH=ON > "$tmp/configure.log"
ninja -C "$tmp" -t commands zuva assets icons | grep -o -E -- '-c [^ ]+\.cpp' | sed 's/^-c //' > "$tmp/play.txt"
ninja -C "$tmp" -t commands | grep -o -E -- '-c [^ ]+\.cpp' | sed 's/^-c //' > "$tmp/all.txt"
status=0
if grep -E '/(tests|bench)/' "$tmp/play.txt"; then
    echo "make play would compile the test and benchmark sources above"
    status=1
fi
# The lists are real: the game's own entry is in the one, the tests are in the other.
grep -q '/main/main\.cpp$' "$tmp/play.txt" || { echo "the program's main.cpp is not among make play's sources"; status=1; }
grep -q '/tests/' "$tmp/all.txt" || { echo "the full build lists no test source: the check sees nothing"; status=1; }
echo "make play compiles $(wc -l < "$tmp/play.txt") of the $(wc -l < "$tmp/all.txt") sources"
exit $status
