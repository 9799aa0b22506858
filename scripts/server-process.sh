# A server just started in the background, by its pid: waiting for it to
# answer, saying it did not start, stopping it. Sourced by lighttpd.sh and
# tests/support/apache.sh.

# server_answers PID PROBE...: waits up to 10 s for the command PROBE to
# succeed while process PID lives; fails once PID has died or time is up.
server_answers() {
  local pid=$1 tries=200
  shift
  while [ $tries -gt 0 ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    "$@" && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# server_not_started NAME LOG: the failure, with the server's error log;
# returns 1.
server_not_started() {
  echo "$1 did not start; its error log ($2):" >&2
  cat "$2" >&2 2>/dev/null || true
  return 1
}

# server_stop PID: ends the server and waits for it; an empty PID (none
# running) does nothing.
server_stop() {
  [ -n "$1" ] || return 0
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
