# tessavo.exe under Wine, driven like the Linux build under the same X server,
# in a Russian and in an English locale: the window with its menu, a save, a
# load of a plan written here and a save of it, the image export, the three
# settings dialogs, and closing.
# The boxes and dialogs read the same Russian captions in both locales. The
# Windows build's files must equal the Linux build's byte for byte (but for the
# view a dialog fits to the window), and its exported lines pixel for pixel.
source "$(dirname "$0")/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_binary=$(realpath "$1")
exe=$2

# Built (or brought up to date) here; a failed build fails the check.
bash "$root/scripts/windows.sh" "$(dirname "$exe")" >/dev/null || e2e_fail "tessavo.exe did not build"
[ -f "$exe" ] || e2e_fail "no $exe after the build"
command -v wine >/dev/null || e2e_fail "wine is not installed (bash scripts/setup.sh)"

e2e_start_display
export WINEPREFIX="$WORKDIR/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; e2e_stop' EXIT
started=$SECONDS
wineboot -i >"$WORKDIR/wineboot.log" 2>&1 || { cat "$WORKDIR/wineboot.log" >&2; e2e_fail "wineboot failed"; }
# Wine has no Times New Roman, nor the generic face the plan falls back to:
# without a replacement the labels would have no font at all.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Times New Roman"="Liberation Serif"\r\n' \
  >"$WORKDIR/fonts.reg"
wine regedit "$WORKDIR/fonts.reg" >/dev/null 2>&1 || e2e_fail "the font replacement was refused"
wineserver -w
echo "Wine prefix ready after $((SECONDS - started)) s"

# Opens the file menu and chooses its n-th item (separators are skipped).
choose() {
  xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
  sleep 0.3
  xdotool key --delay 80 $(printf 'Down %.0s' $(seq "$1")) Return
}

# Waits for a box of the process, checks its caption (an empty one is not
# checked: X shows a fallback), answers it with the keys and waits until it is gone.
answer() {
  local caption=$1 box
  shift
  box=$(e2e_wait_box) || e2e_fail "no box \"$caption\" appeared"
  [ -z "$caption" ] || [ "$(xdotool getwindowname "$box")" = "$caption" ] ||
    e2e_fail "a box \"$(xdotool getwindowname "$box")\" where \"$caption\" was due"
  xdotool windowactivate --sync "$box" key --delay 80 "$@"
  for _ in $(seq 50); do
    [ -z "$(e2e_boxes)" ] && return 0
    sleep 0.1
  done
  e2e_fail "the box did not close"
}

# Opens item n (from 0) of "Настроки" (Right from "Фаил" lands on its first
# item) and waits for the dialog with this caption; sets DIALOG.
open_settings() {
  local downs=() i
  for ((i = 0; i < $1; i++)); do downs+=(Down); done
  xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
  sleep 0.3
  xdotool key --delay 80 Right "${downs[@]}" Return
  DIALOG=$(e2e_wait_window "$2") || e2e_fail "$dir: no dialog \"$2\""
  xdotool windowactivate --sync "$DIALOG"
  sleep 0.2
}

# Types into the open dialog: Tab as the key, any other word as text with
# its underscores typed as blanks.
fill() {
  local word
  for word; do
    if [ "$word" = Tab ]; then xdotool key Tab; else xdotool type --delay 40 -- "${word//_/ }"; fi
  done
}

# Closes the dialog with this key and waits until it is gone; no box may follow.
close_dialog() {
  xdotool key "$2"
  for _ in $(seq 50); do
    if ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then
      sleep 0.3
      [ -z "$(e2e_boxes)" ] || e2e_fail "a box \"$(xdotool getwindowname "$(e2e_boxes | head -n1)")\" after $2 in \"$1\""
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the dialog \"$1\" did not close on $2"
}

# The dialog with its frame (the caption is the window manager's), as PNG.
shoot_dialog() {
  local extents left right top bottom
  extents=$(xprop -id "$DIALOG" _NET_FRAME_EXTENTS | grep -o '[0-9]\+' | tr '\n' ' ')
  read -r left right top bottom <<<"$extents"
  e2e_geometry "$DIALOG"
  import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" +repage "$1"
}

# The plan to load: other values under the labels of a saved plan, with a
# third row slot; written once, from the first build's save, for both builds.
plan="$WORKDIR/plan.txt"
write_plan() {
  local values=(15 -7 0.25 2400 1800 180 700 3 0 -150 260) labels i
  mapfile -t labels < <(LC_ALL=C cut -d' ' -f1 "$1")
  for i in "${!values[@]}"; do printf '%s %s\r\n' "${labels[i < 8 ? i : 8]}" "${values[i]}"; done >"$plan"
}

