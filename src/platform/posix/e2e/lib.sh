# Shared set-up of the end-to-end tests that drive a program in tmux. A
# test sets `pane` (the session name) and sources this file with
#   tmux_setup NAME [tmux.conf lines...]
# which skips the test (exit 77) without tmux, makes the scratch directory
# $work (removed at exit with the private tmux server), and writes its
# tmux.conf: the common settings, then the lines given. Then:
#   t ARGS...             tmux on the private server
#   fail MESSAGE          prints MESSAGE and the pane, exits 1
#   wait_for TEXT SECS [gone]
#                         waits until the pane shows TEXT (or, with gone,
#                         no longer shows it); false after SECS seconds
#   key KEYS...           sends keys to the pane

tmux_setup() {
  local name=$1
  shift
  command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }
  work=$(mktemp -d)
  socket="$name-$$"
  trap cleanup EXIT
  {
    echo "set -g default-terminal tmux-256color"
    echo "set -g escape-time 0"
    echo "set -g status off"
    printf '%s\n' "$@"
  } >"$work/tmux.conf"
}

t() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$work"; }

fail() {
  echo "FAIL: $*"
  echo "--- screen"
  t capture-pane -p -t "$pane" 2>/dev/null
  exit 1
}

wait_for() {
  for _ in $(seq 1 $(($2 * 10))); do
    if t capture-pane -p -t "$pane" 2>/dev/null | grep -qF -- "$1"; then
      [ "${3:-}" = gone ] || return 0
    else
      [ "${3:-}" = gone ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

key() { t send-keys -t "$pane" "$@"; }
