#!/usr/bin/env bash
# Writes a lighttpd config to standard output that serves a folder holding
# TEST.HTM at / and runs the programs of a cgi-bin folder through mod_cgi
# under /cgi-bin/. Used by scripts/lighttpd.sh, which starts lighttpd for
# ./run.sh, the tests and the benchmark.
#
#   lighttpd-conf.sh --docroot DIR --cgi-bin DIR --port N --state-dir DIR [--no-access-log]
#
# The state folder receives lighttpd's error log (lighttpd-error.log), the
# program's standard error (cgidemo.log, through server.breakagelog: the
# program's log entries land there), the access log (access.log, unless
# --no-access-log: the benchmark leaves out that write per request) and
# lighttpd's upload temp files.
set -euo pipefail

usage() { echo "usage: $0 --docroot DIR --cgi-bin DIR --port N --state-dir DIR [--no-access-log]" >&2; exit 2; }

docroot="" cgibin="" port="" state="" access_log=1
while [ $# -gt 0 ]; do
  case "$1" in
    --docroot) docroot=${2:-}; shift 2 ;;
    --cgi-bin) cgibin=${2:-}; shift 2 ;;
    --port) port=${2:-}; shift 2 ;;
    --state-dir) state=${2:-}; shift 2 ;;
    --no-access-log) access_log=0; shift ;;
    *) usage ;;
  esac
done
[ -n "$docroot" ] && [ -n "$cgibin" ] && [ -n "$port" ] && [ -n "$state" ] || usage
case "$port" in *[!0-9]*) usage ;; esac

# lighttpd wants absolute paths; the folders must exist to be resolved.
abs() { (cd "$1" && pwd -P); }
docroot=$(abs "$docroot")
cgibin=$(abs "$cgibin")
mkdir -p "$state"
state=$(abs "$state")
modules='"mod_access", "mod_alias", "mod_cgi"'
access=""
if [ $access_log = 1 ]; then
  modules+=', "mod_accesslog"'
  access="accesslog.filename   = \"$state/access.log\""
fi

cat <<CONF
# Written by scripts/lighttpd-conf.sh; regenerated on every start.
server.modules = ($modules)

server.bind          = "127.0.0.1"
server.port          = $port
server.document-root = "$docroot"
server.errorlog      = "$state/lighttpd-error.log"
# The program's standard error (its log entries) goes here.
server.breakagelog   = "$state/cgidemo.log"
$access
server.upload-dirs   = ("$state")

index-file.names = ("TEST.HTM", "index.html")
# Suffixes match without regard to case, so this covers TEST.HTM too.
mimetype.assign = (
  ".htm"  => "text/html; charset=utf-8",
  ".html" => "text/html; charset=utf-8",
  ".png"  => "image/png",
  ".txt"  => "text/plain; charset=utf-8",
)

alias.url = ("/cgi-bin/" => "$cgibin/")
\$HTTP["url"] =~ "^/cgi-bin/" {
  # Run every executable file here directly; never serve the library itself.
  cgi.assign = ("" => "")
  url.access-deny = (".so")
}
CONF
