#!/usr/bin/env bash
# Runs every fuzz target for a short, bounded time over its seed corpus.
# Usage: fuzz.sh HOST_BUILD_DIR [SECONDS]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; seconds="${2:-${VESK_FUZZ_SECONDS:-15}}"
results="$dir/fuzz-results"; mkdir -p "$results"
status=0
for target in "$dir"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  work="$dir/corpus-work/$name"; mkdir -p "$work"
  dict=(); [ -f "$root/fuzz/${name#fuzz_}.dict" ] && dict=(-dict="$root/fuzz/${name#fuzz_}.dict")
  if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "${dict[@]}" \
       -artifact_prefix="$dir/crash-$name-" "$work" "$corpus" >"$results/$name.log" 2>&1; then
    echo "fuzz: $name ok ($(grep -o 'Done [0-9]* runs' "$results/$name.log" | tail -1))"
    echo pass >"$results/$name.result"
  else
    echo "fuzz: $name FAILED"; tail -40 "$results/$name.log"
    echo fail >"$results/$name.result"; status=1
  fi
done
exit $status
