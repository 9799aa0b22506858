#!/usr/bin/env bash
# wine_prefix.sh start win64|win32 <wine_session.exe>
# wine_prefix.sh stop
# The set-up and clean-up of a Wine run (tests/runs.cmake), in the run's
# environment: its loader, launcher and prefix (WINEPREFIX).
# start: makes the Wine prefix the run's tests share, once (that takes a few
# seconds), for the build's word size, and starts a Wine server and Wine's
# own services, kept up between the tests by a session program (at most half
# an hour), so no test pays for starting them or sees their messages. Their
# output goes nowhere: a process that kept this script's output open would
# keep ctest waiting.
# stop: ends that server, its services and the session.
# Both are skipped, with the reason, where this machine cannot run the run.
. "$(dirname "$0")/../support/common.sh"
. "$(dirname "$0")/wine.sh"
action=$1 arch=${2:-} session=${3:-}
prefix=${WINEPREFIX:?WINEPREFIX is not set: run this through ctest}
export WINEDEBUG=-all
# Wine's own messages, shown when it fails. (A file: a process that kept a
# pipe of this script's open would keep ctest waiting.)
log=$prefix.log
case $action in
  start)
    # A prefix counts as made once wineboot finished with it; one left half
    # made (an interrupted or failed run) is made again.
    if [ ! -f "$prefix.made" ]; then
      echo "Making the $arch Wine prefix $prefix"
      # The server writes the new registry to disk when it exits, so the
      # prefix is made under a server of its own that is waited for.
      wineserver --kill </dev/null >/dev/null 2>&1 || true
      rm -rf "${prefix:?}"
      mkdir -p "$prefix"
      if ! WINEARCH=$arch wine wineboot --init </dev/null >"$log" 2>&1; then
        echo "wineboot could not make the prefix:"
        cat "$log"
        exit 1
      fi
      wineserver --wait </dev/null >/dev/null 2>&1 || true
      [ -f "$prefix/system.reg" ] || die "no Wine prefix was made in $prefix"
      touch "$prefix.made"
    fi
    # Fails harmlessly when a server for this prefix already runs.
    wineserver --persistent </dev/null >/dev/null 2>&1 || true
    if ! wine wineboot </dev/null >"$log" 2>&1; then
      echo "wineboot failed in $prefix:"
      cat "$log"
      exit 1
    fi
    wine "$session" 1800 </dev/null >/dev/null 2>&1 &
    ;;
  stop)
    wineserver --kill </dev/null >/dev/null 2>&1 || true
    ;;
  *) die "wine_prefix.sh start|stop, not $action" ;;
esac
