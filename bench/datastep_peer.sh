#!/bin/sh
# The data step side by side with its floor and a peer: cases of ten
# variables in (10F8.3) records (and at the first size the same in free
# format) read by the group-1 host (program XD: the data step and its
# report); the same with a SAVE paragraph and with ten TRANSFORM
# statements; the parse-only program on the same file (the file mapped,
# each field turned into a double, sums and extremes kept); and GNU PSPP
# (DATA LIST FIXED, DESCRIPTIVES) when it is installed. Prints seconds,
# cases per second, the peak memory of each host run and the ratios.
# $1 is the program directory (build/bin); the parse-only program is in
# ../bench beside it. CASES overrides the list of case counts. The runs of
# the parse-only program and the package are repeated in ROUNDS rounds
# (default 3), one of each kind a round, and each kind's best time (and
# highest peak memory) is kept, so that a passing load on the machine does
# not decide a ratio.
set -e
bin=$(cd "${1:?usage: datastep_peer.sh PROGRAM-DIRECTORY}" && pwd)
parse_only=$bin/../bench/parse_only
sizes=${CASES:-1000000 10000000}
rounds=${ROUNDS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zolmbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
rate() { awk -v n="$1" -v s="$2" 'BEGIN { printf "%.0f", n / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 < a + 0) ? b : a }'; }
most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b + 0 > a + 0) ? b : a }'; }
# Peak memory of a command in MiB when GNU time is at hand (else "?").
peak=""
timed() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f "%M" -o peak.txt "$@"
        peak=$(awk '{ printf "%.0f", $1 / 1024 }' peak.txt)
    else
        "$@"
        peak="?"
    fi
}

run_zolm() {  # $1 cases, $2 data file, $3 format clause, $4 further paragraphs; prints seconds
    cat > bench.inp <<INP
/PROBLEM  TITLE IS 'DATA STEP BENCHMARK'.
/INPUT    VARIABLES ARE 10. $3 FILE IS '$2'.
/VARIABLE NAMES ARE V1, V2, V3, V4, V5, V6, V7, V8, V9, V10.
/PRINT    CASES = 0.
$4
/END
/FINISH
INP
    printf 'XD01G02R03V01M00E01D\nbench.inp\nbench.out\n' > ZOLMINIT.INI
    rm -f bench.out bench.sav
    t0=$(now)
    DNEWS=$bin timed "$bin/zolmgrp1" > /dev/null 2>&1 || { echo "zolmgrp1 failed" >&2; tail -20 bench.out >&2; exit 1; }
    t1=$(now)
    grep -q "NUMBER OF CASES READ. . . . . . . . . . . . . . *$1" bench.out ||
        { echo "wrong case count" >&2; grep "CASES READ" bench.out >&2; exit 1; }
    echo "$(secs "$t0" "$t1") $peak"
}

tran="/TRANSFORM S1 = V1 + V2. S2 = V3 * V4. S3 = V5 - V6. S4 = V7 / 100. S5 = ABS(V8).
  S6 = SQRT(ABS(V9)). S7 = V10 ** 2. S8 = S1 + S2. S9 = LOG(ABS(V1) + 1). S10 = S3 GT 0."
have_pspp=no
command -v pspp > /dev/null 2>&1 && have_pspp=yes
first=yes

for cases in $sizes; do
    awk -v n="$cases" 'BEGIN { srand(7); for (i = 0; i < n; i++) { s = "";
        for (j = 0; j < 10; j++) s = s sprintf("%8.3f", rand() * 1000 - 500); print s } }' > fixed.dat
    echo "== $cases cases of ten variables (best of $rounds rounds)"
    floor="" step="" save="" transformed="" peak_step="" peak_save="" peak_tran=""
    round=0
    while [ "$round" -lt "$rounds" ]; do
        round=$((round + 1))
        if [ -x "$parse_only" ]; then
            floor=$(least "$floor" "$("$parse_only" fixed.dat 10 8 2> /dev/null)")
        fi
        set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'.")
        step=$(least "$step" "$1") peak_step=$(most "$peak_step" "$2")
        set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'." "/SAVE FILE IS 'bench.sav'. NEW. CODE IS BENCH.")
        save=$(least "$save" "$1") peak_save=$(most "$peak_save" "$2")
        set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'." "$tran")
        transformed=$(least "$transformed" "$1") peak_tran=$(most "$peak_tran" "$2")
    done
    if [ -n "$floor" ]; then
        echo "parse-only (from_chars):      $(rate "$cases" "$floor") cases/s  ($floor s)"
    else
        echo "parse-only program not built ($parse_only)"
    fi
    echo "zolm data step, (10F8.3):     $(rate "$cases" "$step") cases/s  ($step s, peak $peak_step MiB)"
    if [ "$first" = yes ]; then
        awk '{ s = ""; for (j = 0; j < 10; j++) s = s " " (substr($0, 8 * j + 1, 8) + 0); print s }' fixed.dat > free.dat
        set -- $(run_zolm "$cases" free.dat "FORMAT IS FREE. RECLEN = 100.")
        echo "zolm data step, free:         $(rate "$cases" "$1") cases/s  ($1 s, peak $2 MiB)"
        rm -f free.dat
    fi
    echo "zolm data step + SAVE:        $(rate "$cases" "$save") cases/s  ($save s, peak $peak_save MiB)"
    echo "zolm + 10 TRANSFORM:          $(rate "$cases" "$transformed") cases/s  ($transformed s, peak $peak_tran MiB)"
    [ -n "$floor" ] && echo "ratio data step / parse-only: $(ratio "$step" "$floor")"
    echo "ratio SAVE / data step:       $(ratio "$save" "$step")"
    echo "ratio TRANSFORM / data step:  $(ratio "$transformed" "$step")"

    if [ "$have_pspp" = yes ]; then
        cat > bench.sps <<SPS
DATA LIST FILE='fixed.dat' FIXED /V1 1-8 (3) V2 9-16 (3) V3 17-24 (3) V4 25-32 (3) V5 33-40 (3)
  V6 41-48 (3) V7 49-56 (3) V8 57-64 (3) V9 65-72 (3) V10 73-80 (3).
DESCRIPTIVES V1 TO V10 /STATISTICS=MEAN STDDEV MIN MAX SKEWNESS KURTOSIS.
SPS
        t0=$(now)
        timed pspp -O format=txt -o pspp.out bench.sps > /dev/null 2>&1
        t1=$(now)
        peer=$(secs "$t0" "$t1")
        echo "pspp, DATA LIST FIXED:        $(rate "$cases" "$peer") cases/s  ($peer s, peak $peak MiB)"
        echo "ratio pspp / data step:       $(ratio "$peer" "$step")"
    elif [ "$first" = yes ]; then
        echo "pspp is not installed: no peer figures"
    fi
    first=no
done
