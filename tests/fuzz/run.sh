#!/usr/bin/env bash
# Runs one libFuzzer target from its seed corpus.
#
#   tests/fuzz/run.sh TARGET [SECONDS]   fuzz for SECONDS (default 60)
#   tests/fuzz/run.sh --runs N TARGET    a fixed number of runs (the test suite)
#
# TARGET is url_decode, escape_decode, cgi_args, php_date or request.
# Without --fuzzers the targets are built first in FUZZ_BUILD (default
# build-fuzz) with clang.
# New inputs the fuzzer finds go to <work>/TARGET (default FUZZ_BUILD/work),
# never into the seed corpus; a crash leaves its input there as crash-*.
# Further libFuzzer options can follow after --, e.g. -- -jobs=2.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fuzzers= work= runs= seconds=60
while [ $# -gt 0 ]; do
  case $1 in
    --fuzzers) fuzzers=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) if [ -z "${target:-}" ]; then target=$1; else seconds=$1; fi; shift ;;
  esac
done
if [ -z "${target:-}" ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
if [ ! -d "$here/corpus/$target" ]; then
  echo "no such fuzz target: $target" >&2
  exit 2
fi

if [ -z "$fuzzers" ]; then
  build=${FUZZ_BUILD:-$root/build-fuzz}
  cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCGIDEMO_SANITIZE=ON -DCGIDEMO_FUZZ_TARGETS=ON \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "$target" >/dev/null
  fuzzers=$build/fuzzers
  work=${work:-$build/work}
fi
work=${work:-$fuzzers/../work}
fuzzers=$(cd "$fuzzers" && pwd)
mkdir -p "$work"
work=$(cd "$work" && pwd)

# A fixed run starts from the seeds alone, so each run of the suite does the
# same work; a timed run keeps what earlier timed runs found.
if [ -n "$runs" ]; then
  rm -rf "$work/$target"
  limit=(-runs="$runs" -seed=1)
else
  limit=(-max_total_time="$seconds")
fi
mkdir -p "$work/$target/corpus"
cd "$work/$target"
exec "$fuzzers/$target" "${limit[@]}" -dict="$here/fuzz.dict" -print_final_stats=1 \
  "$@" "$work/$target/corpus" "$here/corpus/$target"
