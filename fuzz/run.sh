#!/bin/sh
# Runs every fuzz target in $1 for $2 seconds, seeded from fuzz/corpus/NAME when present.
dir=$1; secs=${2:-10}; here=$(cd "$(dirname "$0")" && pwd)
status=0; n=0
for f in "$dir"/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); n=$((n + 1))
  work=$(mktemp -d); seeds=""
  [ -d "$here/corpus/$name" ] && seeds="$here/corpus/$name"
  echo "fuzz: $name for ${secs}s"
  if ! "$f" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$work" $seeds >"$work.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 40 "$work.log"; status=1
  fi
  rm -rf "$work" "$work.log"
done
echo "fuzz: $n targets run"
exit $status
