#!/usr/bin/env bash
# End-to-end test of the terminal adapter: runs terminal_probe in a private
# tmux server, checks the painted screen with capture-pane, sends keys with
# extended keys on, presses Ctrl-C, and checks that the terminal is back on
# the normal screen after the program ends. Exit 77 (skipped) without tmux.
set -u
probe=$1
pane=e2e
. "$(dirname "$0")/lib.sh"
tmux_setup inv-e2e "set -g extended-keys on" "set -g remain-on-exit off"

# Failures show the probe's log rather than the pane.
fail() { echo "FAIL: $*"; echo "--- log"; cat "$work/log" 2>/dev/null; exit 1; }

# Waits up to $2 seconds for a line matching $1 in the probe's log.
wait_log() {
  for _ in $(seq 1 $(( $2 * 10 ))); do
    grep -q -- "$1" "$work/log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

t new-session -d -s e2e -x 100 -y 30 \
  "printf 'BEFORE\n'; TERM=tmux-256color LANG=C.UTF-8 '$probe' run '$work/log'; printf 'AFTER\n'; sleep 60" ||
  fail "tmux did not start"
wait_log ready 20 || fail "probe did not start"
sleep 0.5

[ "$(t display -p -t e2e '#{alternate_on}')" = 1 ] || fail "program not on the alternate screen"
t capture-pane -p -e -t e2e >"$work/capture"
"$probe" check "$work/capture" || { cat -v "$work/capture" | head -15; fail "screen differs"; }

# Too small a terminal asks for 80 x 25, and drops the keys typed meanwhile
# (the operator cannot see what they would do); Ctrl-C still raises the
# break, seen with the first key after the screen is back. Back at full
# size the screen is repainted.
t resize-window -t e2e -x 70 -y 20
sleep 0.5
t capture-pane -p -t e2e | head -1 | grep -q "at least 80 x 25" || fail "no request for a larger terminal"
key a
key Escape
key C-c
sleep 0.5
t resize-window -t e2e -x 100 -y 30
sleep 0.5
t capture-pane -p -e -t e2e >"$work/capture"
"$probe" check "$work/capture" || fail "screen not repainted after resize"

# Keys with extended keys on: Ctrl-Enter 280, Ctrl-Esc 279, F1 2049,
# Ctrl-PgUp 284, Ctrl-Left 285, Home 261, a key typed after Ctrl-C.
send() { key "$@"; sleep 0.3; }
send C-Enter
send C-Escape
send F1
send C-PageUp
send C-Left
send Home
send C-c
send x
send q
wait_log "key 113" 20 || fail "program did not read q"
expected=$'ready\nbreak\nkey 280\nkey 279\nkey 2049\nkey 284\nkey 285\nkey 261\nbreak\nkey 120\nkey 113'
[ "$(cat "$work/log")" = "$expected" ] || { echo "--- expected"; echo "$expected"; fail "keys differ"; }

# After exit: normal screen with what was there before, cursor visible,
# keypad and extended keys back to normal.
for _ in $(seq 1 50); do t capture-pane -p -t e2e | grep -q AFTER && break; sleep 0.1; done
t capture-pane -p -t e2e >"$work/after"
grep -q BEFORE "$work/after" || fail "normal screen not restored"
grep -q AFTER "$work/after" || fail "program did not end"
[ "$(t display -p -t e2e '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(t display -p -t e2e '#{cursor_flag}')" = 1 ] || fail "cursor still hidden"
[ "$(t display -p -t e2e '#{keypad_flag}')" = 0 ] || fail "keypad mode left on"
echo "terminal end-to-end: passed"
