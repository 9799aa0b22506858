# Waiting for a server a test has just started to answer. Sourced by
# lighttpd.sh and apache.sh.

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
