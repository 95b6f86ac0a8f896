#!/usr/bin/env bash
# Builds the plan reader's fuzz target with clang and runs it on the seed
# corpus for FUZZ_SECONDS (60 by default). New inputs go to a scratch corpus;
# a crash leaves its input in build-fuzz/ and fails the run. Inputs may take
# the whole 4 KB from the start, since a plan of many rows needs them. A plan
# near the frame budget takes tens of seconds to draw under the sanitizers,
# hence the long timeout per input.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$build" -DTESSAVO_FUZZ=ON -DTESSAVO_TESTS=OFF -DTESSAVO_BENCH=OFF
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$build"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  ./tests/fuzz/plan_reader_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -timeout=120 -rss_limit_mb=4096 \
  -len_control=0 -print_final_stats=1 "$scratch" "$root/tests/fuzz/corpus"
