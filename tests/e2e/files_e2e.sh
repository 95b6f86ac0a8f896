# The real binary under Xvfb with the files a careful user or a hostile folder
# gives it: a read-only "save.txt" kept, a linked one written through, a FIFO
# refused at once, files with a second name kept whole past the size limit. Saves traced: each file's data flushed before the rename,
# the folder after it. Its own arguments ignored, SIGTERM ending it through
# its shutdown, and no display told in one line.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")

set +e
message=$(cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" 2>&1 >/dev/null)
code=$?
set -e
[ "$code" = 1 ] || e2e_fail "without a display the exit code is $code"
[ "$message" = "tessavo: no display could be opened" ] || e2e_fail "without a display: $message"

e2e_start_display
e2e_start_app "$binary" -title Wrong -name Other -geometry 300x300+0+0 -reverse
class=$(xprop -id "$WINDOW" WM_CLASS)
[[ "$class" == *'"Vantrel", "Vantrel"'* ]] || e2e_fail "with -name the WM_CLASS is $class"
e2e_geometry "$WINDOW"
[ "$WIDTH" != 300 ] || e2e_fail "-geometry gave the window its width"
save="$WORKDIR/save.txt"

# 1: a read-only plan is not replaced.
printf 'kept\r\n' >"$save"
chmod 444 "$save"
e2e_choose_file_item 1
e2e_answer_box "НЕ Сохранено"
[ "$(cat "$save")" = $'kept\r' ] || e2e_fail "the read-only file was written"
[ "$(stat -c %a "$save")" = 444 ] || e2e_fail "the read-only file's mode is $(stat -c %a "$save")"
[ "$(ls -A "$WORKDIR" | grep -c save)" = 1 ] || e2e_fail "a save left $(ls -A "$WORKDIR")"

# 2: a link is written through: the link stays, its target holds the plan.
rm -f "$save"
mkdir "$WORKDIR/plans"
printf 'old\r\n' >"$WORKDIR/plans/target.txt"
ln -s plans/target.txt "$save"
e2e_choose_file_item 1
e2e_answer_box "Сохранено"
[ "$(readlink "$save")" = plans/target.txt ] || e2e_fail "save.txt is no longer the link"
head -n1 "$WORKDIR/plans/target.txt" | grep -q '^\[shift_X\] 0' || e2e_fail "the link's target was not written"
[ "$(ls -A "$WORKDIR/plans")" = target.txt ] || e2e_fail "plans/ holds $(ls -A "$WORKDIR/plans")"

# 5: a FIFO is refused at once.
rm -f "$save"
mkfifo "$save"
e2e_choose_file_item 2
started=$(date +%s%N)
box=$(e2e_wait_window "НЕ Загружено") || e2e_fail "loading a FIFO showed no \"НЕ Загружено\""
waited=$((($(date +%s%N) - started) / 1000000))
[ "$waited" -lt 1000 ] || e2e_fail "loading a FIFO took $waited ms"
xdotool windowactivate --sync "$box" key Return
sleep 0.3

kill -TERM "$APP_PID"
e2e_wait_exit
[ "$EXIT_CODE" = 0 ] || e2e_fail "after SIGTERM the exit code is $EXIT_CODE"

# Both files of the program, traced: the data is flushed before the file
# gets its name, the folder after the rename.
rm -f "$save"
trace="$WORKDIR/trace"
e2e_start_app strace -f -y -o "$trace" -e trace=fsync,fdatasync,linkat,renameat,renameat2 "$binary"
e2e_choose_file_item 1
e2e_answer_box "Сохранено"
e2e_choose_file_item 3
e2e_answer_box "Сохранено"
kill -TERM "$(xdotool getwindowpid "$WINDOW")"  # strace ends with the program
e2e_wait_exit
for file in save.txt 123.bmp; do
  # The file is written unnamed, flushed, linked to "<name>.tmp" and renamed.
  renamed=$(grep -n "renameat.*\"$file.tmp\".*\"$file\")" "$trace" | head -n1 | cut -d: -f1)
  [ -n "$renamed" ] || e2e_fail "$file was not renamed into place"
  link=$(head -n "$renamed" "$trace" | grep -n "linkat(.*\"$file.tmp\"" | tail -n1)
  fd=$(grep -o '/proc/self/fd/[0-9]*' <<<"$link" | grep -o '[0-9]*$')
  [ -n "$fd" ] || e2e_fail "$file: no complete unnamed file was linked before the rename"
  head -n "${link%%:*}" "$trace" | grep "fsync($fd</" >/dev/null || e2e_fail "$file: its data was not flushed before the rename"
  tail -n +"$renamed" "$trace" | grep "fsync([0-9]*<$WORKDIR>)" >/dev/null ||
    e2e_fail "$file: the folder was not flushed after the rename"
done
head -c 4 "$WORKDIR/123.bmp" | od -An -tx1 | tr -d ' ' | grep -qx 89504e47 || e2e_fail "123.bmp holds no PNG data"

# Files with a second name are written in place: past the size limit both
# saves say "НЕ Сохранено" and leave the old bytes whole, and no copy.
for file in save.txt 123.bmp; do
  printf 'the old %s\r\n' "$file" >"$WORKDIR/$file"
  ln -f "$WORKDIR/$file" "$WORKDIR/other-$file"
done
e2e_start_app bash -c 'ulimit -f 0 && exec "$0"' "$binary"
e2e_choose_file_item 1
e2e_answer_box "НЕ Сохранено"
e2e_choose_file_item 3
e2e_answer_box "НЕ Сохранено"
for file in save.txt 123.bmp; do
  [ "$(cat "$WORKDIR/$file")" = "the old $file"$'\r' ] || e2e_fail "a save past the size limit changed $file"
  [ ! -e "$WORKDIR/$file~" ] || e2e_fail "a refused save left $file~"
done
kill -TERM "$APP_PID"
e2e_wait_exit
# Within the limit they are written, both names kept on the one file.
e2e_start_app "$binary"
e2e_choose_file_item 1
e2e_answer_box "Сохранено"
e2e_choose_file_item 3
e2e_answer_box "Сохранено"
head -n1 "$WORKDIR/other-save.txt" | grep -q '^\[shift_X\] 0' || e2e_fail "the linked save.txt was not written"
head -c 4 "$WORKDIR/other-123.bmp" | od -An -tx1 | tr -d ' ' | grep -qx 89504e47 ||
  e2e_fail "the linked 123.bmp holds no PNG data"
for file in save.txt 123.bmp; do
  [ "$(stat -c %i "$WORKDIR/$file")" = "$(stat -c %i "$WORKDIR/other-$file")" ] || e2e_fail "$file lost its other name"
  [ ! -e "$WORKDIR/$file~" ] || e2e_fail "a whole save left $file~"
done
echo "files check passed"
