# What every shell test starts with: strict mode, the source folder, and
# failures that are counted, so one run reports all of them.
#   . "$(dirname "$0")/../support/common.sh"
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
failures=0
# fail <what>: one failure, reported on standard error; the test goes on.
# fail_context, when set, names the part of the test (a server, a build).
fail() { echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2; failures=$((failures + 1)); }
# die <what>: a failure after which the test cannot go on.
die() { echo "FAIL: $*" >&2; exit 1; }
# skip_where_cannot_run <note>: where a Wine prefix's set-up found that
# this machine cannot run its loader (its note exists, see
# tests/windows/wine_prefix.sh), ends the test with 77, which ctest shows as
# skipped, with the reason.
skip_where_cannot_run() {
  if [ -f "$1" ]; then
    echo "Skipped: this test cannot run on this machine: $(cat "$1")"
    exit 77
  fi
}
# finish <message>: ends the test, failed when any check failed.
finish() {
  [ "$failures" = 0 ] || exit 1
  echo "$*"
}
