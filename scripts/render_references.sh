#!/usr/bin/env bash
# Renders the frames of the render identity test afresh and replaces the
# references in tests/fixtures that no longer match them, then runs the test
# again. The frames hold text, so an update of the installed fonts changes
# them; a change to the drawing code must not be hidden this way.
# Usage: scripts/render_references.sh [build folder, default build/]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/build.sh" "$build"
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
export QT_QPA_PLATFORM=offscreen
TESSAVO_NEW_REFERENCES=$frames "$build/tests/render_identity_test" >/dev/null || true
shopt -s nullglob
changed=("$frames"/render_*.png)
if ((${#changed[@]} == 0)); then
  echo "every frame matches its reference"
  exit 0
fi
cp "${changed[@]}" "$root/tests/fixtures/"
printf 'replaced tests/fixtures/%s\n' "${changed[@]##*/}"
"$build/tests/render_identity_test" >/dev/null
echo "the render identity test passes with the new references"
