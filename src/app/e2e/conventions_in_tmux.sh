#!/usr/bin/env bash
# The local conventions end to end: the program, started in tmux with day
# first dates, a decimal comma and the euro, takes a product typed into its
# form, lists it in the table and prints it to a printer directory with those
# conventions. The lookup files are filled by invtool first.
# Usage: conventions_in_tmux.sh INVENTORY INVTOOL. Exit 77 (skipped) without tmux.
set -u
program=$1
invtool=$2
pane=app
. "$(dirname "$0")/../../platform/posix/e2e/lib.sh"
tmux_setup inv-conventions-e2e "set -g remain-on-exit off"
data="$work/data"
mkdir "$data" "$work/printed"

cd "$data" || fail "no data directory"
for f in "CATEGORY:CAT:CATEGORY:TOOLS" "VENDORS:VEN:VENDOR_NAME:ACME" "LOCATION:LOC:LOCATION:A1"; do
  file=${f%%:*}
  rest=${f#*:}
  printf '%s\r\n%s\r\n' "${rest%:*}" "${rest##*:}" >"$work/$file.csv"
  "$invtool" import "$file" "$work/$file.csv" >/dev/null || fail "import of $file"
done

t new-session -d -s app -x 100 -y 30 \
  "cd '$data' && TERM=tmux-256color LANG=C.UTF-8 '$program' --date-order=dmy --decimal=comma \
   --currency=€ --printer='$work/printed/' --print-format=text; echo \"EXIT=\$?\" >'$work/exit'; sleep 60" ||
  fail "tmux did not start"
wait_for "KORVANDELL  INVENTORY" 30 || fail "main menu did not appear"

# INVENTORY, then INVENTORY BY PRODUCT NUMBER: the file is empty, so the
# add form opens at once.
key Enter
wait_for "INVENTORY MENU" 10 || fail "the inventory menu did not open"
key Enter
wait_for "DATE PURCHASED" 10 || fail "the add form did not open"
type_field() {
  key -l "$1"
  shift
  for _ in $(seq 1 "$1"); do key Enter; done
}
type_field 7 1
type_field TOOLS 2
type_field SAW 3
type_field 3 1
type_field "1234,5" 1
type_field ACME 1
type_field A1 1
type_field "14/12/26" 1

# The table by description lists it: price and extended price with the
# euro and the comma.
wait_for "       7   SAW" 10 || fail "the product typed in is not listed"
key Escape
wait_for "INVENTORY MENU" 10 || fail "the table did not close"
key Down Enter
wait_for "€1.234,50" 10 || fail "the table does not show the price with the conventions"
wait_for "€3.703,50" 2 || fail "the table does not show the extended price with the conventions"

# The record holds the values typed: invtool, under the same conventions,
# reads them back.
dumped=$("$invtool" --date-order dmy --decimal comma dump INVENTRY 2>&1)
echo "$dumped" | grep -q '"1234,50"' || fail "the price stored is not 1234.50: $dumped"
echo "$dumped" | grep -q '2026-12-14' || fail "the date stored is not 14 December 2026: $dumped"

# Back to the main menu, then REPORTS, PRINT INVENTORY BY PRODUCT NUMBER.
key Escape
wait_for "INVENTORY MENU" 10 || fail "the table did not close"
key Escape
wait_for "INVENTORY MENU" 10 gone || fail "the inventory menu did not close"
key Down Down Down Down Enter
wait_for "REPORTS MENU" 10 || fail "the reports menu did not open"
key Enter
wait_for "TO START PRINTING" 10 || fail "the printer prompt did not appear"
key Enter
wait_for "TO START PRINTING" 10 gone || fail "the printer prompt stayed"
for _ in $(seq 1 50); do
  printed=$(ls "$work/printed")
  [ -n "$printed" ] && grep -q "SAW" "$work/printed/$printed" 2>/dev/null && break
  sleep 0.1
done
[ "$(ls "$work/printed" | wc -l)" = 1 ] || fail "not one file in the printer directory: $(ls "$work/printed")"
report="$work/printed/$(ls "$work/printed")"
case "$(basename "$report")" in PRT_PRODNO-*.txt) ;; *) fail "report file named $(basename "$report")" ;; esac
grep "SAW" "$report" | grep -q "€1.234,50" || fail "the printed line lacks the price: $(grep SAW "$report")"
grep "SAW" "$report" | grep -q "€3.703,50" || fail "the printed line lacks the extended price: $(grep SAW "$report")"

key Escape
wait_for "REPORTS MENU" 10 gone || fail "the reports menu did not close"
key Escape
for _ in $(seq 1 100); do [ -s "$work/exit" ] && break; sleep 0.1; done
[ "$(cat "$work/exit" 2>/dev/null)" = "EXIT=0" ] || fail "exit code: $(cat "$work/exit" 2>/dev/null)"
echo "conventions end-to-end: passed"
