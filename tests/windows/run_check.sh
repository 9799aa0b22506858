#!/usr/bin/env bash
# run_check.sh <loader> <prefix folder> <check.exe> <arguments...>
# Runs one of the Windows check programs under Wine in the build's prefix.
# Where the prefix's set-up found that this machine cannot run the loader
# (<prefix folder>.cannot-run), exits with 77: skipped, with the reason.
. "$(dirname "$0")/../support/common.sh"
loader=$1 prefix=$2
shift 2
skip_where_cannot_run "$prefix.cannot-run"
# CGIDEMO_LAUNCHER: a command the loader is started through (a guest's, see
# tests/guest), not passed on.
launcher=(${CGIDEMO_LAUNCHER:-})
unset CGIDEMO_LAUNCHER CGIDEMO_SHARED_TMP CGIDEMO_WINE_PREFIX_TEMPLATE
WINEPREFIX=$prefix WINEDEBUG=-all exec "${launcher[@]}" "$loader" "$@"
