#!/usr/bin/env bash
# Sets up, builds and starts Tessavo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "$root/build/tessavo"
