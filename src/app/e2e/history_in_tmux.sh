#!/usr/bin/env bash
# End-to-end test of the history window: the program in a private tmux
# server changes a category in its form; F6 on that row of the table then
# shows the change, with the name of the user who made it, and Esc puts the
# table back. invtool's history of the record agrees. Exit 77 (skipped)
# without tmux.
# Usage: history_in_tmux.sh INVENTORY INVTOOL
set -u
program=$1
invtool=$2
pane=hist
. "$(dirname "$0")/../../platform/posix/e2e/lib.sh"
tmux_setup inv-history "set -g extended-keys on" "set -g remain-on-exit on"
data="$work/data"
mkdir "$data"
printf 'CAT:CATEGORY\nBolts\nNuts\n' >"$work/categories.csv"
(cd "$data" && "$invtool" import CATEGORY "$work/categories.csv" >/dev/null) || fail "categories not imported"
user=$(id -un)

send() { key "$@"; sleep 0.3; }

t new-session -d -s hist -x 80 -y 25 \
  "cd '$data' && USER='$user' LOGNAME='$user' TERM=tmux-256color LANG=C.UTF-8 '$program'; echo \"EXIT \$?\" >'$work/exit'" ||
  fail "tmux did not start"
wait_for "MANAGEMENT SYSTEM" 20 || fail "main menu not shown"

# CATEGORY is the third item of the main menu; its menu's first item opens
# the table, whose bar starts on Bolts.
send Down
send Down
send Enter
wait_for "CATEGORY MENU" 10 || fail "CATEGORY menu not shown"
send Enter
wait_for "CATEGORIES" 10 || fail "category table not shown"
wait_for "Bolts" 10 || fail "Bolts not listed"

# The change form: the name typed over Bolts, Enter writes it.
send Enter
wait_for "CATEGORY FORM" 10 || fail "category form not shown"
send Spanners
send Enter
wait_for "CATEGORY FORM" 10 gone || fail "the form did not close"
wait_for "Spanners" 10 || fail "Spanners not listed"
t capture-pane -p -t hist >"$work/table"

# F6 on Spanners, the bar's row after the change.
send F6
wait_for "CHANGE HISTORY OF CATEGORY Spanners (RECORD 1)" 10 || fail "F6 did not open the history window"
wait_for "CATEGORY Bolts -> Spanners" 10 || fail "the change is not in the history window"
t capture-pane -p -t hist | grep -F "CATEGORY Bolts -> Spanners" | grep -qF " ${user:0:12} " ||
  fail "the change does not name the user $user"
send Escape
wait_for "CHANGE HISTORY" 10 gone || fail "Esc did not close the history window"
t capture-pane -p -t hist >"$work/after"
cmp -s "$work/table" "$work/after" || fail "the table differs after the window: $(diff "$work/table" "$work/after")"

# Esc leaves the table, the menu and the program.
send Escape
send Escape
send Escape
for _ in $(seq 1 50); do [ -s "$work/exit" ] && break; sleep 0.1; done
[ "$(cat "$work/exit" 2>/dev/null)" = "EXIT 0" ] || fail "program did not end with 0: $(cat "$work/exit" 2>/dev/null)"

# The same change in invtool's account of the record.
(cd "$data" && "$invtool" history CATEGORY --record 1) >"$work/history" 2>&1 || fail "invtool history: $(cat "$work/history")"
grep -q "$user" "$work/history" || fail "invtool history does not name $user: $(cat "$work/history")"
echo "history window end-to-end: passed"
