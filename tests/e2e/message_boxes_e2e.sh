# The real binary's message boxes under openbox, as the platform draws them:
# every outcome box shows its whole caption in the title bar and asks for no
# minimise or maximise button, and the close question's title is blank.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

e2e_start_display
e2e_start_app "$binary"
e2e_geometry "$WINDOW"
win_x=$X
win_y=$Y
menu_height=$(e2e_menu_height)

# openbox's default title font, sans 8 pt bold, at the server's resolution.
title_font=$(fc-match -f '%{file}' 'sans:bold')
dpi=$(xdpyinfo | awk '/resolution:/ && !dpi { split($2, r, "x"); dpi = r[1] } END { print dpi }')
caption_width() { convert -density "$dpi" -font "$title_font" -pointsize 8 label:"$1" -trim -format %w info:; }

# The width of what the title bar's label shows: the columns with white text
# between the window icon (x 6 to 17) and the three buttons, which sit on a
# 16 pixel pitch from the frame's right edge (Clearlooks).
label_text_width() {
  convert "$1" -crop "x18+0+1" +repage -depth 8 txt:- |
    awk -F'[,:() ]+' -v right="$(($(identify -format %w "$1") - 52))" '
      NR > 1 && $1 > 20 && $1 < right && $4 > 215 { if (!first || $1 < first) first = $1; if ($1 > last) last = $1 }
      END { print (first ? last - first + 1 : 0) }'
}

# Opens the menu bar's popup at x 20 and presses the keys.
choose() {
  xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
  sleep 0.3
  xdotool key --delay 80 "$@"
}

# Waits for the box, screenshots its frame into $WORKDIR/<name>.png and sets BOX.
shoot_box() {
  BOX=$(e2e_wait_box) || e2e_fail "no box for $1"
  sleep 0.5
  e2e_geometry "$BOX"
  local left right top bottom
  read -r left right top bottom < <(xprop -id "$BOX" _NET_FRAME_EXTENTS | grep -o '[0-9]\+' | tr '\n' ' '; echo)
  import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" \
    +repage "$WORKDIR/$1.png"
}

# A box asks for a title and a close button: its Motif hints allow neither
# minimising nor maximising (functions 8 and 16) and draw neither button
# (decorations 32 and 64).
check_frame_hints() {
  local hints functions decorations
  hints=$(xprop -id "$BOX" _MOTIF_WM_HINTS)
  read -r _ functions decorations _ < <(grep -o '0x[0-9a-f]\+' <<<"$hints" | tr '\n' ' '; echo)
  [ -n "$decorations" ] || e2e_fail "box \"$1\" has no Motif hints: $hints"
  ((functions & 0x19)) && e2e_fail "box \"$1\" allows minimising, maximising or all functions: $hints"
  ((decorations & 0x61)) && e2e_fail "box \"$1\" asks for minimise or maximise buttons: $hints"
  grep -q MAXIMIZE <<<"$(xprop -id "$BOX" _NET_WM_ALLOWED_ACTIONS)" && e2e_fail "box \"$1\" can be maximised"
  return 0
}

answer_and_wait() {
  xdotool windowactivate --sync "$BOX" key Return
  for _ in $(seq 50); do
    [ -z "$(e2e_boxes)" ] && return 0
    sleep 0.1
  done
  e2e_fail "the box did not close"
}

# Opens a box with the keys and checks its caption, hints and title bar.
check_box() {
  local caption=$1 name=$2 shown full
  shift 2
  choose "$@"
  shoot_box "$name"
  [ "$(xdotool getwindowname "$BOX")" = "$caption" ] ||
    e2e_fail "a box \"$(xdotool getwindowname "$BOX")\" where \"$caption\" was due"
  check_frame_hints "$caption"
  shown=$(label_text_width "$WORKDIR/$name.png")
  full=$(caption_width "$caption")
  # Anti-aliasing and hinting move the ends by a pixel or two; an elided caption loses far more.
  [ $((shown * 10)) -ge $((full * 9)) ] ||
    e2e_fail "box \"$caption\" ($WIDTH px wide) shows $shown px of its caption's $full px"
  echo "box \"$caption\": $WIDTH px wide, caption $shown of $full px shown"
  answer_and_wait
}

cd "$WORKDIR"
check_box "Сохранено" saved Down Return
check_box "Загружено" loaded Down Down Return
rm save.txt
check_box "НЕ Загружено" not_loaded Down Down Return
# A folder in the plan file's and the image's place cannot be replaced.
mkdir -p save.txt/kept 123.bmp/kept
check_box "НЕ Сохранено" not_saved Down Return
check_box "НЕ Сохранено" image_not_saved Down Down Down Return
check_box "About" about Right Right Return
check_box "Помощь" help Right Right Down Return

# The close question has an empty caption, and its title bar shows nothing.
xdotool windowactivate --sync "$WINDOW" key Escape
shoot_box close
title=$(xprop -id "$BOX" _NET_WM_NAME WM_NAME)
grep -q '= "' <<<"$title" && e2e_fail "the close question is titled: $title"
check_frame_hints "Закрыть?"
[ "$(label_text_width "$WORKDIR/close.png")" = 0 ] || e2e_fail "the close question's title bar shows text"
xdotool windowactivate --sync "$BOX" key Tab Return
sleep 0.3
kill -0 "$APP_PID" || e2e_fail "No closed the window"
echo "message boxes check passed"