# Runs one build in its own folder: save (first.txt), load the plan and save
# it again (loaded.txt), export (123.bmp), then Escape and Yes.
drive() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && exec env -u QT_QPA_PLATFORM "$@") >"$dir/app.log" 2>&1 &
  APP_PID=$!
  WINDOW=$(e2e_wait_window "Tessavo") || { cat "$dir/app.log" >&2; e2e_fail "$dir: no window \"Tessavo\""; }
  sleep 0.5
  menu_height=$(e2e_menu_height)
  e2e_geometry "$WINDOW"
  win_x=$X win_y=$Y win_width=$WIDTH win_height=$HEIGHT
  [ -n "$menu_height" ] && [ "$menu_height" -ge 10 ] || e2e_fail "$dir: no menu bar above the plan"
  import -window root -crop "200x${menu_height}+$X+$Y" +repage "$dir/menu.png"
  [ "$(e2e_count_dark "$dir/menu.png" "200x${menu_height}+0+0")" -gt 20 ] || e2e_fail "$dir: the menu bar has no items"

  choose 1
  answer "Сохранено" Return
  mv "$dir/save.txt" "$dir/first.txt"
  [ -f "$plan" ] || write_plan "$dir/first.txt"
  cp "$plan" "$dir/save.txt"
  choose 2
  answer "Загружено" Return
  choose 1
  answer "Сохранено" Return
  mv "$dir/save.txt" "$dir/loaded.txt"
  choose 3
  answer "Сохранено" Return

  # Each dialog's values typed and "ОК" (dialogs.txt); then each again with
  # other values left with Escape (escaped.txt).
  local captions=("Комната" "Доска" "Кол-во шагов") entries words n
  entries=("4200 Tab 3650 Tab 10" "193 Tab 1380" "5 Tab 0_460_920_230_690")
  for n in 0 1 2; do
    open_settings "$n" "${captions[n]}"
    read -ra words <<<"${entries[n]}"
    fill "${words[@]}"
    sleep 0.3
    shoot_dialog "$dir/dialog-$n.png"
    close_dialog "${captions[n]}" Return
  done
  choose 1
  answer "Сохранено" Return
  mv "$dir/save.txt" "$dir/dialogs.txt"
  # The larger room no longer fitted the loaded view: it is shown whole right of the panel.
  local view
  view=$(head -n 3 "$dir/dialogs.txt" | cut -d' ' -f2 | tr -d '\r' | tr '\n' ' ')
  awk -v w="$win_width" -v h=$((win_height - menu_height)) -v view="$view" 'BEGIN {
    split(view, v, " ")
    exit !(v[1] == 200 && v[2] == 30 && v[3] > 0 && 200 + 4180 * v[3] <= w && 30 + 3630 * v[3] <= h)
  }' || e2e_fail "$dir: the view $view does not show the room whole in ${win_width}x$((win_height - menu_height))"
  for n in 0 1 2; do
    open_settings "$n" "${captions[n]}"
    fill 7 Tab 7
    close_dialog "${captions[n]}" Escape
  done
  choose 1
  answer "Сохранено" Return
  mv "$dir/save.txt" "$dir/escaped.txt"
  cmp -s "$dir/dialogs.txt" "$dir/escaped.txt" || e2e_fail "$dir: a dialog left with Escape changed the plan"

  xdotool windowactivate --sync "$WINDOW" key Escape
  answer "" Return
  e2e_wait_exit
  [ "$EXIT_CODE" = 0 ] || e2e_fail "$dir: exit code $EXIT_CODE"
}

drive "$WORKDIR/linux" "$linux_binary"
# The system code page is Windows-1251 in the first, Windows-1252 in the second
# (Wine takes C.UTF-8 for en-US). Both locales must exist: under a missing one
# Wine sets each window's WM_NAME, by which the dialogs are found, to "???".
wine_dirs=(wine-ru wine-en)
drive "$WORKDIR/wine-ru" env LC_ALL=ru_RU.UTF-8 wine "$(realpath "$exe")"
drive "$WORKDIR/wine-en" env LC_ALL=C.UTF-8 wine "$(realpath "$exe")"

