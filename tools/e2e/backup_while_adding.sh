#!/bin/bash
# Backups taken while another process adds products one by one: each copy
# passes check, and restored into an empty directory it holds exactly the
# first k products added, for some k (a prefix of the changes), k growing
# from one backup to the next.
#   backup_while_adding.sh INVTOOL
set -euo pipefail
invtool=$(realpath "$1")
work=$(mktemp -d)
adder=
cleanup() {
  [ -n "$adder" ] && kill "$adder" 2>/dev/null && wait "$adder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/data"

total=20000
backups=10
"$invtool" --dir "$work/data" exec - <<<"create INVENTRY" >/dev/null

# The adder works at a brisk typist's pace of bursts, not flat out: a copy
# must fit between two changes, and a change every fraction of a millisecond
# (one flush per change) leaves no room for one in a slow (sanitizer) build.
{
  echo "open INVENTRY"
  for ((i = 1; i <= total; i++)); do
    echo "assign INV:PRODUCT_NO $i"
    echo "assign INV:PROD_DESC1 \"item $i\""
    echo "add INVENTRY"
    if ((i % 5 == 0)); then sleep 0.02; fi
  done
} 2>/dev/null | "$invtool" --dir "$work/data" exec - >"$work/adds.out" &
adder=$!
# Let some products in first.
for _ in $(seq 100); do
  [ "$(grep -c 'add INVENTRY => code=0' "$work/adds.out" || true)" -ge 200 ] && break
  sleep 0.1
done

for ((b = 1; b <= backups; b++)); do
  mkdir "$work/backup$b"
  "$invtool" --dir "$work/data" backup "$work/backup$b" >"$work/backup$b.out"
  # The backup checked its copy (data files only: it holds no key files).
  grep -q '^INVENTRY.DAT: copied and checked' "$work/backup$b.out"
  grep '^INVENTRY' "$work/backup$b.out"
  sleep 0.05
done
kill -0 "$adder" 2>/dev/null || { echo "the adder ended before the backups did: no overlap"; exit 1; }
kill "$adder"
wait "$adder" 2>/dev/null || true
adder=

previous=200
for ((b = 1; b <= backups; b++)); do
  mkdir "$work/restored$b"
  "$invtool" --dir "$work/restored$b" restore "$work/backup$b" --yes >/dev/null
  "$invtool" --dir "$work/restored$b" check >"$work/check.out" || { cat "$work/check.out"; exit 1; }
  # Record order and product numbers 1..k.
  "$invtool" --dir "$work/restored$b" dump INVENTRY | tail -n +2 | cut -d, -f1 | tr -d '\r' >"$work/numbers"
  k=$(wc -l <"$work/numbers")
  seq 1 "$k" | diff -q - "$work/numbers" >/dev/null || { echo "backup $b is not a prefix"; exit 1; }
  [ "$k" -ge "$previous" ] || { echo "backup $b holds $k products, fewer than before ($previous)"; exit 1; }
  [ "$k" -lt "$total" ] || { echo "backup $b holds every product: no overlap"; exit 1; }
  echo "backup $b: the first $k products, check passed after restore"
  previous=$k
done
