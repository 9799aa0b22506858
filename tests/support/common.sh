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
# skip_where_run_cannot: where this machine cannot run the test's run (its
# registration gives the reason in CGIDEMO_SKIP, see tests/runs.cmake), ends
# the test with 77, which ctest shows as skipped, and the reason.
skip_where_run_cannot() {
  if [ -n "${CGIDEMO_SKIP:-}" ]; then
    echo "$CGIDEMO_SKIP"
    exit 77
  fi
}
# finish <message>: ends the test, failed when any check failed.
finish() {
  [ "$failures" = 0 ] || exit 1
  echo "$*"
}
