# Shared steps of the end-to-end checks: a private X server with a small window
# manager, the real binary in a fresh working directory, and screenshots.
set -euo pipefail

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts Xvfb and openbox on a free display; sets DISPLAY and WORKDIR.
e2e_start_display() {
  WORKDIR=$(mktemp -d "${TMPDIR:-/tmp}/tessavo-e2e-XXXXXX")
  local display
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$WORKDIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$display"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    if xdpyinfo >/dev/null 2>&1; then
      openbox >"$WORKDIR/openbox.log" 2>&1 &
      OPENBOX_PID=$!
      sleep 0.5
      trap e2e_stop EXIT
      return 0
    fi
    kill "$XVFB_PID" 2>/dev/null || true
  done
  e2e_fail "no X display could be started"
}

e2e_stop() {
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "${OPENBOX_PID:-}" ] && kill "$OPENBOX_PID" 2>/dev/null || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORKDIR"
}

# Starts the binary in WORKDIR and waits for its window; sets APP_PID and WINDOW.
e2e_start_app() {
  local binary=$1
  (cd "$WORKDIR" && exec "$binary") >"$WORKDIR/app.log" 2>&1 &
  APP_PID=$!
  WINDOW=$(e2e_wait_window "Tessavo") || e2e_fail "the window \"Tessavo\" did not appear"
  sleep 0.5
}

# Prints the id of the first visible window with this exact title, waiting up to 10 s.
e2e_wait_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits for the process to end and prints its exit code (fails after 10 s).
e2e_wait_exit() {
  for _ in $(seq 100); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      local code=0
      wait "$APP_PID" || code=$?
      APP_PID=
      echo "$code"
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the process did not end"
}

# The colour of one screen pixel as #RRGGBB.
e2e_pixel() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# How many pixels of the region WxH+X+Y (of the file $1) have colour $2 (#RRGGBB).
e2e_count_colour() {
  convert "$1" -crop "$3" +repage -depth 8 -format %c histogram:info:- |
    awk -v want="$2" 'index($0, want) { n += $1 } END { print n + 0 }'
}
