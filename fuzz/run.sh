#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR (default build-fuzz) for SECONDS
# seconds each (default 5), starting from the seed corpus of the repository.
# New inputs go to a scratch corpus, never into the repository; a failure
# leaves its input in the scratch directory and fails the run.
#   fuzz/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-fuzz}" && pwd)"
seconds="${2:-5}"
scratch="$build/fuzz/scratch"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
status=0
for target in key_decoder stored_files exec_script picture_read; do
  mkdir -p "$scratch/$target/corpus" "$scratch/$target/artifacts"
  echo "== fuzz_$target: ${seconds}s"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$scratch/$target/artifacts/" \
      "$scratch/$target/corpus" "$root/fuzz/corpus/$target" 2>"$scratch/$target/log"; then
    tail -n 60 "$scratch/$target/log"
    echo "fuzz_$target FAILED: inputs in $scratch/$target/artifacts/"
    status=1
    continue
  fi
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)|^#[0-9]+.*DONE' "$scratch/$target/log" || true
  echo "corpus: $(ls "$scratch/$target/corpus" | wc -l) new inputs, $(ls "$root/fuzz/corpus/$target" | wc -l) seeds"
done
exit $status
