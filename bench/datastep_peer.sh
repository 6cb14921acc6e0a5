#!/bin/sh
# The data step side by side with a peer: one million cases of ten
# variables in (10F8.3) records, and the same in free format, read by the
# group-1 host (program XD: the data step and its report), and the fixed
# file read by GNU PSPP (DATA LIST FIXED, DESCRIPTIVES) when it is
# installed. Prints cases per second for each and the ratio.
# $1 is the program directory (build/bin); CASES overrides the case count.
set -e
bin=$(cd "${1:?usage: datastep_peer.sh PROGRAM-DIRECTORY}" && pwd)
cases=${CASES:-1000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolmbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v n="$cases" 'BEGIN { srand(7); for (i = 0; i < n; i++) { s = "";
    for (j = 0; j < 10; j++) s = s sprintf("%8.3f", rand() * 1000 - 500); print s } }' > fixed.dat
awk '{ s = ""; for (j = 0; j < 10; j++) s = s " " (substr($0, 8 * j + 1, 8) + 0); print s }' fixed.dat > free.dat

now() { date +%s.%N; }
rate() { awk -v n="$cases" -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", n / (b - a) }'; }

run_zolm() {  # $1 data file, $2 format clause, $3 further paragraphs
    cat > bench.inp <<INP
/PROBLEM  TITLE IS 'DATA STEP BENCHMARK'.
/INPUT    VARIABLES ARE 10. $2 FILE IS '$1'.
/PRINT    CASES = 0.
$3
/END
/FINISH
INP
    printf 'XD01G02R03V01M00E01D\nbench.inp\nbench.out\n' > ZOLMINIT.INI
    t0=$(now)
    DNEWS=$bin "$bin/zolmgrp1" > /dev/null 2>&1 || { echo "zolmgrp1 failed"; tail -20 bench.out; exit 1; }
    t1=$(now)
    grep -q "NUMBER OF CASES READ. . . . . . . . . . . . . . *$cases" bench.out || { echo "wrong case count"; grep "CASES READ" bench.out; exit 1; }
    rate "$t0" "$t1"
}

fixed=$(run_zolm fixed.dat "FORMAT IS '(10F8.3)'.")
free=$(run_zolm free.dat "FORMAT IS FREE. RECLEN = 100.")
# Ten transformation statements per case.
tran="/VARIABLE NAMES ARE V1, V2, V3, V4, V5, V6, V7, V8, V9, V10.
/TRANSFORM S1 = V1 + V2. S2 = V3 * V4. S3 = V5 - V6. S4 = V7 / 100. S5 = ABS(V8).
  S6 = SQRT(ABS(V9)). S7 = V10 ** 2. S8 = S1 + S2. S9 = LOG(ABS(V1) + 1). S10 = S3 GT 0."
transformed=$(run_zolm fixed.dat "FORMAT IS '(10F8.3)'." "$tran")
echo "zolm data step, (10F8.3):  $fixed cases/s"
echo "zolm data step, free:      $free cases/s"
echo "zolm, (10F8.3) + 10 TRANSFORM statements: $transformed cases/s"

if command -v pspp > /dev/null 2>&1; then
    cat > bench.sps <<SPS
DATA LIST FILE='fixed.dat' FIXED /V1 1-8 (3) V2 9-16 (3) V3 17-24 (3) V4 25-32 (3) V5 33-40 (3)
  V6 41-48 (3) V7 49-56 (3) V8 57-64 (3) V9 65-72 (3) V10 73-80 (3).
DESCRIPTIVES V1 TO V10 /STATISTICS=MEAN STDDEV MIN MAX SKEWNESS KURTOSIS.
SPS
    t0=$(now)
    pspp -O format=txt -o pspp.out bench.sps > /dev/null 2>&1
    t1=$(now)
    peer=$(rate "$t0" "$t1")
    echo "pspp, DATA LIST FIXED:     $peer cases/s"
    awk -v a="$fixed" -v b="$peer" 'BEGIN { printf "ratio (10F8.3) / pspp:    %.2f\n", a / b }'
else
    echo "pspp is not installed: no peer figures"
fi
