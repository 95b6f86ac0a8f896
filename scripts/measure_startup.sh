#!/usr/bin/env bash
# Measures, under Xvfb, the time from starting tessavo until its window shows
# the first frame (the first joint of row 0 is red on screen), and its resident
# memory then. Usage: scripts/measure_startup.sh [path/to/tessavo] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib.sh"
binary=$(realpath "${1:-$root/build/tessavo}")
runs=${2:-5}

e2e_start_display
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  (cd "$WORKDIR" && exec env -u QT_QPA_PLATFORM "$binary") >/dev/null 2>&1 &
  APP_PID=$!
  until WINDOW=$(xdotool search --onlyvisible --name '^Tessavo$' 2>/dev/null | head -n1) && [ -n "$WINDOW" ]; do sleep 0.005; done
  e2e_geometry "$WINDOW"
  menu=$(e2e_menu_height)
  # Row 0's second joint: model y 1215 at scale 0.5.
  until [ "$(e2e_pixel $((X + 40)) $((Y + menu + 607)))" = "#FF0000" ]; do sleep 0.005; done
  end=$(date +%s%N)
  rss=$(awk '/VmRSS/ { print $2 }' "/proc/$APP_PID/status")
  echo "run $run: first frame after $(((end - start) / 1000000)) ms, resident memory $((rss / 1024)) MB"
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
done
