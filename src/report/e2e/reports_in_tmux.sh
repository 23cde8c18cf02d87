#!/usr/bin/env bash
# End-to-end test of the reports: runs the program in a private tmux server
# on empty data files with the printer set to a file, goes to REPORTS, runs
# each of the three reports through the printer-ready prompt, and checks
# the printed file and that each report comes back to the REPORTS menu.
# Exit 77 (skipped) without tmux.
set -u
program=$1
pane=e2e
. "$(dirname "$0")/../../platform/posix/e2e/lib.sh"
tmux_setup inv-reports "set -g extended-keys on" "set -g remain-on-exit on"

mkdir "$work/data"
printer="$work/printer.txt"

send() { key "$@"; sleep 0.3; }

t new-session -d -s e2e -x 80 -y 25 \
  "cd '$work/data' && TERM=tmux-256color LANG=C.UTF-8 '$program' --printer='$printer'; echo \"EXIT \$?\" >'$work/exit'" ||
  fail "tmux did not start"
wait_for "MANAGEMENT SYSTEM" 20 || fail "main menu not shown"

# R moves the bar to REPORTS, Enter opens it.
send R
send Enter
wait_for "REPORTS MENU" 10 || fail "REPORTS menu not shown"

# Item n of the menu (the bar starts on the first item each time), the
# prompt, Enter, and back on the menu.
run_report() {
  local downs=$1 title=$2
  for _ in $(seq 1 "$downs"); do send Down; done
  send Enter
  wait_for "MAKE SURE THE PRINTER IS ON AND PRESS" 10 || fail "no printer prompt for $title"
  t capture-pane -p -t e2e | grep -qF "<ENTER> TO START PRINTING" || fail "prompt text for $title"
  send Enter
  wait_for "MAKE SURE THE PRINTER IS ON AND PRESS" 10 gone || fail "prompt stays after $title"
  wait_for "REPORTS MENU" 10 || fail "not back on REPORTS after $title"
  for _ in $(seq 1 50); do grep -qF "$title" "$printer" 2>/dev/null && return 0; sleep 0.1; done
  fail "$title not printed"
}
run_report 0 "INVENTORY REPORT BY PRODUCT NUMBER"
run_report 1 "INVENTORY REPORT BY PRODUCT LOCATION"
run_report 2 "VENDOR REPORT"

# Esc leaves REPORTS, Esc on the main menu ends the program.
send Escape
send Escape
for _ in $(seq 1 50); do [ -s "$work/exit" ] && break; sleep 0.1; done
[ "$(cat "$work/exit" 2>/dev/null)" = "EXIT 0" ] || fail "program did not end with 0: $(cat "$work/exit" 2>/dev/null)"

# Empty files: each report is its title, the page 1 header, the totals and
# the padding of page 1; no form feed, and lines end in LF then CR.
grep -qF "INVENTORY TOTAL VALUE            \$0.00" "$printer" || fail "product total"
grep -qF "TOTAL NUMBER OF VENDORS :       0" "$printer" || fail "vendor count"
[ "$(grep -c $'\f' "$printer")" = 0 ] || fail "form feed printed"
# Line feeds: title 2 + header 5 + totals 2 + padding 57; 2 + 5 + 59; 3 + 3 + 3 + 58.
[ "$(tr -cd '\n' <"$printer" | wc -c)" = $(( 66 + 66 + 67 )) ] || fail "line count $(tr -cd '\n' <"$printer" | wc -c)"
echo "reports end-to-end: passed"