# The dialogs' plan: the room less the gap at both walls, the plank, the slots.
# The view lines before them depend on the window; drive checks them.
expected="[ширина_комнаты] 4180
[высота_комнаты] 3630
[ширина_ламината] 193
[высота_ламината] 1380
[ряды] 5
[Смещение_ряда] 0
[Смещение_ряда] 460
[Смещение_ряда] 920
[Смещение_ряда] 230
[Смещение_ряда] 690"
for dir in linux "${wine_dirs[@]}"; do
  [ "$(tail -n +4 "$WORKDIR/$dir/dialogs.txt" | iconv -f CP1251 -t UTF-8 | tr -d '\r')" = "$expected" ] ||
    e2e_fail "$dir: the dialogs' plan is not the one typed: $(iconv -f CP1251 -t UTF-8 "$WORKDIR/$dir/dialogs.txt")"
done
for dir in "${wine_dirs[@]}"; do
  for file in first.txt loaded.txt; do
    cmp "$WORKDIR/linux/$file" "$WORKDIR/$dir/$file" || e2e_fail "$dir: the builds wrote different $file"
  done
  # The fitted view follows the client area, which the menu bars make differ.
  cmp <(tail -n +4 "$WORKDIR/linux/dialogs.txt") <(tail -n +4 "$WORKDIR/$dir/dialogs.txt") ||
    e2e_fail "$dir: the builds wrote different plans from the dialogs"
  cmp "$plan" "$WORKDIR/$dir/loaded.txt" || e2e_fail "$dir: the loaded plan was saved with other values"
done

cmp "$WORKDIR/wine-ru/dialogs.txt" "$WORKDIR/wine-en/dialogs.txt" || e2e_fail "the locales wrote different plans from the dialogs"
# Each dialog looks the same in both locales, frame and caption included; a
# caret may blink in one shot and not the other.
for n in 0 1 2; do
  differ=$(compare -metric AE "$WORKDIR/wine-ru/dialog-$n.png" "$WORKDIR/wine-en/dialog-$n.png" null: 2>&1) ||
    [ "${differ%% *}" -le 40 ] 2>/dev/null || e2e_fail "dialog $n differs between the locales: $differ pixels"
done

