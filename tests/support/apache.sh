# A private Apache (Debian's apache2 package) for a test: its own config,
# logs and sockets in a work folder, on a free loopback port, stopped by its
# own pid. Sourced by test scripts:
#
#   apache_start WORK MODULE SITE_CONF   # MODULE: cgid (event MPM) or cgi (prefork)
#   apache_url PATH                      # http://127.0.0.1:PORT/PATH
#   apache_stop
#
# SITE_CONF holds the test's own lines (aliases, folders). The server runs
# its CGI programs as www-data, so WORK and the folders it serves must be
# reachable by that user: make them with served_folder, under /tmp (a
# checkout under /root is not). Sets APACHE_PORT and APACHE_ERROR_LOG.
#
# With APACHE_NETNS set to a network namespace the test made, the server
# runs inside it and listens on every address there (the namespace's lo
# must be up); apache_url then works only from inside that namespace.

apache_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)
. "$apache_scripts/server-process.sh"

# A new folder under /tmp that every user may enter, for a test's served
# tree; the caller removes it.
served_folder() {
  local folder
  folder=$(mktemp -d "/tmp/cgidemo-$1.XXXXXX")
  chmod 755 "$folder"
  echo "$folder"
}

# Runs a command in APACHE_NETNS when one is set, else here.
apache_side() {
  if [ -n "${APACHE_NETNS:-}" ]; then ip netns exec "$APACHE_NETNS" "$@"; else "$@"; fi
}

apache_start() {
  local work=$1 module=$2 site=$3 mpm
  case "$module" in
    cgid) mpm=event ;;
    cgi) mpm=prefork ;;
    *) echo "apache_start: module cgid or cgi, not $module" >&2; return 2 ;;
  esac
  local modules=/usr/lib/apache2/modules
  [ -x /usr/sbin/apache2 ] || { echo "FAIL: apache2 is not installed (scripts/install-deps.sh installs it)" >&2; return 1; }
  mkdir -p "$work/run" "$work/htdocs"
  chmod 755 "$work" "$work/htdocs"
  APACHE_ERROR_LOG=$work/error.log
  rm -f "$APACHE_ERROR_LOG"
  # Another process may take the port between probing and binding: try again.
  local attempt
  for attempt in 1 2 3 4 5; do
    APACHE_PORT=$(apache_side "$apache_scripts/free-port.py")
    local listen=127.0.0.1:$APACHE_PORT
    [ -z "${APACHE_NETNS:-}" ] || listen=$APACHE_PORT
    cat > "$work/apache2.conf" <<CONF
DefaultRuntimeDir $work/run
PidFile $work/run/apache2.pid
Mutex file:$work/run default
Listen $listen
ServerName 127.0.0.1
User www-data
Group www-data
ErrorLog $APACHE_ERROR_LOG
LogLevel warn
LoadModule mpm_${mpm}_module $modules/mod_mpm_${mpm}.so
LoadModule authz_core_module $modules/mod_authz_core.so
LoadModule authz_host_module $modules/mod_authz_host.so
LoadModule alias_module $modules/mod_alias.so
LoadModule dir_module $modules/mod_dir.so
LoadModule mime_module $modules/mod_mime.so
LoadModule ${module}_module $modules/mod_${module}.so
TypesConfig /etc/mime.types
<IfModule mod_cgid.c>
  ScriptSock $work/run/cgid.sock
</IfModule>
DocumentRoot $work/htdocs
<Directory />
  AllowOverride None
  Require all denied
</Directory>
Include $site
CONF
    # A session of its own: on shutdown Apache signals its whole process
    # group, which would otherwise be the test's.
    # A plain command, so that $! is the server's own pid (ip netns exec
    # and setsid each exec the next).
    local netns=()
    [ -z "${APACHE_NETNS:-}" ] || netns=(ip netns exec "$APACHE_NETNS")
    "${netns[@]}" setsid /usr/sbin/apache2 -f "$work/apache2.conf" -DFOREGROUND &
    APACHE_PID=$!
    server_answers "$APACHE_PID" apache_side curl -s -o /dev/null "http://127.0.0.1:$APACHE_PORT/" && return 0
    apache_stop
  done
  server_not_started apache2 "$APACHE_ERROR_LOG"
}

apache_url() { echo "http://127.0.0.1:$APACHE_PORT/$1"; }

apache_stop() {
  server_stop "${APACHE_PID:-}"
  APACHE_PID=
}
