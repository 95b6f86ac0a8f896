# A plan written by tessavo-plan from room and plank sizes, loaded by the real
# program: it loads, shows the whole room beside the panel in a 1200 x 700
# client area, and the program saves it back byte for byte.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
companion=$(dirname "$binary")/tessavo-plan

e2e_start_display
"$companion" new --room 4200x3650 --plank 193x1380 --offsets 0,460,920 -o "$WORKDIR/save.txt"
cp "$WORKDIR/save.txt" "$WORKDIR/written.txt"
e2e_start_app "$binary"
menu=$(e2e_menu_height)
xdotool windowsize --sync "$WINDOW" 1200 $((700 + menu))
sleep 0.5
e2e_geometry "$WINDOW"
[ "$WIDTH" = 1200 ] || e2e_fail "the window is $WIDTH wide"

e2e_choose_file_item 2  # "Загрузить"
e2e_answer_box "Загружено"

# The walls as the plan places them: x = 200 + T(w * s), y = 30 + T(h * s).
field() { sed -n "$1p" "$WORKDIR/written.txt" | tr -d '\r' | awk '{print $2}'; }
read -r right far < <(awk -v s="$(field 3)" -v w="$(field 4)" -v h="$(field 5)" \
  'BEGIN { print 200 + int(w * s), 30 + int(h * s) }')
[ "$right" -lt 1200 ] && [ "$far" -lt 660 ] || e2e_fail "the room reaches $right, $far"
shot="$WORKDIR/loaded.png"
import -window root -crop "1200x700+$X+$((Y + menu))" +repage "$shot"
for point in "200 300" "$right 300" "600 30" "600 $far"; do
  read -r px py <<<"$point"
  colour=$(convert "$shot" -crop "1x1+$px+$py" +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1)
  [ "$colour" = "#3C3C3C" ] || e2e_fail "no wall at $px, $py (found $colour)"
done
[ "$(e2e_count_dark "$shot" 190x100+0+0)" -gt 50 ] || e2e_fail "no panel at the top left"

e2e_choose_file_item 1  # "Сохранить"
e2e_answer_box "Сохранено"
cmp "$WORKDIR/save.txt" "$WORKDIR/written.txt" || e2e_fail "the program saved other bytes than tessavo-plan wrote"

# The fewest planks for the trial room: fit sets short offcuts aside, the
# program loads that plan, and its save keeps the line that says so.
"$companion" fit "$WORKDIR/save.txt" --slots 1-8 -o "$WORKDIR/save.txt" >"$WORKDIR/fit.txt"
grep -qx "fewest possible" "$WORKDIR/fit.txt" || e2e_fail "fit: $(cat "$WORKDIR/fit.txt")"
"$companion" report "$WORKDIR/save.txt" | grep -qx "planks to buy: 59" || e2e_fail "the fitted plan's count"
tail -n1 "$WORKDIR/save.txt" | tr -d '\r' | grep -q ' 300$' || e2e_fail "fit wrote no offcut rule"
cp "$WORKDIR/save.txt" "$WORKDIR/fitted.txt"
e2e_choose_file_item 2  # "Загрузить"
e2e_answer_box "Загружено"
e2e_choose_file_item 1  # "Сохранить"
e2e_answer_box "Сохранено"
cmp "$WORKDIR/save.txt" "$WORKDIR/fitted.txt" || e2e_fail "the program lost the fitted plan's offcut rule"
echo "companion check passed"
