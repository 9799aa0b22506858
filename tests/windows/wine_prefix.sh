#!/usr/bin/env bash
# wine_prefix.sh start|stop <wine64> <prefix folder> [<wine_session.exe>]
# start: makes the Wine prefix the Windows tests run in, once (that takes a
# few seconds), and starts a Wine server and Wine's own services, kept up
# between the runs by a session program (at most half an hour), so no run
# pays for starting them or sees their messages. Their output goes nowhere:
# a process that kept this script's output open would keep ctest waiting.
# stop: ends that server, its services and the session.
set -euo pipefail
action=$1 wine=$2 prefix=$3 session=${4:-}
export WINEPREFIX=$prefix WINEDEBUG=-all
server="$(dirname "$(readlink -f "$wine")")/wineserver"
[ -x "$server" ] || server=wineserver
case $action in
  start)
    mkdir -p "$prefix"
    if [ ! -f "$prefix/system.reg" ]; then
      echo "Making the Wine prefix $prefix"
      # The server writes the new registry to disk when it exits, so the
      # prefix is made under a server of its own that is waited for.
      "$server" --kill </dev/null >/dev/null 2>&1 || true
      "$wine" wineboot --init </dev/null >/dev/null 2>&1
      "$server" --wait </dev/null >/dev/null 2>&1 || true
    fi
    [ -f "$prefix/system.reg" ] || { echo "no Wine prefix was made in $prefix"; exit 1; }
    # Fails harmlessly when a server for this prefix already runs.
    "$server" --persistent </dev/null >/dev/null 2>&1 || true
    "$wine" wineboot </dev/null >/dev/null 2>&1
    "$wine" "$session" 1800 </dev/null >/dev/null 2>&1 &
    ;;
  stop)
    "$server" --kill </dev/null >/dev/null 2>&1 || true
    ;;
esac
