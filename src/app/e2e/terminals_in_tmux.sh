#!/usr/bin/env bash
# End-to-end tests of the program in the terminals it meets, each in a
# private tmux server on a fresh data directory:
#   - both output streams redirected (into a pipe, into a file): the screen
#     goes to the controlling terminal and the program works as usual;
#   - no usable terminal (TERM=dumb, keys from /dev/null, no terminal at
#     all): exit code 1 and one line on standard error;
#   - a window too small for the screen: keys are dropped, not carried out;
#   - killed with SIGTERM on terminals without an alternate screen
#     (TERM=linux): the screen is cleared, not left behind the shell.
# Exit 77 (skipped) without tmux.
set -u
program=$1
pane=app
. "$(dirname "$0")/../../platform/posix/e2e/lib.sh"
tmux_setup inv-terms-e2e "set -g default-shell /bin/bash" "set -g remain-on-exit off" "set -g exit-empty off"

# Starts COMMAND (run by bash in a fresh data directory) in a new pane of
# 100 x 30; what it prints after the program is in $work/exit.
start() {
  rm -rf "$work/data" "$work/exit"
  mkdir "$work/data"
  t kill-session -t app >/dev/null 2>&1
  t new-session -d -s app -x 100 -y 30 \
    "printf 'BEFORE\n'; cd '$work/data' && export LANG=C.UTF-8 TERM=${INNER_TERM:-tmux-256color}; $1; printf 'AFTER\n'; sleep 60" ||
    fail "tmux did not start"
}

# Waits for the line "EXIT=..." the command writes when the program ends.
exit_line() {
  for _ in $(seq 1 100); do
    [ -s "$work/exit" ] && { cat "$work/exit"; return; }
    sleep 0.1
  done
  echo "no exit"
}

# Both output streams into a pipe, and into a file: the main menu shows,
# Esc ends the program with 0, and nothing of the screen went into the
# pipe or the file.
start "'$program' 2>&1 | cat >'$work/piped'; echo \"EXIT=\${PIPESTATUS[0]}\" >'$work/exit'"
wait_for "KORVANDELL  INVENTORY" 20 || fail "redirected into a pipe: no main menu"
key Escape
[ "$(exit_line)" = "EXIT=0" ] || fail "redirected into a pipe: $(cat "$work/exit" 2>/dev/null)"
[ ! -s "$work/piped" ] || fail "redirected into a pipe: the pipe got $(wc -c <"$work/piped") bytes"

start "'$program' >'$work/out.log' 2>&1; echo \"EXIT=\$?\" >'$work/exit'"
wait_for "KORVANDELL  INVENTORY" 20 || fail "redirected into a file: no main menu"
key Escape
[ "$(exit_line)" = "EXIT=0" ] || fail "redirected into a file: $(cat "$work/exit" 2>/dev/null)"
[ ! -s "$work/out.log" ] || fail "redirected into a file: the file got $(wc -c <"$work/out.log") bytes"

# No usable terminal: exit 1 with one line on standard error, nothing on
# standard output.
refused() {
  local what=$1 command=$2
  start "$command >'$work/out' 2>'$work/err'; echo \"EXIT=\$?\" >'$work/exit'"
  [ "$(exit_line)" = "EXIT=1" ] || fail "$what: $(cat "$work/exit" 2>/dev/null) instead of EXIT=1"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^inventory: ' "$work/err" ||
    fail "$what: standard error is not one line: $(cat -v "$work/err")"
  [ ! -s "$work/out" ] || fail "$what: standard output got $(cat -v "$work/out")"
}
refused "TERM=dumb" "TERM=dumb '$program'"
refused "keys from /dev/null" "'$program' </dev/null"
refused "no terminal at all" "setsid -w '$program' </dev/null"

# A window one row too small: the request for a larger terminal shows, and
# Down and Esc (which would end the program) are dropped; back at full size
# the main menu is as it was, the bar still on its first item.
start "'$program'; echo \"EXIT=\$?\" >'$work/exit'"
wait_for "KORVANDELL  INVENTORY" 20 || fail "no main menu"
t resize-window -t app -x 80 -y 24
wait_for "at least 80 x 25" 10 || fail "no request for a larger terminal at 80 x 24"
key Down
key Escape
sleep 0.5
t resize-window -t app -x 100 -y 30
wait_for "KORVANDELL  INVENTORY" 10 || fail "main menu not back after the resize"
[ ! -s "$work/exit" ] || fail "a key typed while the screen was hidden ended the program"
# Enter on the first item opens the inventory menu: the Down was dropped.
key Enter
wait_for "INVENTORY MENU" 10 || fail "a key typed while the screen was hidden moved the bar"
key Escape
wait_for "INVENTORY MENU" 10 gone || fail "Esc did not close the inventory menu"
key Escape
[ "$(exit_line)" = "EXIT=0" ] || fail "Esc after the resize: $(cat "$work/exit" 2>/dev/null)"

# SIGTERM where there is no alternate screen: the menu does not stay behind
# the shell's next lines.
INNER_TERM=linux
start "sh -c 'echo \$\$ >$work/pid; exec $program'; echo \"EXIT=\$?\" >'$work/exit'"
wait_for "KORVANDELL  INVENTORY" 20 || fail "TERM=linux: no main menu"
kill -TERM "$(cat "$work/pid")"
wait_for AFTER 10 || fail "TERM=linux: the program did not end on SIGTERM"
wait_for "KORVANDELL" 2 gone || fail "TERM=linux: the menu stayed on the screen after SIGTERM"

echo "program in terminals: passed"
