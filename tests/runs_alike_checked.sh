#!/usr/bin/env bash
# runs_alike_checked.sh <python3> <runs_alike_test.py> <work folder>: the
# check that each Linux run has linux's rows, against listings made up for
# it: a run that lacks one of linux's rows must fail it (naming the row), a
# run with every row and one more must pass, and so must a run whose row
# carries another suite's label only where that suite is not asked about.
set -euo pipefail
python=$1 check=$2 work=$3
mkdir -p "$work"
listing() {  # <file> <test name>:<labels separated by commas>...
  local file=$1 sep="" name labels
  shift
  {
    printf '{"tests": ['
    for t in "$@"; do
      name=${t%%:*} labels=${t#*:}
      printf '%s{"name": "%s", "properties": [{"name": "LABELS", "value": ["%s"]}]}' \
        "$sep" "$name" "${labels//,/\", \"}"
      sep=", "
    done
    printf ']}\n'
  } >"$file"
}
failed=0
expect() {  # <0|1> <what> <file> <spec>
  local want=$1 what=$2 file=$3 spec=$4 got=0 out
  out=$("$python" "$check" --listing "$file" "$spec" 2>&1) || got=1
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: runs_alike exited $got, not $want:"; echo "$out"; failed=1
  elif [ "$want" = 1 ] && ! grep -q "lacks the row e2e Table.B" <<<"$out"; then
    echo "FAIL: $what: runs_alike did not name the missing row:"; echo "$out"; failed=1
  else
    echo "ok: $what"
  fi
}
listing "$work/lacking.json" linux.Table.A:linux,e2e linux.Table.B:linux,e2e other.Table.A:other,e2e
expect 1 "a run without one of linux's rows" "$work/lacking.json" other:e2e
listing "$work/more.json" linux.Table.A:linux,e2e other.Table.A:other,e2e other.Table.B:other,e2e
expect 0 "a run with every row of linux's and one more" "$work/more.json" other:e2e
listing "$work/same.json" linux.Table.A:linux,e2e linux.Table.B:linux,e2e other.Table.A:other,e2e \
  other.Table.B:other,e2e
expect 0 "a run with linux's rows" "$work/same.json" other:e2e
exit $failed
