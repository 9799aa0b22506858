#!/usr/bin/env bash
# wine_prefix.sh start|stop win64|win32 <wine> <prefix folder> [<wine_session.exe>]
# start: makes the Wine prefix the Windows tests of one build run in, once
# (that takes a few seconds), for the build's word size, and starts a Wine
# server and Wine's own services, kept up between the runs by a session
# program (at most half an hour), so no run pays for starting them or sees
# their messages. Their output goes nowhere: a process that kept this
# script's output open would keep ctest waiting.
# A kernel that cannot run the loader at all (a 64-bit Linux without 32-bit
# support, for Wine's 32-bit loader) ends it with code 77, which ctest shows
# as skipped, and leaves the reason in <prefix folder>.cannot-run, where the
# tests find it and skip themselves with it.
# stop: ends that server, its services and the session.
set -euo pipefail
action=$1 arch=$2 wine=$3 prefix=$4 session=${5:-}
export WINEPREFIX=$prefix WINEDEBUG=-all
server="$(dirname "$(readlink -f "$wine")")/wineserver"
[ -x "$server" ] || server=wineserver
note=$prefix.cannot-run
# Wine's own messages, shown when it fails. (A file: a process that kept a
# pipe of this script's open would keep ctest waiting.)
log=$prefix.log
case $action in
  start)
    rm -f "$note"
    # The loader is the smallest program of the build's word size at hand.
    # The shell's code 126 with "Exec format error" is the kernel refusing
    # it, not a broken Wine (which still fails the test below).
    set +e
    started=$("$wine" --version 2>&1 </dev/null)
    code=$?
    set -e
    if [ $code -eq 126 ] && [[ $started == *"Exec format error"* ]]; then
      bits=64
      [ "$arch" = win32 ] && bits=32
      reason="this kernel does not run ${bits}-bit programs: starting Wine's loader $wine gave"
      reason+=" \"Exec format error\" (Linux built without IA-32 emulation or started with ia32_emulation=off)"
      printf '%s\n' "$reason" >"$note"
      echo "Skipped: the $arch Wine tests cannot run on this machine: $reason"
      exit 77
    fi
    [ $code -eq 0 ] || { echo "$wine --version failed: $started"; exit 1; }
    # A prefix counts as made once wineboot finished with it; one left half
    # made (an interrupted or failed run) is made again.
    if [ ! -f "$prefix.made" ]; then
      echo "Making the $arch Wine prefix $prefix"
      # The server writes the new registry to disk when it exits, so the
      # prefix is made under a server of its own that is waited for.
      "$server" --kill </dev/null >/dev/null 2>&1 || true
      rm -rf "${prefix:?}"
      mkdir -p "$prefix"
      if ! WINEARCH=$arch "$wine" wineboot --init </dev/null >"$log" 2>&1; then
        echo "wineboot could not make the prefix:"
        cat "$log"
        exit 1
      fi
      "$server" --wait </dev/null >/dev/null 2>&1 || true
      [ -f "$prefix/system.reg" ] || { echo "no Wine prefix was made in $prefix"; exit 1; }
      touch "$prefix.made"
    fi
    # Fails harmlessly when a server for this prefix already runs.
    "$server" --persistent </dev/null >/dev/null 2>&1 || true
    if ! "$wine" wineboot </dev/null >"$log" 2>&1; then
      echo "wineboot failed in $prefix:"
      cat "$log"
      exit 1
    fi
    "$wine" "$session" 1800 </dev/null >/dev/null 2>&1 &
    ;;
  stop)
    "$server" --kill </dev/null >/dev/null 2>&1 || true
    ;;
esac
