#!/usr/bin/env bash
# run_check.sh <check.exe> <arguments...>
# Runs one of the Windows check programs under the run's Wine in its prefix
# (WINEPREFIX); skipped, with the reason, where this machine cannot run the
# run.
. "$(dirname "$0")/../support/common.sh"
. "$(dirname "$0")/wine.sh"
WINEDEBUG=-all wine "$@"
