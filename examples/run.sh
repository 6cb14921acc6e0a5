#!/bin/sh
# Runs the bundled example through the batch driver: a batch run of
# program ZA on example.inp with output off, its listing written to
# example.out and then shown.
# $1 is the program directory (build/bin).
set -e
bin=$(cd "${1:?usage: run.sh PROGRAM-DIRECTORY}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zolmexample.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp "$here/example.inp" "$here/example.dat" "$work/"
cd "$work"
# The run's own configuration: the standard settings, with the instruction
# and output directories the current one.
printf 'SETRUN : 2Input  2Output 2Rmode  2Vmode  0Omode  0Unused 0Unused 0Unused\n' > ZOLM90.CFG

status=0
DNEWS=${DNEWS:-$bin} "$bin/zolm" ZA IN=example.inp OUT=example.out /Q || status=$?
echo "--- example.out (exit code $status) ---"
cat example.out
exit $status
