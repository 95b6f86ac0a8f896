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

# Starts the command (the binary, its arguments) in WORKDIR and waits for its
# window; sets APP_PID and WINDOW.
e2e_start_app() {
  (cd "$WORKDIR" && exec env -u QT_QPA_PLATFORM "$@") >"$WORKDIR/app.log" 2>&1 &
  APP_PID=$!
  WINDOW=$(e2e_wait_window "Tessavo") || { cat "$WORKDIR/app.log" >&2; e2e_fail "the window \"Tessavo\" did not appear"; }
  sleep 0.5
}

# Starts the display and the binary, and sets win_x, win_y and menu_height
# for pointer actions relative to the window; the client area starts below
# the menu bar.
e2e_start_window() {
  e2e_start_display
  e2e_start_app "$1"
  e2e_geometry "$WINDOW"
  win_x=$X
  win_y=$Y
  menu_height=$(e2e_menu_height)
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

# Waits for the process to end and sets EXIT_CODE (fails after 10 s).
e2e_wait_exit() {
  for _ in $(seq 100); do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
      EXIT_CODE=0
      wait "$APP_PID" || EXIT_CODE=$?
      APP_PID=
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the process did not end"
}

# Sets X, Y, WIDTH and HEIGHT of a window's inside on the screen. xwininfo's
# absolute position is used because xdotool's is off by the frame under openbox.
e2e_geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  WIDTH=$(awk '/Width:/ { print $2 }' <<<"$info")
  HEIGHT=$(awk '/Height:/ { print $2 }' <<<"$info")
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

# Height of the menu bar: the room's near wall is drawn on the client's first
# row at start, so the first dark grey pixel down column 50 marks the client top.
e2e_menu_height() {
  e2e_geometry "$WINDOW"
  local shot="$WORKDIR/menu.png"
  import -window root -crop "1x100+$((X + 50))+$Y" +repage -depth 8 "$shot"
  convert "$shot" txt:- | awk -F'[,:]' '/#3C3C3C/ { print $2; exit }'
}

# Top-level windows of the process other than the main window (its message
# boxes): the window manager gives those WM_STATE, the main window's native
# children (menu bar, client area) have none.
e2e_boxes() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    [ "$id" != "$WINDOW" ] && grep -q 'window state' <<<"$(xprop -id "$id" WM_STATE 2>/dev/null)" && echo "$id"
  done
  return 0
}

# Prints the first box of the process, waiting up to 10 s; fails when none appears.
e2e_wait_box() {
  local box
  for _ in $(seq 100); do
    box=$(e2e_boxes | head -n1)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.1
  done
  return 1
}

# Opens the file menu from the left of the menu bar and chooses its item n.
e2e_choose_file_item() {
  e2e_geometry "$WINDOW"
  xdotool mousemove $((X + 20)) $((Y + 10)) click 1
  sleep 0.3
  xdotool key --delay 80 $(printf 'Down %.0s' $(seq "$1")) Return
}

# Waits for the box with this caption, answers it with the given keys (Return
# when none are given) and waits until it has closed.
e2e_answer_box() {
  local caption=$1
  shift
  local box
  box=$(e2e_wait_window "$caption") || e2e_fail "no box \"$caption\""
  xdotool windowactivate --sync "$box" key --delay 80 "${@:-Return}"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  e2e_fail "box \"$caption\" did not close"
}

# Answers the one box without a caption with the given keys.
answer_box_untitled() {
  local box
  box=$(e2e_wait_box) || e2e_fail "no box appeared"
  xdotool windowactivate --sync "$box" key --delay 80 "$@"
}

# How many pixels of the region $2 (WxH+X+Y) of the file $1 are near black:
# anti-aliased text has few pixels of pure black.
e2e_count_dark() {
  convert "$1" -crop "$2" +repage -depth 8 -format %c histogram:info:- |
    awk -F'[(),]' '/\(/ { if ($2 + 0 < 80 && $3 + 0 < 80 && $4 + 0 < 80) n += $1 } END { print n + 0 }'
}
