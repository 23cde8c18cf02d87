#!/usr/bin/env bash
# End-to-end test of the program: runs it in a private tmux server on a
# fresh data directory, checks the main menu cell by cell (characters and
# colours), opens and closes every submenu and help window, leaves with Esc
# and checks the exit code, the restored terminal and the files created.
# Exit 77 (skipped) without tmux.
set -u
program=$1
check=$2
golden=$3
pane=app
. "$(dirname "$0")/../../platform/posix/e2e/lib.sh"
tmux_setup inv-app-e2e "set -g extended-keys on" "set -g remain-on-exit off"
data="$work/data"
mkdir "$data"

main_matches() {
  t capture-pane -p -e -t app >"$work/capture"
  "$check" "$work/capture" "$golden" >/dev/null 2>"$work/differences"
}

# The main menu is checked again after each window closes: the bar is back
# on INVENTORY and nothing of the window is left.
wait_main() {
  for _ in $(seq 1 100); do main_matches && return 0; sleep 0.1; done
  cat "$work/differences"
  return 1
}

t new-session -d -s app -x 100 -y 30 \
  "printf 'BEFORE\n'; cd '$data' && TERM=tmux-256color LANG=C.UTF-8 '$program'; echo \"EXIT=\$?\" >'$work/exit'; printf 'AFTER\n'; sleep 60" ||
  fail "tmux did not start"

wait_for "KORVANDELL  INVENTORY" 30 || fail "main menu did not appear"
wait_main || fail "main menu differs from its picture"

wait_help() {
  key F1
  wait_for "$1" 10 || fail "F1 did not show $1"
  key Escape
  wait_for "$1" 10 gone || fail "Esc did not close $1"
}

# Main menu help.
wait_help "M A I N   M E N U   H E L P"
wait_main || fail "main menu not restored after its help"

# Each submenu: open it, its help, close both.
downs=0
for menu in "INVENTORY MENU|INVENTORY MENU HELP" "LOCATIONS MENU|LOCATION MENU HELP" \
  "CATEGORY MENU|CATEGORY MENU HELP" "VENDORS MENU|VENDOR MENU HELP" "REPORTS MENU|REPORT MENU HELP"; do
  title=${menu%|*}
  help=${menu#*|}
  for _ in $(seq 1 $downs); do key Down; done
  key Enter
  wait_for "$title" 10 || fail "$title did not open"
  wait_help "$help"
  wait_for "$title" 2 || fail "$title closed with its help"
  key Escape
  wait_for "$title" 10 gone || fail "Esc did not close $title"
  wait_main || fail "main menu not restored after $title"
  downs=$((downs + 1))
done

# Esc on the main menu ends the program with exit code 0 and the terminal back.
key Escape
wait_for AFTER 20 || fail "program did not end"
[ "$(cat "$work/exit")" = "EXIT=0" ] || fail "exit code: $(cat "$work/exit")"
t capture-pane -p -t app | grep -q BEFORE || fail "normal screen not restored"
[ "$(t display -p -t app '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(t display -p -t app '#{cursor_flag}')" = 1 ] || fail "cursor still hidden"

# The files of a fresh directory, at their empty sizes.
for f in INVENTRY.DAT:482 LOCATION.DAT:137 VENDORS.DAT:357 CATEGORY.DAT:137 \
  INVENTRY.K01:1024 INVENTRY.K02:1024 INVENTRY.K03:1024 INVENTRY.K04:1024 \
  LOCATION.K01:1024 VENDORS.K01:1024 VENDORS.K02:1024 CATEGORY.K01:1024; do
  name=${f%:*}
  size=${f#*:}
  [ -f "$data/$name" ] || fail "$name not created"
  [ "$(stat -c %s "$data/$name")" = "$size" ] || fail "$name is $(stat -c %s "$data/$name") bytes, not $size"
done
echo "program end-to-end: passed"
