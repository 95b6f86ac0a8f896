#!/usr/bin/env bash
# Sets up, builds and starts Tessavo. Only the programs are built here; the
# tests and benchmarks are built by scripts/test.sh in the same folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(tessavo)
# The planning companion, where this checkout has it.
if grep -q '^tessavo-plan:' <<<"$(ninja -C "$build" -t targets all)"; then targets+=(tessavo-plan); fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
exec "$build/tessavo"
