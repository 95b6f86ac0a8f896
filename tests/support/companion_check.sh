# The start of the companion's shell checks: the program given as the first
# argument in $plan, a fresh working folder in $work, fail, run and says.
set -euo pipefail
plan=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# run CODE ARGS...: runs the companion, keeps its output in out and err, checks the exit code.
run() {
  local want=$1 got=0
  shift
  "$plan" "$@" >out 2>err || got=$?
  [ "$got" = "$want" ] || { cat err >&2; fail "tessavo-plan $* exited $got, not $want"; }
}
# says FILE TEXT: the file holds the text.
says() { grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$1 lacks: $2"; }; }