# Masks, white on black: the pixels of one exact colour, and those where
# anything else was drawn (labels, other lines).
colour_mask() { convert "png:$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray "$3"; }
other_mask() { convert "png:$1" -alpha off -fill black -opaque white -opaque "$2" -fill white +opaque black -colorspace gray "$3"; }
lit() { convert "$1" -format '%[fx:round(mean*w*h)]' info:; }

for dir in linux "${wine_dirs[@]}"; do
  [ "$(head -c 4 "$WORKDIR/$dir/123.bmp" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || e2e_fail "$dir: 123.bmp holds no PNG data"
done
for dir in "${wine_dirs[@]}"; do
  [ "$(identify -format %wx%h "$WORKDIR/linux/123.bmp")" = "$(identify -format %wx%h "$WORKDIR/$dir/123.bmp")" ] ||
    e2e_fail "$dir: the exported images differ in size"
done
# Joints, row edges and outline lie on the same pixels in both exports, except
# where the other build drew something else over them: labels are not compared.
for colour in '#FF0000' '#00FF00' '#3C3C3C'; do
  for dir in linux "${wine_dirs[@]}"; do
    export_png="$WORKDIR/$dir/123.bmp" line="$WORKDIR/$dir/line.png"
    colour_mask "$export_png" "$colour" "$line"
    other_mask "$export_png" "$colour" "$WORKDIR/$dir/other.png"
    if [ "$colour" = '#FF0000' ]; then
      # Red labels have pixels of that colour too; a joint is a run of 20 drawn pixels or more.
      other_mask "$export_png" white - |
        convert "$line" \( - -morphology Open rectangle:20x1 \) -compose multiply -composite "$line"
    fi
  done
  lit=$(lit "$WORKDIR/linux/line.png")
  [ "$lit" -gt 100 ] || e2e_fail "the Linux export has no lines of $colour"
  for dir in "${wine_dirs[@]}"; do
    differ=$(convert "$WORKDIR/linux/line.png" "$WORKDIR/$dir/line.png" -compose difference -composite \
      \( "$WORKDIR/linux/other.png" "$WORKDIR/$dir/other.png" -compose lighten -composite -negate \) \
      -compose multiply -composite png:- | lit png:-)
    [ "$differ" = 0 ] || e2e_fail "$dir: $differ of $lit line pixels of $colour differ between the builds"
  done
done
# The companion built for Windows gives the Linux build's plan files and figures.
companion=$(dirname "$linux_binary")/tessavo-plan
mkdir -p "$WORKDIR/companion"
(cd "$WORKDIR/companion" &&
  "$companion" new --room 4200x3650 --plank 193x1380 --offsets 0,460,920 -o linux.txt &&
  wine "$(dirname "$exe")/tessavo-plan.exe" new --room 4200x3650 --plank 193x1380 --offsets 0,460,920 -o wine.txt &&
  "$companion" report --json linux.txt >linux.json &&
  wine "$(dirname "$exe")/tessavo-plan.exe" report --json wine.txt | tr -d '\r' >wine.json) ||
  e2e_fail "tessavo-plan.exe did not run"
cmp -s "$WORKDIR/companion/linux.txt" "$WORKDIR/companion/wine.txt" || e2e_fail "tessavo-plan.exe wrote another plan file"
cmp -s "$WORKDIR/companion/linux.json" "$WORKDIR/companion/wine.json" || e2e_fail "tessavo-plan.exe reported other figures"
# The Windows sheet is drawn by the same cairo code: the trial room with the
# offsets fit finds, as PDF, with the Linux build's rows in laying order and
# cut list, in both locales (the Windows build speaks English, so in Russian
# their numbers are compared), in the face Wine gives for Arial; a Cyrillic
# plan name stands whole on every page; SVG pages as on Linux.
plan_exe=$(dirname "$exe")/tessavo-plan.exe
(cd "$WORKDIR/companion" &&
  "$companion" new --room 4200x3650 --plank 193x1380 --gap 10 -o room.txt >/dev/null &&
  "$companion" fit room.txt --slots 5 -o room.txt >/dev/null &&
  cp room.txt комната.txt &&
  LC_ALL=C.UTF-8 "$companion" sheet room.txt -o linux-en.pdf &&
  LC_ALL=ru_RU.UTF-8 "$companion" sheet room.txt -o linux-ru.pdf &&
  LC_ALL=C.UTF-8 wine "$plan_exe" sheet room.txt -o wine-en.pdf &&
  LC_ALL=ru_RU.UTF-8 wine "$plan_exe" sheet комната.txt -o wine-ru.pdf &&
  wine "$plan_exe" sheet room.txt -o wine.svg --page 2 && rsvg-convert wine.svg -o wine-svg.png &&
  pdftoppm -r 100 -f 1 -l 1 -png wine-ru.pdf wine-ru) || e2e_fail "tessavo-plan.exe sheet"
python3 - "$WORKDIR/companion" <<'PY' || e2e_fail "tessavo-plan.exe drew another sheet"
import os, re, subprocess, sys

os.chdir(sys.argv[1])
def pages(pdf):
    return subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout.split("\f")[:-1]
def tables(pdf):  # the rows in laying order and the cut list, after the drawing's page
    lines = [l for page in pages(pdf)[1:] for l in page.splitlines()]
    return ([l for l in lines if re.match(r"\d+ (\u2014|\d+) ", l)],
            [l for l in lines if re.match(r"\d+/\S+ \d+ ", l)])
numbers = lambda lines: [re.findall(r"\d+|\u2014", l) for l in lines]
fonts = lambda pdf: set(re.findall(r"^\w+\+(\S+)", subprocess.run(
    ["pdffonts", pdf], capture_output=True, text=True, check=True).stdout, re.M))

rows, cuts = tables("linux-en.pdf")
assert len(rows) == 22 and len(cuts) > 22, (len(rows), len(cuts))
assert tables("wine-en.pdf") == (rows, cuts), "English"
rows_ru, cuts_ru = tables("linux-ru.pdf")
wine_rows, wine_cuts = tables("wine-ru.pdf")
assert numbers(wine_rows) == numbers(rows_ru) == numbers(rows), "rows in the Russian locale"
assert numbers(wine_cuts) == numbers(cuts_ru) == numbers(cuts), "cuts in the Russian locale"
for pdf in ("wine-en.pdf", "wine-ru.pdf"):
    assert fonts(pdf) == {"LiberationSans", "LiberationSans-Bold"}, (pdf, fonts(pdf))
ru = pages("wine-ru.pdf")
assert len(ru) == 3 and all("Tessavo floor plan: комната.txt" in p.splitlines() for p in ru), ru[0][:200]
print("Windows sheet: %d pages, %d rows, %d cut list lines as on Linux" % (len(ru), len(rows), len(cuts)))
PY
help=$(wine "$plan_exe" sheet --help | tr -d '\r')
grep -F "PDF for a *.pdf name" <<<"$help" >/dev/null || e2e_fail "tessavo-plan.exe sheet --help: $help"
echo "wine check passed"
