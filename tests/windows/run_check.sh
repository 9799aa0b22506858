#!/usr/bin/env bash
# run_check.sh <loader> <prefix folder> <check.exe> <arguments...>
# Runs one of the Windows check programs under Wine in the build's prefix.
# Where the prefix's set-up found that this machine cannot run the loader
# (<prefix folder>.cannot-run), exits with 77: skipped, with the reason.
set -euo pipefail
loader=$1 prefix=$2
shift 2
if [ -f "$prefix.cannot-run" ]; then
  echo "Skipped: this check cannot run on this machine: $(cat "$prefix.cannot-run")"
  exit 77
fi
WINEPREFIX=$prefix WINEDEBUG=-all exec "$loader" "$@"
