#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the Debian package and
# the Windows zip, then the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded drawing's suites with
# ThreadSanitizer, then a short fuzz run of the plan file reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

bash "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"

# The packages a user installs, made and checked.
bash "$root/scripts/package.sh"
bash "$root/tests/package_check.sh" "$root/build-package"

bash "$root/scripts/build.sh" "$root/build-asan" -DTESSAVO_SANITIZE=ON -DTESSAVO_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$root/tests/lsan.supp ctest --test-dir "$root/build-asan" --output-on-failure -j"$(nproc)"

# The suites that draw frames on several threads, and one whose fits run their
# searches side by side, built with ThreadSanitizer.
threaded="platform_gdiplus_pending_test|platform_gdiplus_text_test|platform_gdiplus_workers_test|render_identity_test|plan_settings_test"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSAVO_THREAD_SANITIZE=ON -DTESSAVO_BENCH=OFF >/dev/null
cmake --build "$root/build-tsan" -j"$(nproc)" --target ${threaded//|/ }
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" --output-on-failure -R "^($threaded)$"

# The fuzz run lasts FUZZ_SECONDS, 60 by default.
bash "$root/scripts/fuzz.sh"
