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
# not decide a ratio. Each run's CPU time (user + system) is kept beside
# its elapsed time: on a loaded machine it is the steadier of the two.
# The run's start-up (configuration, news file, program file, the
# listing's first page) is measured on a file of two cases and taken out
# of the package's times in the three ratios of the data step; the peer's
# ratio compares whole runs. PEER=no leaves the peer out. Each round also
# runs the parse-only program and the three data steps pinned to one core
# (taskset, the first core the script may use; PIN=no leaves them out),
# where the reading threads have no core of their own: their CPU ratios
# show what the threads cost. At the first size the free format is read
# in every round as well, and its times are given against the fixed
# format's.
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
less() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }
least() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b + 0 < a + 0) print b; else print a }'; }
most() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b + 0 > a + 0) print b; else print a }'; }
# Peak memory of a command in MiB and its CPU time (user + system) in
# seconds when GNU time is at hand (else "?").
peak="" cpu=""
timed() {
    status=0
    if [ -x /usr/bin/time ]; then
        # The figures are on the last line (a failed command's status is
        # on a line before).
        /usr/bin/time -f "%M %U %S" -o peak.txt "$@" || status=$?
        peak=$(tail -n 1 peak.txt | awk '{ printf "%.0f", $1 / 1024 }')
        cpu=$(tail -n 1 peak.txt | awk '{ printf "%.3f", $2 + $3 }')
    else
        "$@" || status=$?
        peak="?" cpu="?"
    fi
    return $status
}

run_zolm() {  # $1 cases, $2 data file, $3 format clause, $4 further paragraphs; prints seconds, MiB, CPU seconds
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
    DNEWS=$bin timed $pinned "$bin/zolmgrp1" > /dev/null 2>&1 || { echo "zolmgrp1 failed" >&2; tail -20 bench.out >&2; exit 1; }
    t1=$(now)
    grep -q "NUMBER OF CASES READ. . . . . . . . . . . . . . *$1" bench.out ||
        { echo "wrong case count" >&2; grep "CASES READ" bench.out >&2; exit 1; }
    echo "$(secs "$t0" "$t1") $peak $cpu"
}

tran="/TRANSFORM S1 = V1 + V2. S2 = V3 * V4. S3 = V5 - V6. S4 = V7 / 100. S5 = ABS(V8).
  S6 = SQRT(ABS(V9)). S7 = V10 ** 2. S8 = S1 + S2. S9 = LOG(ABS(V1) + 1). S10 = S3 GT 0."
# The runs pinned to one core, when taskset is at hand.
pinned=""
one_core=""
if [ "${PIN:-yes}" != no ] && command -v taskset > /dev/null 2>&1; then
    one_core=$(taskset -pc $$ | sed 's/.*: *//' | cut -d, -f1 | cut -d- -f1)
fi
have_pspp=no
# PEER=no leaves the peer out (its runs are long at ten million cases).
[ "${PEER:-yes}" != no ] && command -v pspp > /dev/null 2>&1 && have_pspp=yes
first=yes

# Two cases (the fewest the data step takes): the run's start-up, the
# same for every size.
awk 'BEGIN { srand(7); for (i = 0; i < 2; i++) { s = "";
    for (j = 0; j < 10; j++) s = s sprintf("%8.3f", rand() * 1000 - 500); print s } }' > one.dat
start="" start_cpu="" peak_start=""
round=0
while [ "$round" -lt "$rounds" ]; do
    round=$((round + 1))
    set -- $(run_zolm 2 one.dat "FORMAT IS '(10F8.3)'.")
    start=$(least "$start" "$1") peak_start=$(most "$peak_start" "$2") start_cpu=$(least "$start_cpu" "$3")
done
echo "== start-up: the data step on two cases (best of $rounds rounds)"
echo "zolm start-up:                $start s (cpu $start_cpu s, peak $peak_start MiB)"

