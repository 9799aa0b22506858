# The Wine of the test's run, as its registration hands it over in the
# environment (tests/runs.cmake): the loader CGIDEMO_LOADER, behind the
# launcher CGIDEMO_LAUNCHER when the run has one (it runs the command
# elsewhere, such as in a guest machine, with the same environment, folder,
# standard streams and exit status). Sourced by the Windows tests after
# common.sh:
#   wine <arguments...>         the loader
#   wineserver <arguments...>   the Wine server of that loader
# Where this machine cannot run the run (CGIDEMO_SKIP), the test ends as
# skipped, with the reason.
skip_where_run_cannot
[ -n "${CGIDEMO_LOADER:-}" ] || die "CGIDEMO_LOADER is not set: run this test through ctest"
wine_launcher=()
[ -z "${CGIDEMO_LAUNCHER:-}" ] || wine_launcher=("$CGIDEMO_LAUNCHER")
# The server beside the loader (Debian's picks the 32-bit or 64-bit one).
wine_server="$(dirname "$(readlink -f "$CGIDEMO_LOADER")")/wineserver"
[ -x "$wine_server" ] || wine_server=wineserver
wine() { "${wine_launcher[@]}" "$CGIDEMO_LOADER" "$@"; }
wineserver() { "${wine_launcher[@]}" "$wine_server" "$@"; }
