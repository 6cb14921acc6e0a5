#!/usr/bin/env bash
# Runs every fuzz target in $1 for $2 seconds, seeded from fuzz/corpus/NAME
# when present, as many at once as there are cores ($3, default nproc).
dir=$1; secs=${2:-10}; jobs=${3:-$(nproc)}; here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
run_one() {
  f=$1; name=$(basename "$f"); work=$(mktemp -d); seeds=""
  [ -d "$here/corpus/$name" ] && seeds="$here/corpus/$name"
  if "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$work" $seeds >"$out/$name.log" 2>&1; then
    echo "fuzz: $name ran ${secs}s clean"
  else
    echo "fuzz: $name FAILED"; tail -n 40 "$out/$name.log"; touch "$out/$name.failed"
  fi
  rm -rf "$work"
}
n=0
for f in "$dir"/*_fuzz; do
  [ -x "$f" ] || continue
  n=$((n + 1))
  run_one "$f" &
  # Keep at most $jobs targets running.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
done
wait
status=0
ls "$out"/*.failed >/dev/null 2>&1 && status=1
rm -rf "$out"
echo "fuzz: $n targets run"
exit $status
