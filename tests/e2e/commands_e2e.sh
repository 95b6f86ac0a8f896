# The real binary under Xvfb, driven with real X input: pan and row drags,
# wheel and keypad zoom, the menu's commands with their boxes and dialogs, and closing.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

e2e_start_window "$binary"
save="$WORKDIR/save.txt"

at() { xdotool mousemove $((win_x + $1)) $((win_y + menu_height + $2)); sleep 0.1; }
# The press is handled before the pointer moves on: the drag starts from where
# the cursor is when the application reads it, as on the platform.
down() { xdotool mousedown "$1"; sleep 0.3; }
up() { sleep 0.3; xdotool mouseup "$1"; sleep 0.1; }

# Opens the popup at menu-bar x, walks down n items and chooses the item.
choose() {
  xdotool mousemove $((win_x + $1)) $((win_y + menu_height / 2)) click 1
  sleep 0.3
  xdotool key --delay 80 $(printf 'Down %.0s' $(seq "$2")) Return
}
choose_file_item() { choose 20 "$1"; }

save_plan() {
  choose_file_item 1
  e2e_answer_box "Сохранено" Return
}

field() { sed -n "$1p" "$save" | tr -d '\r' | awk '{print $2}'; }

# Left drag: the view moves by exactly the pointer's movement.
at 400 300; down 1; at 440 330; at 437 351; up 1
save_plan
[ "$(field 1)" = 37 ] && [ "$(field 2)" = 51 ] || e2e_fail "pan gave shift $(field 1), $(field 2)"

# Right drag in row 0 (screen x 37 .. 134 after the pan) by 40 pixels down.
at 60 300; down 3; at 80 320; at 60 340; up 3
save_plan
[ "$(field 9)" = 40 ] && [ "$(field 10)" = 0 ] || e2e_fail "row 0 drag gave offsets $(field 9), $(field 10)"

# Right drag on row 3 (x 37 + 3 * 97 + 20) moves offset 1.
at 348 300; down 3; at 348 285; up 3
save_plan
[ "$(field 9)" = 40 ] && [ "$(field 10)" = -15 ] || e2e_fail "row 3 drag gave offsets $(field 9), $(field 10)"

# Both buttons: only the view moves.
at 60 300; down 3; down 1; at 70 310; up 1; up 3
save_plan
[ "$(field 1)" = 47 ] && [ "$(field 9)" = 40 ] || e2e_fail "both buttons gave shift $(field 1), offset $(field 9)"

# One wheel notch away from the user, keypad plus, the main keyboard's plus.
at 400 300; xdotool click 4
save_plan
[ "$(field 3)" = 0.51 ] || e2e_fail "a wheel notch gave scale $(field 3)"
at 400 300; xdotool click 5
sleep 0.3
xdotool key KP_Add
save_plan
[ "$(field 3)" = 0.6 ] || e2e_fail "keypad plus gave scale $(field 3)"
xdotool key plus
save_plan
[ "$(field 3)" = 0.6 ] || e2e_fail "the main keyboard's plus changed the scale to $(field 3)"

# Load brings a hand-edited plan back; the export writes PNG data.
sed -i 's/^\[shift_X\] 47/[shift_X] 5/' "$save"
choose_file_item 2
e2e_answer_box "Загружено" Return
save_plan
[ "$(field 1)" = 5 ] || e2e_fail "the loaded shift is $(field 1)"
choose_file_item 3
e2e_answer_box "Сохранено" Return
[ "$(head -c 4 "$WORKDIR/123.bmp" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || e2e_fail "123.bmp holds no PNG data"

# Each settings item opens its dialog; Escape closes it and the plan stays.
before=$(md5sum < "$save")
downs=""
for caption in "Комната" "Доска" "Кол-во шагов"; do
  xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
  sleep 0.3
  # Moving to the next menu with Right highlights its first item.
  xdotool key --delay 80 Right $downs Return
  e2e_answer_box "$caption" Escape
  downs="$downs Down"
done
save_plan
[ "$(md5sum < "$save")" = "$before" ] || e2e_fail "a settings dialog left with Escape changed the plan"

# Help items.
xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
sleep 0.3
xdotool key --delay 80 Right Right Return
e2e_answer_box "About" Return
xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
sleep 0.3
xdotool key --delay 80 Right Right Down Return
e2e_answer_box "Помощь" Return

# The window cannot be made smaller than 200 x 200, frame included.
xdotool windowsize "$WINDOW" 50 50 || true
sleep 0.8
e2e_geometry "$WINDOW"
read -r left right top bottom < <(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | grep -o '[0-9]\+' | tr '\n' ' '; echo)
[ $((WIDTH + left + right)) -ge 200 ] && [ $((HEIGHT + top + bottom)) -ge 200 ] ||
  e2e_fail "the window shrank to ${WIDTH}x${HEIGHT} inside a frame of $left $right $top $bottom"

# Escape then No keeps the window; Escape then Yes ends the run with 0, saving nothing.
rm -f "$save"
xdotool windowactivate --sync "$WINDOW" key Escape
answer_box_untitled Tab Return
sleep 0.3
kill -0 "$APP_PID" || e2e_fail "No closed the window"
xdotool windowactivate --sync "$WINDOW" key Escape
answer_box_untitled Return
e2e_wait_exit
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE"
[ ! -e "$save" ] || e2e_fail "closing saved the plan"
echo "commands check passed"
