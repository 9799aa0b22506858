# lighttpd serving a folder with TEST.HTM at / and running the programs of a
# cgi-bin folder under /cgi-bin/ (the config lighttpd-conf.sh writes), as a
# child of the shell that sources this, its logs in a state folder of its
# own, stopped by its own pid. Sourced by ./run.sh, the tests (the web tests
# through tests/web/lighttpd.mjs) and the benchmark:
#
#   lighttpd_start [--port N] STATE DOCROOT CGI_BIN [lighttpd-conf.sh options...]
#   lighttpd_url PATH     # http://127.0.0.1:PORT/PATH
#   lighttpd_serve        # until lighttpd ends, or INT or TERM, which stop it
#   lighttpd_stop         # does nothing when none runs (for an EXIT trap)
#   port_answers PORT     # whether something answers on 127.0.0.1:PORT
#
# Without --port, lighttpd_start takes a free loopback port (free-port.py),
# and another when that one was taken meanwhile; a port given must not
# answer yet. It returns once lighttpd answers there, and fails, saying so,
# when it did not within 10 s. It sets LIGHTTPD_PORT, LIGHTTPD_PID and
# LIGHTTPD_BREAKAGE_LOG (STATE/cgidemo.log: the programs' standard error,
# where cgidemo's log entries land); lighttpd's own messages go to
# STATE/lighttpd-error.log. The user running the script runs the programs.

lighttpd_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$lighttpd_scripts/server-process.sh"

# port_answers PORT: whether something takes connections on 127.0.0.1:PORT.
port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

lighttpd_start() {
  local port=
  if [ "${1:-}" = --port ]; then
    port=$2
    shift 2
  fi
  local state=$1 docroot=$2 cgibin=$3
  shift 3
  local lighttpd attempt
  lighttpd=$(command -v lighttpd || echo /usr/sbin/lighttpd)
  [ -x "$lighttpd" ] || { echo "lighttpd is not installed" >&2; return 1; }
  # What answers on a port given would pass for lighttpd.
  if [ -n "$port" ] && port_answers "$port"; then
    echo "lighttpd: something answers on 127.0.0.1:$port already" >&2
    return 1
  fi
  mkdir -p "$state"
  LIGHTTPD_BREAKAGE_LOG=$state/cgidemo.log
  for attempt in 1 2 3 4 5; do
    LIGHTTPD_PORT=${port:-$("$lighttpd_scripts/free-port.py")}
    "$lighttpd_scripts/lighttpd-conf.sh" --docroot "$docroot" --cgi-bin "$cgibin" --port "$LIGHTTPD_PORT" \
      --state-dir "$state" "$@" > "$state/lighttpd.conf" || return 1
    "$lighttpd" -D -f "$state/lighttpd.conf" &
    LIGHTTPD_PID=$!
    server_answers "$LIGHTTPD_PID" port_answers "$LIGHTTPD_PORT" && return 0
    lighttpd_stop
    # A port given is tried once.
    [ -z "$port" ] || break
  done
  server_not_started lighttpd "$state/lighttpd-error.log"
}

lighttpd_url() { echo "http://127.0.0.1:$LIGHTTPD_PORT/$1"; }

lighttpd_serve() {
  [ -n "${LIGHTTPD_PID:-}" ] || return 0
  trap lighttpd_stop INT TERM
  wait "$LIGHTTPD_PID" || true
  lighttpd_stop
  trap - INT TERM
}

lighttpd_stop() {
  server_stop "${LIGHTTPD_PID:-}"
  LIGHTTPD_PID=
}
