# The start of the companion's shell checks: the program given as the first
# argument in $plan, a fresh working folder in $work, and fail.
set -euo pipefail
plan=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
