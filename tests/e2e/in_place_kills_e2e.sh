# The real binary killed at random moments while it saves a 2 MB plan in
# place, over a file with a second name; half of the kills come soon after
# the save first changes the file. Afterwards "save.txt" holds one whole
# plan, or it is torn and "save.txt~" beside it holds the old one, whole:
# never neither.
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
kills=${TESSAVO_KILLS:-100}

e2e_start_display
save="$WORKDIR/save.txt"
export XDG_CACHE_HOME="$WORKDIR/cache"

# Two plans of 95 000 slots, 2.1 and 2.0 MB, that differ on every offset line.
plan() {
  printf '[shift_X] 0\r\n[shift_Y] 0\r\n[scale] 0.5\r\n[ширина_комнаты] 3250\r\n'
  printf '[высота_комнаты] 2780\r\n[ширина_ламината] 194\r\n[высота_ламината] 1215\r\n'
  printf '[ряды] 95000\r\n'
  awk -v offset="$1" 'BEGIN { for (i = 0; i < 95000; i++) printf "[Смещение_ряда] %s\r\n", offset }'
}
plan 1000 | iconv -f UTF-8 -t CP1251 >"$WORKDIR/new.txt"
plan 999 | iconv -f UTF-8 -t CP1251 >"$WORKDIR/old.txt"
[ "$(stat -c %s "$WORKDIR/new.txt")" -gt 2000000 ] || e2e_fail "the plan is $(stat -c %s "$WORKDIR/new.txt") bytes"
for plan in old new; do
  "$(dirname "$binary")/tessavo-plan" report "$WORKDIR/$plan.txt" >/dev/null || e2e_fail "the $plan plan does not load"
done

# Opens the file menu and chooses item n, quicker than the shared steps.
choose() {
  xdotool mousemove $((X + 20)) $((Y + 10)) click 1
  sleep 0.15
  xdotool key --delay 20 $(printf 'Down %.0s' $(seq "$1")) Return
}

# Waits for the window with this title; sets FOUND.
await() {
  for _ in $(seq 400); do
    FOUND=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$FOUND" ] && return 0
    sleep 0.025
  done
  e2e_fail "no window \"$1\""
}

# The program holds the new plan; "save.txt" is the old one, with a second name.
start_with_the_new_plan() {
  cp "$WORKDIR/new.txt" "$save"
  (cd "$WORKDIR" && exec env -u QT_QPA_PLATFORM "$binary") >"$WORKDIR/app.log" 2>&1 &
  APP_PID=$!
  disown "$APP_PID"  # so that the shell does not report each kill
  await Tessavo
  WINDOW=$FOUND
  e2e_geometry "$WINDOW"
  choose 2
  await "Загружено"
  xdotool windowactivate --sync "$FOUND" key Return
  while xdotool search --onlyvisible --name "^Загружено\$" >/dev/null 2>&1; do sleep 0.025; done
  rm -f "$save" "$WORKDIR/other.txt"
  cp "$WORKDIR/old.txt" "$save"
  ln "$save" "$WORKDIR/other.txt"
}

end_the_program() {
  kill -KILL "$APP_PID" 2>/dev/null || true
  while kill -0 "$APP_PID" 2>/dev/null; do sleep 0.01; done
  APP_PID=
}

# One save to the end sets how long a save lasts, from the menu to the box.
start_with_the_new_plan
choose 1
started=$(date +%s%N)
await "Сохранено"
span=$((($(date +%s%N) - started) / 1000))
cmp -s "$save" "$WORKDIR/new.txt" || e2e_fail "the save did not write the new plan"
cmp -s "$WORKDIR/other.txt" "$WORKDIR/new.txt" || e2e_fail "the file's other name lost the plan"
[ ! -e "$save~" ] || e2e_fail "a whole save left its copy"
end_the_program

# Kills the process a number of microseconds after the file first changes;
# fails when it does not change within 10 s.
kill_after_change='
import ctypes, os, select, signal, sys, time
path, pid, delay = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) / 1e6
libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init()
libc.inotify_add_watch(watch, path.encode(), 0x2)  # IN_MODIFY
if not select.select([watch], [], [], 10)[0]:
    sys.exit(1)
end = time.perf_counter() + delay
while time.perf_counter() < end:
    pass
os.kill(pid, signal.SIGKILL)
'
torn=0
copies=0
for round in $(seq "$kills"); do
  start_with_the_new_plan
  if ((round % 2)); then
    # Anywhere in the save.
    choose 1
    delay=$(((RANDOM * 32768 + RANDOM) % span))
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
  else
    # Soon after its first change to the file, while the new bytes go in.
    python3 -c "$kill_after_change" "$save" "$APP_PID" "$((RANDOM % 2000))" &
    killer=$!
    sleep 0.1
    choose 1
    wait "$killer" || e2e_fail "round $round: the save did not change save.txt"
  fi
  end_the_program
  if cmp -s "$save" "$WORKDIR/new.txt" || cmp -s "$save" "$WORKDIR/old.txt"; then
    [ -e "$save~" ] && copies=$((copies + 1))
  else
    torn=$((torn + 1))
    [ -e "$save~" ] || e2e_fail "round $round: save.txt is torn ($(stat -c %s "$save") bytes) and has no copy"
    cmp -s "$save~" "$WORKDIR/old.txt" || e2e_fail "round $round: save.txt is torn and its copy is not the old plan"
  fi
  [ -z "$(ls -A "$XDG_CACHE_HOME" 2>/dev/null)" ] || e2e_fail "round $round: the cache holds $(ls -A "$XDG_CACHE_HOME")"
  rm -f "$save~"
done
echo "in-place kills passed: $kills kills over saves of $((span / 1000)) ms, $torn torn files with the old plan whole in their copy, $copies copies left beside a whole file"
