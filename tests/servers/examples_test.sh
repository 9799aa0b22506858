#!/usr/bin/env bash
# The package's examples for lighttpd (packaging/lighttpd/50-cgidemo.conf)
# and nginx with fcgiwrap (packaging/nginx/cgidemo.conf), served as shipped
# with their /usr paths pointed at an installed tree (cmake --install
# --prefix <tree>/usr) and their log and socket paths at the test's folder:
# the form at /cgidemo/, the page for a POST, a log entry where the README
# says it lands, a library put beside the program refused, and both paths
# refused (403) to a client on another network namespace. The README shows
# the same lines, with P for /usr: it must show them as shipped.
# Then the README's Apache lines for deploying by hand, with P for the
# installed tree, beside Debian's serve-cgi-bin.conf as the README says to
# name them, under mod_cgid and mod_cgi: the same checks, the log entry as
# the README says each module writes it, and a query without = as the
# program's argument; and for a tree installed with --prefix /usr, Debian's
# serve-cgi-bin.conf (pointed at the tree) with the README's Alias part and
# the package snippet's Location section for the program.
#   examples_test.sh <build folder> <work folder>
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/tests/support/apache.sh"
. "$source_dir/tests/support/netns.sh"
build=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
lighttpd_conf=$source_dir/packaging/lighttpd/50-cgidemo.conf
nginx_conf=$source_dir/packaging/nginx/cgidemo.conf

