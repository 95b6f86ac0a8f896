# The settings dialogs through the real window under Xvfb: each opened from
# the menu with the mouse or the keys, values typed, "ОК" and "Сохранить";
# "Отмена" and Escape change nothing; bad entries are refused with a box and
# leave the plan; "Подобрать" gives the companion's offsets; the keypad's
# minus never turns the plan over.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
companion=$(dirname "$binary")/tessavo-plan

e2e_start_window "$binary"
save="$WORKDIR/save.txt"

save_plan() {
  e2e_choose_file_item 1
  e2e_answer_box "Сохранено" Return
}
field() { sed -n "$1p" "$save" | tr -d '\r' | awk '{print $2}'; }
captions=("Комната" "Доска" "Кол-во шагов")

# Item n (0, 1, 2) of "Настроки" with the keys: Right from "Фаил" highlights its first item.
open_by_keys() {
  xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
  sleep 0.3
  xdotool key --delay 80 Right $(for _ in $(seq 1 "$1"); do echo Down; done) Return
  DIALOG=$(e2e_wait_window "${captions[$1]}") || e2e_fail "no dialog \"${captions[$1]}\""
  xdotool windowactivate --sync "$DIALOG"
  sleep 0.2
}

# The same item clicked in the popup, whose three items share its height.
open_by_mouse() {
  xdotool mousemove $((win_x + 90)) $((win_y + menu_height / 2)) click 1
  sleep 0.4
  local popup id
  for id in $(xdotool search --onlyvisible --pid "$APP_PID"); do
    [ "$id" = "$WINDOW" ] && continue
    e2e_geometry "$id"
    [ "$Y" -gt $((win_y + menu_height / 2)) ] && [ "$HEIGHT" -lt 200 ] && popup=$id && break
  done
  [ -n "${popup:-}" ] || e2e_fail "the settings popup did not open"
  xdotool mousemove $((X + 30)) $((Y + HEIGHT * (2 * $1 + 1) / 6)) click 1
  DIALOG=$(e2e_wait_window "${captions[$1]}") || e2e_fail "no dialog \"${captions[$1]}\" by mouse"
  xdotool windowactivate --sync "$DIALOG"
  sleep 0.2
}

# Types into the dialog: digits and signs as text, Tab and the like as keys.
typed() { xdotool type --delay 40 -- "$1"; }
keys() { xdotool key --delay 80 "$@"; }

wait_closed() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  e2e_fail "dialog \"$1\" did not close"
}

# The room by mouse, the gap taken off; the view shows the room whole.
open_by_mouse 0
typed 4200; keys Tab; typed 3650; keys Tab; typed 10; keys Return
wait_closed "Комната"
save_plan
[ "$(field 4)" = 4180 ] && [ "$(field 5)" = 3630 ] || e2e_fail "the room is $(field 4) x $(field 5)"
e2e_geometry "$WINDOW"
awk -v s="$(field 3)" -v w="$WIDTH" 'BEGIN { exit !(s > 0 && 200 + 4180 * s <= w) }' ||
  e2e_fail "the view (scale $(field 3)) does not show the room whole"
[ "$(field 1)" = 200 ] && [ "$(field 2)" = 30 ] || e2e_fail "the view's shift is $(field 1), $(field 2)"

# The plank by keys.
open_by_keys 1
typed 193; keys Tab; typed 1380; keys Return
wait_closed "Доска"
save_plan
[ "$(field 6)" = 193 ] && [ "$(field 7)" = 1380 ] || e2e_fail "the plank is $(field 6) x $(field 7)"
cp "$save" "$WORKDIR/trial.txt"

# "Отмена" (Tab to it, Return) and Escape leave the plan byte for byte.
before=$(md5sum < "$save")
open_by_keys 1
typed 555; keys Tab Tab Tab Return
wait_closed "Доска"
open_by_mouse 0
typed 9999; keys Escape
wait_closed "Комната"
open_by_keys 2
typed 7; keys Escape
wait_closed "Кол-во шагов"
save_plan
[ "$(md5sum < "$save")" = "$before" ] || e2e_fail "Отмена or Escape changed the plan"

# Bad entries: dialog, Tabs to the field, what is typed ("-" empties it);
# each shows its box, keeps the dialog open and leaves the plan.
while IFS='|' read -r n tabs text; do
  open_by_keys "$n"
  for _ in $(seq 1 "$tabs"); do keys Tab; done
  if [ "$text" = "-" ]; then keys BackSpace; else typed "$text"; fi
  keys Return
  e2e_answer_box "Неверное значение" Return
  xdotool search --onlyvisible --name "^${captions[$n]}\$" >/dev/null ||
    e2e_fail "\"$text\" closed the dialog \"${captions[$n]}\""
  xdotool windowactivate --sync "$DIALOG" key Escape
  wait_closed "${captions[$n]}"
done <<'EOF'
0|0|abc
0|1|-
1|0|0
1|1|-5
0|0|100000001
0|0|100000000
2|1|1,,2
EOF
# The room's height to 100000000 as well: too large a plan to draw.
open_by_keys 0
typed 100000000; keys Tab; typed 100000000; keys Return
e2e_answer_box "Неверное значение" Return
xdotool windowactivate --sync "$DIALOG" key Escape
wait_closed "Комната"
save_plan
[ "$(md5sum < "$save")" = "$before" ] || e2e_fail "a refused entry changed the plan"

# "Подобрать" for 5 slots: Tab from the count to it, Space presses it, Tab to "ОК".
open_by_keys 2
typed 5; keys Tab Tab Tab Tab Tab space
sleep 0.5
import -window root "$WORKDIR/slots.png"
keys Tab Return
wait_closed "Кол-во шагов"
save_plan
"$companion" fit --slots 5 "$WORKDIR/trial.txt" -o "$WORKDIR/fitted.txt" >"$WORKDIR/fit.log" || true
[ "$(field 8)" = 5 ] || e2e_fail "the slot count is $(field 8)"
# The offsets and the offcut rule after them, as fit writes them.
diff <(sed -n '9,$p' "$save") <(sed -n '9,$p' "$WORKDIR/fitted.txt") >&2 ||
  e2e_fail "Подобрать gave other offsets than tessavo-plan fit"
window_margin=$("$companion" report --json "$save" | python3 -c 'import json,sys; print(json.load(sys.stdin)["margin"])')
fit_margin=$("$companion" report --json "$WORKDIR/fitted.txt" | python3 -c 'import json,sys; print(json.load(sys.stdin)["margin"])')
[ "$window_margin" = "$fit_margin" ] || e2e_fail "margin $window_margin, fit's $fit_margin"

# Zooming out far past the smallest scale leaves it positive and the plan upright.
xdotool windowactivate --sync "$WINDOW"
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do xdotool key KP_Subtract; done
save_plan
awk -v s="$(field 3)" 'BEGIN { exit !(s > 0) }' || e2e_fail "zooming out left scale $(field 3)"
echo "dialogs check passed"
