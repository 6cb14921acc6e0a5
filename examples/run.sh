#!/bin/sh
# Runs the bundled example through group host 1: a batch run of program ZA
# on example.inp, its listing written to example.out and then shown.
# $1 is the program directory (build/bin).
set -e
bin=$(cd "${1:?usage: run.sh PROGRAM-DIRECTORY}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zolmexample.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp "$here/example.inp" "$here/example.dat" "$work/"
cd "$work"
# The start-up file a launcher writes for "ZOLM ZA example.inp example.out /Q":
# program ZA of group 1, batch run, output off, instructions from the file.
printf 'ZA01G02R03V01M00E01D\nexample.inp\nexample.out\n' > ZOLMINIT.INI

status=0
DNEWS=${DNEWS:-$bin} "$bin/zolmgrp1" || status=$?
echo "--- example.out (exit code $status) ---"
cat example.out
exit $status
