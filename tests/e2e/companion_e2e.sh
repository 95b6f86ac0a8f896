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

# The fitted plan is drawn as reported: in the picture the program saves (the
# room's corner at 20, 50, at the view's scale), every joint the report gives
# lies on a red line across its row, and the rows are clear half way between
# their joints.
e2e_choose_file_item 3  # "Сохранить BMP"
e2e_answer_box "Сохранено"
"$companion" report --json "$WORKDIR/save.txt" >"$WORKDIR/fitted.json"
read -r width height < <(identify -format '%w %h\n' "$WORKDIR/123.bmp")
convert "$WORKDIR/123.bmp" -depth 8 "rgb:$WORKDIR/picture.rgb"
python3 - "$WORKDIR/fitted.json" "$WORKDIR/picture.rgb" "$width" "$height" \
  20 50 "$(field 3)" <<'PY' || e2e_fail "the fitted plan is not drawn as reported"
import json, sys
report = json.load(open(sys.argv[1]))
pixels = open(sys.argv[2], "rb").read()
width, height = int(sys.argv[3]), int(sys.argv[4])
shift_x, shift_y, scale = int(sys.argv[5]), int(sys.argv[6]), float(sys.argv[7])
room, plank = report["room"]["height"], report["plank"]["height"]
def colour(x, y):
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])
def red(x, y):
    return any(r > 150 and g < 100 and b < 100 for r, g, b in (colour(x, y + d) for d in (-1, 0, 1)))
def white(x, y):
    return all(c > 200 for c in colour(x, y))
near, far = shift_y, shift_y + int(room * scale)
checked = 0
for row in report["rows"]:
    x = shift_x + int((row["left"] + row["width"] * 3 // 4) * scale)
    start = row["first_piece"]
    joints = [start + k * plank for k in range(len(row["planks"]) + 1)]
    joints = [j for j in joints if 0 < j < room]
    screen = [shift_y + int(j * scale) for j in joints]
    for y in screen:
        if near + 40 < y < far - 40:
            assert red(x, y), ("no joint", row["row"], y, colour(x, y))
            checked += 1
    for a, b in zip([near] + screen, screen + [far]):
        middle = (a + b) // 2
        if b - a > 12 and near + 40 < middle < far - 40:
            assert white(x, middle), ("not clear", row["row"], middle, colour(x, middle))
assert checked > 20, checked
print("joints checked:", checked)
PY
echo "companion check passed"