# The README's lines, as shipped: its block after the paragraph that starts
# with <marker>, against the file without comments and blank lines, /usr as P.
readme_block() {
  awk -v marker="$1" '
    index($0, marker) == 1 { found = 1; next }
    found && /^    / { inblock = 1; print substr($0, 5); next }
    found && inblock && /^$/ { print ""; next }
    inblock { exit }' "$source_dir/README.md" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}
shipped_lines() { grep -vE '^[[:space:]]*(#|$)' "$1" | sed 's|/usr/|P/|g'; }
for pair in "**lighttpd.**:$lighttpd_conf" "**nginx with fcgiwrap.**:$nginx_conf"; do
  marker=${pair%%:*} file=${pair#*:}
  if [ "$(readme_block "$marker")" != "$(shipped_lines "$file")" ]; then
    fail "the README's lines after '$marker' are not those of $file"
    diff <(readme_block "$marker") <(shipped_lines "$file") >&2 || true
  fi
done

# The installed tree, where the servers' user can reach it, with a copy of
# the library beside the program as a build's folder holds it (executable:
# fcgiwrap would refuse a file that is not with 403 of its own).
served=$(served_folder examples)
pids=()
stop_all() { local pid; for pid in "${pids[@]}"; do server_stop "$pid"; done; pids=(); }
trap 'stop_all; apache_stop; netns_remove; rm -rf "$served"' EXIT
tree=$served/tree
cmake --install "$build" --prefix "$tree/usr" > "$work/install.log" || { cat "$work/install.log" >&2; exit 1; }
cp "$tree"/usr/lib/*/cgidemo/libquenmark.so "$tree/usr/lib/cgi-bin/"
chmod -R a+rX "$tree"
chmod 755 "$tree/usr/lib/cgi-bin/libquenmark.so"

netns_pair
free_port() { on_server "$source_dir/scripts/free-port.py"; }
local_status() { on_server curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/$1"; }
network_status() { from_network curl -s -o /dev/null -w '%{http_code}' "http://192.0.2.1:$port/$1"; }

# check <log file> <line pattern>: what both servers must do.
check() {
  local log=$1 pattern=$2 path code page
  on_server curl -s "http://127.0.0.1:$port/cgidemo/" | grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' ||
    fail "GET /cgidemo/ gives no form"
  page=$(on_server curl -s -d 'item=red+apples' "http://127.0.0.1:$port/cgi-bin/cgidemo?a=1&b=2")
  for line in "<h2>You input was: [red apples] (URL-decoded)</h2>" "CGI Arg(1)=[b=2]<br>" \
              "SCRIPT_FILENAME=$tree/usr/lib/cgi-bin/cgidemo<br>"; do
    grep -qF "$line" <<<"$page" || fail "POST: no line with '$line'"
  done
  [ "$(tail -n 1 <<<"$page")" = "</body></html>" ] || fail "POST: the page does not end with </body></html>"
  code=$(local_status cgi-bin/libquenmark.so)
  [ "$code" = 403 ] || fail "/cgi-bin/libquenmark.so answers $code, not 403"
  for path in cgidemo/ cgidemo/TEST.HTM cgi-bin/cgidemo 'cgi-bin/cgidemo?a=1&b=2'; do
    code=$(network_status "$path")
    [ "$code" = 403 ] || fail "/$path answers $code to another machine, not 403"
  done
  # A failure's log entry, as one line in the log the README names.
  head -c 40000 /dev/zero | tr '\0' x | sed 's/$/=v/' |
    on_server curl -s -o /dev/null --data-binary @- "http://127.0.0.1:$port/cgi-bin/cgidemo"
  for _ in $(seq 50); do grep -qE "$pattern" "$log" 2>/dev/null && break; sleep 0.1; done
  grep -qE "$pattern" "$log" || { cat "$log" >&2 2>/dev/null; fail "no log entry in $log"; }
}
entry='cgidemo\[[0-9]+\]: Error:6 \(Overflow\) at line 60'

# lighttpd: a main config of the test's own that includes the example.
fail_context=lighttpd
state=$served/lighttpd
mkdir -p "$state" && chmod 755 "$state"
sed -e "s|/usr/|$tree/usr/|g" -e "s|/var/log/lighttpd/|$state/|g" "$lighttpd_conf" > "$state/50-cgidemo.conf"
port=$(free_port)
cat > "$state/lighttpd.conf" <<CONF
server.port          = $port
server.document-root = "$state"
server.errorlog      = "$state/error.log"
server.upload-dirs   = ("$state")
include "$state/50-cgidemo.conf"
CONF
# Started directly (not through a function), so that $! is the server's pid.
ip netns exec "$SERVER_NS" lighttpd -D -f "$state/lighttpd.conf" &
pids+=($!)
server_answers "${pids[-1]}" on_server curl -s -o /dev/null "http://127.0.0.1:$port/" ||
  server_not_started lighttpd "$state/error.log" || exit 1
check "$state/cgidemo.log" "^$entry\$"
stop_all

# nginx with fcgiwrap, both as Debian runs them: fcgiwrap -f as www-data,
# nginx's workers as www-data; the example inside a server block.
fail_context=nginx
state=$served/nginx
mkdir -p "$state" && chown www-data: "$state"
sed -e "s|/usr/|$tree/usr/|g" -e "s|unix:/run/fcgiwrap.socket|unix:$state/fcgiwrap.socket|" \
  "$nginx_conf" > "$state/cgidemo.conf"
# The example includes fastcgi_params relative to the main config's folder.
ln -s /etc/nginx/fastcgi_params "$state/fastcgi_params"
port=$(free_port)
cat > "$state/nginx.conf" <<CONF
daemon off;
user www-data;
pid $state/nginx.pid;
error_log $state/error.log;
events {}
http {
  include /etc/nginx/mime.types;
  access_log $state/access.log;
  client_body_temp_path $state/body;
  fastcgi_temp_path $state/fastcgi;
  proxy_temp_path $state/proxy;
  uwsgi_temp_path $state/uwsgi;
  scgi_temp_path $state/scgi;
  server {
    listen $port;
    include $state/cgidemo.conf;
  }
}
CONF
setpriv --reuid www-data --regid www-data --init-groups fcgiwrap -f -s "unix:$state/fcgiwrap.socket" \
  2> "$state/fcgiwrap.log" &
pids+=($!)
ip netns exec "$SERVER_NS" nginx -c "$state/nginx.conf" &
pids+=($!)
server_answers "${pids[-1]}" on_server curl -s -o /dev/null "http://127.0.0.1:$port/" ||
  server_not_started nginx "$state/error.log" || exit 1
check "$state/error.log" "FastCGI sent in stderr: \"$entry\""
stop_all

# Apache with the README's lines for a tree deployed by hand, P the tree's
# prefix, as /etc/apache2/conf-available/cgidemo.conf beside Debian's own
# serve-cgi-bin.conf (mapping /cgi-bin/ to /usr/lib/cgi-bin/), in a
# conf-enabled folder read in Apache's order.
apache_lines=$(readme_block "**Apache 2.4.**")
grep -q '^ScriptAlias /cgi-bin/ P/lib/cgi-bin/$' <<<"$apache_lines" ||
  fail "no Apache lines with ScriptAlias after the README's '**Apache 2.4.**'"
state=$served/apache
enabled=$state/conf-enabled
mkdir -p "$enabled" && chmod -R 755 "$state"
sed "s|P/|$tree/usr/|g" <<<"$apache_lines" > "$enabled/cgidemo.conf"
cp /etc/apache2/conf-available/serve-cgi-bin.conf "$enabled/"
echo "Include $enabled/*.conf" > "$state/site.conf"
export APACHE_NETNS=$SERVER_NS
for module in cgid cgi; do
  fail_context="Apache mod_$module, the README's lines"
  apache_start "$state/$module" "$module" "$state/site.conf"
  port=$APACHE_PORT
  # Apache hands a query without = to the program as its argument (the
  # README's table of lines).
  on_server curl -s -d 'item=x' "http://127.0.0.1:$port/cgi-bin/cgidemo?hello" |
    grep -F 'The command string argument (Command$) is [hello]' >/dev/null ||
    fail "POST /cgi-bin/cgidemo?hello shows no [hello] as the command string"
  # mod_cgid writes the program's standard error as it is; mod_cgi prefixes
  # each line with AH01215 and the program's path.
  if [ "$module" = cgid ]; then
    check "$APACHE_ERROR_LOG" "^$entry\$"
  else
    check "$APACHE_ERROR_LOG" "AH01215: stderr from $tree/usr/lib/cgi-bin/cgidemo: $entry\$"
  fi
  apache_stop
done

# Installed with --prefix /usr: Debian's serve-cgi-bin.conf runs the program
# (here pointed at the tree's /usr/lib/cgi-bin) for every client, and the
# README's Alias part serves the form; the package snippet's <Location
# /cgi-bin/cgidemo> section, which the README names for this case, keeps the
# program to this machine.
fail_context="Apache, serve-cgi-bin.conf, the README's Alias part and the snippet's Location"
rm "$enabled"/*.conf
sed "s|/usr/lib/cgi-bin|$tree/usr/lib/cgi-bin|g" /etc/apache2/conf-available/serve-cgi-bin.conf \
  > "$enabled/serve-cgi-bin.conf"
sed -n '/^Alias /,$p' <<<"$apache_lines" | sed "s|P/|$tree/usr/|g" > "$enabled/cgidemo.conf"
grep -q '^Alias /cgidemo/ ' "$enabled/cgidemo.conf" || fail "no Alias line in the README's Apache lines"
grep -qF '`<Location /cgi-bin/cgidemo>` section with `Require local`' "$source_dir/README.md" ||
  fail "the README names no <Location /cgi-bin/cgidemo> section for a --prefix /usr install"
location=$(sed -n '\|^<Location /cgi-bin/cgidemo>$|,\|^</Location>$|p' "$source_dir/packaging/apache2/cgidemo.conf")
grep -qx '    Require local' <<<"$location" || fail "no <Location /cgi-bin/cgidemo> with Require local in the package's snippet"
printf '%s\n' "$location" >> "$enabled/cgidemo.conf"
apache_start "$state/prefix-usr" cgid "$state/site.conf"
port=$APACHE_PORT
on_server curl -s "http://127.0.0.1:$port/cgidemo/" | grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' ||
  fail "GET /cgidemo/ gives no form"
on_server curl -s -d 'item=red+apples' "http://127.0.0.1:$port/cgi-bin/cgidemo?a=1&b=2" |
  grep -qF "SCRIPT_FILENAME=$tree/usr/lib/cgi-bin/cgidemo<br>" || fail "POST /cgi-bin/cgidemo gives no page"
for path in cgidemo/ cgi-bin/cgidemo 'cgi-bin/cgidemo?a=1&b=2'; do
  code=$(network_status "$path")
  [ "$code" = 403 ] || fail "/$path answers $code to another machine, not 403"
done
apache_stop

finish "the lighttpd and nginx examples and the README's Apache lines serve the form and the page to this machine only, never the library"
