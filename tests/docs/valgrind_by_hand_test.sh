#!/usr/bin/env bash
# docs/robustness.md's command for running the program under valgrind by
# hand ("put the launcher in front: `...`"), as written with build/ for the
# build folder, runs a posted request to the whole page, exit status 0,
# with valgrind reporting no error.
#   valgrind_by_hand_test.sh <build folder>
. "$(dirname "$0")/../support/common.sh"
build=$1
command=$(tr '\n' ' ' < "$source_dir/docs/robustness.md" |
  sed -n 's/.*put the launcher in front: `\([^`]*\)`.*/\1/p' | tr -s ' ')
[ -n "$command" ] || die "no command after docs/robustness.md's 'put the launcher in front:'"
echo "command: $command"
read -r -a words <<<"${command//build\//$build/}"
status=0
page=$(printf 'item=red+apples' | env CONTENT_LENGTH=15 QUERY_STRING='a=1&b=2' "${words[@]}" 2>"$build/valgrind-by-hand.log") ||
  status=$?
[ "$status" = 0 ] || fail "the command ended with status $status"
[ "$(tail -n 1 <<<"$page")" = "</body></html>" ] || fail "the page does not end with </body></html>"
grep -F "<h2>You input was: [red apples] (URL-decoded)</h2>" <<<"$page" >/dev/null || fail "the page lacks the posted value"
grep -E "ERROR SUMMARY: 0 errors" "$build/valgrind-by-hand.log" >/dev/null ||
  fail "valgrind reported errors, or did not run: $(tail -n 5 "$build/valgrind-by-hand.log")"
finish "docs/robustness.md's valgrind command by hand gives the page, valgrind-clean"