# $1 cases, $2 label, $3 seconds, $4 CPU seconds, $5 peak MiB: one line.
line() {
    printf '%-30s %9s cases/s  (%s s, cpu %s s, peak %s MiB)\n' "$2" "$(rate "$1" "$3")" "$3" "$4" "$5"
}
# A ratio of the package's times with the start-up taken out, elapsed and CPU.
ratios() {  # $1 label, $2 seconds, $3 CPU seconds, $4 base seconds, $5 base CPU seconds
    printf '%-30s %s (cpu %s)\n' "$1" "$(ratio "$(less "$2" "$start")" "$(less "$4" "$start")")" \
        "$(ratio "$(less "$3" "$start_cpu")" "$(less "$5" "$start_cpu")")"
}

for cases in $sizes; do
    awk -v n="$cases" 'BEGIN { srand(7); for (i = 0; i < n; i++) { s = "";
        for (j = 0; j < 10; j++) s = s sprintf("%8.3f", rand() * 1000 - 500); print s } }' > fixed.dat
    echo "== $cases cases of ten variables (best of $rounds rounds)"
    floor="" floor_cpu="" step="" save="" transformed="" step_cpu="" save_cpu="" tran_cpu=""
    peak_step="" peak_save="" peak_tran=""
    free="" free_cpu="" peak_free=""
    pin_floor="" pin_floor_cpu="" pin_step="" pin_step_cpu="" pin_save="" pin_save_cpu="" pin_tran="" pin_tran_cpu=""
    if [ "$first" = yes ]; then
        awk '{ s = ""; for (j = 0; j < 10; j++) s = s " " (substr($0, 8 * j + 1, 8) + 0); print s }' fixed.dat > free.dat
    fi
    # Each round's own ratios too: a round's jobs run one after another, so
    # that a slow spell of a shared machine weighs on both sides of them.
    : > rounds.txt
    round=0
    while [ "$round" -lt "$rounds" ]; do
        round=$((round + 1))
        if [ -x "$parse_only" ]; then
            timed "$parse_only" fixed.dat 10 8 > floor.txt 2> /dev/null
            floor=$(least "$floor" "$(cat floor.txt)") floor_cpu=$(least "$floor_cpu" "$cpu")
        fi
        set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'.")
        step=$(least "$step" "$1") peak_step=$(most "$peak_step" "$2") step_cpu=$(least "$step_cpu" "$3")
        round_step=$1
        set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'." "/SAVE FILE IS 'bench.sav'. NEW. CODE IS BENCH.")
        save=$(least "$save" "$1") peak_save=$(most "$peak_save" "$2") save_cpu=$(least "$save_cpu" "$3")
        round_save=$1
        set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'." "$tran")
        transformed=$(least "$transformed" "$1") peak_tran=$(most "$peak_tran" "$2") tran_cpu=$(least "$tran_cpu" "$3")
        echo "$round_step $round_save $1" >> rounds.txt
        if [ "$first" = yes ]; then
            set -- $(run_zolm "$cases" free.dat "FORMAT IS FREE. RECLEN = 100.")
            free=$(least "$free" "$1") peak_free=$(most "$peak_free" "$2") free_cpu=$(least "$free_cpu" "$3")
        fi
        if [ -n "$one_core" ]; then
            if [ -x "$parse_only" ]; then
                timed taskset -c "$one_core" "$parse_only" fixed.dat 10 8 > floor.txt 2> /dev/null
                pin_floor=$(least "$pin_floor" "$(cat floor.txt)") pin_floor_cpu=$(least "$pin_floor_cpu" "$cpu")
            fi
            pinned="taskset -c $one_core"
            set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'.")
            pin_step=$(least "$pin_step" "$1") pin_step_cpu=$(least "$pin_step_cpu" "$3")
            set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'." "/SAVE FILE IS 'bench.sav'. NEW. CODE IS BENCH.")
            pin_save=$(least "$pin_save" "$1") pin_save_cpu=$(least "$pin_save_cpu" "$3")
            set -- $(run_zolm "$cases" fixed.dat "FORMAT IS '(10F8.3)'." "$tran")
            pin_tran=$(least "$pin_tran" "$1") pin_tran_cpu=$(least "$pin_tran_cpu" "$3")
            pinned=""
        fi
    done
    rm -f free.dat
    if [ -n "$floor" ]; then
        line "$cases" "parse-only (from_chars):" "$floor" "$floor_cpu" "-"
    else
        echo "parse-only program not built ($parse_only)"
    fi
    line "$cases" "zolm data step, (10F8.3):" "$step" "$step_cpu" "$peak_step"
    [ -n "$free" ] && line "$cases" "zolm data step, free:" "$free" "$free_cpu" "$peak_free"
    line "$cases" "zolm data step + SAVE:" "$save" "$save_cpu" "$peak_save"
    line "$cases" "zolm + 10 TRANSFORM:" "$transformed" "$tran_cpu" "$peak_tran"
    # The parse-only program times itself from its start: its own start-up
    # is not in its time, and the package's is taken out of its time.
    [ -n "$floor" ] && printf '%-30s %s (cpu %s)\n' "ratio data step / parse-only:" \
        "$(ratio "$(less "$step" "$start")" "$floor")" "$(ratio "$(less "$step_cpu" "$start_cpu")" "$floor_cpu")"
    ratios "ratio SAVE / data step:" "$save" "$save_cpu" "$step" "$step_cpu"
    ratios "ratio TRANSFORM / data step:" "$transformed" "$tran_cpu" "$step" "$step_cpu"
    # The median over the rounds of each round's ratio (start-up taken out).
    awk -v s="$start" '
        function median(a, n,   i, j, t) {
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        { n++; sv[n] = ($2 - s) / ($1 - s); tr[n] = ($3 - s) / ($1 - s) }
        END {
            printf "%-30s %.2f (median of %d rounds)\n", "ratio SAVE / data step:", median(sv, n), n
            printf "%-30s %.2f (median of %d rounds)\n", "ratio TRANSFORM / data step:", median(tr, n), n
        }' rounds.txt
    [ -n "$free" ] && ratios "ratio free / (10F8.3):" "$free" "$free_cpu" "$step" "$step_cpu"
    if [ -n "$pin_step" ]; then
        echo "-- pinned to core $one_core (best of $rounds rounds)"
        [ -n "$pin_floor" ] && line "$cases" "parse-only (from_chars):" "$pin_floor" "$pin_floor_cpu" "-"
        line "$cases" "zolm data step, (10F8.3):" "$pin_step" "$pin_step_cpu" "-"
        line "$cases" "zolm data step + SAVE:" "$pin_save" "$pin_save_cpu" "-"
        line "$cases" "zolm + 10 TRANSFORM:" "$pin_tran" "$pin_tran_cpu" "-"
        [ -n "$pin_floor" ] && printf '%-30s %s (cpu %s)\n' "ratio data step / parse-only:" \
            "$(ratio "$(less "$pin_step" "$start")" "$pin_floor")" \
            "$(ratio "$(less "$pin_step_cpu" "$start_cpu")" "$pin_floor_cpu")"
        ratios "ratio SAVE / data step:" "$pin_save" "$pin_save_cpu" "$pin_step" "$pin_step_cpu"
        ratios "ratio TRANSFORM / data step:" "$pin_tran" "$pin_tran_cpu" "$pin_step" "$pin_step_cpu"
    fi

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
        line "$cases" "pspp, DATA LIST FIXED:" "$peer" "$cpu" "$peak"
        printf '%-30s %s (cpu %s)\n' "ratio pspp / data step:" "$(ratio "$peer" "$step")" "$(ratio "$cpu" "$step_cpu")"
    elif [ "$first" = yes ] && [ "${PEER:-yes}" = no ]; then
        echo "the peer is left out (PEER=no)"
    elif [ "$first" = yes ]; then
        echo "pspp is not installed: no peer figures"
    fi
    first=no
done
