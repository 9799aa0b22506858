# A private lighttpd for a test or the benchmark: the config written by
# scripts/lighttpd-conf.sh (a folder served at /, a cgi-bin folder run
# through mod_cgi under /cgi-bin/), on a free loopback port, its logs in a
# state folder of its own, stopped by its own pid. Sourced by scripts:
#
#   lighttpd_start STATE DOCROOT CGI_BIN [lighttpd-conf.sh options...]
#   lighttpd_url PATH                    # http://127.0.0.1:PORT/PATH
#   lighttpd_stop
#
# Sets LIGHTTPD_PORT and LIGHTTPD_BREAKAGE_LOG (the programs' standard
# error, where cgidemo's log entries land); lighttpd's own messages go to
# STATE/lighttpd-error.log. The user running the script runs the programs.

. "$(dirname "${BASH_SOURCE[0]}")/server_process.sh"

# Whether lighttpd takes connections on its port.
lighttpd_listening() { (exec 3<>"/dev/tcp/127.0.0.1/$LIGHTTPD_PORT") 2>/dev/null; }

lighttpd_start() {
  local state=$1 docroot=$2 cgibin=$3
  shift 3
  local here lighttpd
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  lighttpd=$(command -v lighttpd || echo /usr/sbin/lighttpd)
  [ -x "$lighttpd" ] || { echo "FAIL: lighttpd is not installed (scripts/install-deps.sh installs it)" >&2; return 1; }
  mkdir -p "$state"
  LIGHTTPD_BREAKAGE_LOG=$state/cgidemo.log
  # Another process may take the port between probing and binding: try again.
  local attempt
  for attempt in 1 2 3 4 5; do
    LIGHTTPD_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "$here/../../scripts/lighttpd-conf.sh" --docroot "$docroot" --cgi-bin "$cgibin" --port "$LIGHTTPD_PORT" \
      --state-dir "$state" "$@" > "$state/lighttpd.conf"
    "$lighttpd" -D -f "$state/lighttpd.conf" &
    LIGHTTPD_PID=$!
    server_answers "$LIGHTTPD_PID" lighttpd_listening && return 0
    lighttpd_stop
  done
  server_not_started lighttpd "$state/lighttpd-error.log"
}

lighttpd_url() { echo "http://127.0.0.1:$LIGHTTPD_PORT/$1"; }

lighttpd_stop() {
  server_stop "${LIGHTTPD_PID:-}"
  LIGHTTPD_PID=
}
