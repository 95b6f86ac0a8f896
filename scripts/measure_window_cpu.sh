#!/usr/bin/env bash
# Processor time of the real window under Xvfb, all its threads: over 10 s of
# idling, and per step of a right-button drag of row 0, less what the same
# time idle costs. With a plan file, the window loads it first.
#   bash scripts/measure_window_cpu.sh build/tessavo [plan.txt] [steps]
source "$(dirname "$0")/../tests/e2e/lib.sh"
binary=$(realpath "$1")
plan=${2:-}
steps=${3:-200}

e2e_start_display
[ -n "$plan" ] && cp "$plan" "$WORKDIR/save.txt"
e2e_start_app "$binary"
e2e_geometry "$WINDOW"
win_x=$X
win_y=$Y
menu_height=$(e2e_menu_height)
if [ -n "$plan" ]; then
  xdotool mousemove $((win_x + 20)) $((win_y + menu_height / 2)) click 1
  sleep 0.3
  xdotool key --delay 80 Down Down Return
  e2e_answer_box "Загружено" Return
fi
sleep 1

# utime + stime of every thread, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
hz=$(getconf CLK_TCK)
now() { date +%s.%N; }

start=$(ticks)
sleep 10
idle=$(($(ticks) - start))
echo "idle: $idle ticks over 10 s ($((idle * 1000 / hz)) ms)"

# Row 0 starts at the plan's shift: one pixel into it, below the panel.
shift_x=$(sed -n 's/^\[shift_X\] //p' "${plan:-/dev/null}" | tr -d '\r')
x=$((win_x + ${shift_x:-200} + 1))
y=$((win_y + menu_height + 300))
xdotool mousemove "$x" "$y"
sleep 0.3
xdotool mousedown 3
sleep 0.3
begin=$(now)
start=$(ticks)
for i in $(seq "$steps"); do
  xdotool mousemove "$x" $((y + (i % 20) * 2))
  sleep 0.03
done
used=$(($(ticks) - start))
seconds=$(echo "$(now) - $begin" | bc)
xdotool mouseup 3
echo "$steps steps in $seconds s: $used ticks" |
  awk -v hz="$hz" -v idle="$idle" -v steps="$steps" -v s="$seconds" -v used="$used" \
    '{ printf "%s\ndrag: %.2f ms a step, idle subtracted\n", $0, (used - idle * s / 10) * 1000 / hz / steps }'
