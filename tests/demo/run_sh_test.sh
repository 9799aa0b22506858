#!/usr/bin/env bash
# ./run.sh as the README describes it, on a machine that has what it needs
# (its installs are tried by tests/newcomer): with PORT and BUILD_DIR it
# builds in that folder, prints the address once lighttpd answers there,
# serves the form at / and the page at /cgi-bin/cgidemo?a=1&b=2, keeps the
# logs in BUILD_DIR/demo, and stops on Ctrl-C. A port that something already
# answers on gives its message and exit 1 before anything is built; a PORT
# that is no number gives its message. apt-get and sudo are stand-ins that
# fail: nothing installed may be installed again. Run by a user other than
# root where packages are missing, it installs them through sudo.
#   run_sh_test.sh <work folder>
. "$(dirname "$0")/../support/common.sh"
work=$1
mkdir -p "$work"
work=$(cd "$work" && pwd)
build=$work/build
rm -rf "$work/stubs" "$work/calls" "$work/never" "$work/as-user"
# stub <folder> <tool> <record>: a stand-in for the tool that appends its
# command line to the record and fails.
stub() {
  mkdir -p "$1"
  printf '#!/bin/sh\necho "%s $*" >> "%s"\nexit 1\n' "$2" "$3" > "$1/$2"
  chmod 755 "$1/$2"
}
stub "$work/stubs" apt-get "$work/calls"
stub "$work/stubs" sudo "$work/calls"
export PATH="$work/stubs:$PATH"
run_sh=$source_dir/run.sh

# Not root, where every package is missing (dpkg-query's stand-in knows
# none): the install goes through sudo, and apt-get is not run without it.
fail_context="not root"
user=$work/as-user
stub "$user/stubs" dpkg-query "$user/calls"
stub "$user/stubs" apt-get "$user/calls"
stub "$user/stubs" sudo "$user/calls"
touch "$user/calls"
chmod 666 "$user/calls"
as_user=()
[ "$(id -u)" != 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
status=0
"${as_user[@]}" env PATH="$user/stubs:$PATH" PORT="$("$source_dir/scripts/free-port.py")" \
  BUILD_DIR="$work/never" "$run_sh" > "$user/out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "./run.sh went on after sudo failed"
grep -qxF "Installing g++ make cmake lighttpd (apt-get, with sudo)" "$user/out" ||
  { cat "$user/out" >&2; fail "no message that it installs with sudo"; }
if grep '^apt-get ' "$user/calls" >&2; then fail "apt-get was run without sudo"; fi
# sudo runs the helper ./test.sh installs with, for the four packages.
grep -qE "^sudo .*install_packages.* $source_dir/scripts/apt-packages\.sh g\+\+ make cmake lighttpd\$" "$user/calls" ||
  { cat "$user/calls" >&2; fail "sudo was not asked to install g++ make cmake lighttpd through scripts/apt-packages.sh"; }
fail_context=

# A PORT that is no number.
for bad in abc 80x -1 "8 0"; do
  fail_context="PORT='$bad'"
  status=0
  PORT=$bad BUILD_DIR=$work/never "$run_sh" > "$work/out" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "exit $status, not 2"
  grep -qxF "PORT must be a number, not '$bad'" "$work/out" || { cat "$work/out" >&2; fail "no message"; }
done
fail_context=

# The demo on a port of its own, in a build folder of its own. Job control
# gives it a process group of its own, which Ctrl-C at a terminal signals.
port=$("$source_dir/scripts/free-port.py")
set -m
PORT=$port BUILD_DIR=$build "$run_sh" > "$work/run.log" 2>&1 &
demo=$!
set +m
trap 'kill -INT -- "-$demo" 2>/dev/null || true; wait "$demo" 2>/dev/null || true' EXIT
url=http://127.0.0.1:$port
until grep -qF "Open $url/ (TEST.HTM) in a browser." "$work/run.log"; do
  kill -0 "$demo" 2>/dev/null || { cat "$work/run.log" >&2; die "./run.sh ended before it served"; }
  sleep 0.5
done
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || fail "the banner came before the server answered"
state=$(cd "$build/demo" && pwd -P)
for line in "The program's log entries go to $state/cgidemo.log," \
            "lighttpd's own messages to $state/lighttpd-error.log."; do
  grep -qF "$line" "$work/run.log" || fail "the banner has no line '$line'"
done

curl -s "$url/" | grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' || fail "GET / gives no form"
page=$(curl -s -d 'item=red+apples' "$url/cgi-bin/cgidemo?a=1&b=2")
for line in "<h2>You input was: [red apples] (URL-decoded)</h2>" "CGI Arg(0)=[a=1]<br>" "CGI Arg(1)=[b=2]<br>"; do
  grep -qF "$line" <<<"$page" || fail "POST: no line with '$line'"
done
[ "$(tail -n 1 <<<"$page")" = "</body></html>" ] || fail "POST: the page does not end with </body></html>"
curl -s "$url/cgi-bin/cgidemo" | grep -qF 'You need to <b>POST</b> data' || fail "the plain GET gives no page"
# A failure's log entry lands in BUILD_DIR/demo/cgidemo.log, the request in access.log.
head -c 40000 /dev/zero | tr '\0' x | sed 's/$/=v/' | curl -s -o /dev/null --data-binary @- "$url/cgi-bin/cgidemo"
for _ in $(seq 50); do grep -q 'Overflow' "$build/demo/cgidemo.log" 2>/dev/null && break; sleep 0.1; done
grep -qE '^cgidemo\[[0-9]+\]: Error:6 \(Overflow\) at line 60$' "$build/demo/cgidemo.log" ||
  fail "no log entry in $build/demo/cgidemo.log"
# lighttpd writes its access log in batches, at least once a second.
for _ in $(seq 50); do grep -q 'POST /cgi-bin/cgidemo?a=1&b=2' "$build/demo/access.log" 2>/dev/null && break; sleep 0.1; done
grep -q 'POST /cgi-bin/cgidemo?a=1&b=2' "$build/demo/access.log" || fail "no request in $build/demo/access.log"

# A second start on the same port: the message and exit 1, nothing built.
status=0
PORT=$port BUILD_DIR=$work/never "$run_sh" > "$work/busy.out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "busy port: exit $status, not 1"
grep -qxF "Port $port on 127.0.0.1 is already in use. Stop what listens there, or pick another port:" "$work/busy.out" ||
  { cat "$work/busy.out" >&2; fail "busy port: no message"; }
[ ! -e "$work/never" ] || fail "busy port: the build folder was made"

# Ctrl-C: the server stops and the script ends.
kill -INT -- "-$demo"
for _ in $(seq 100); do kill -0 "$demo" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demo" 2>/dev/null; then fail "./run.sh still runs 10 s after Ctrl-C"; fi
wait "$demo" 2>/dev/null || true
trap - EXIT
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then fail "port $port still answers after Ctrl-C"; fi

[ ! -e "$work/calls" ] || { cat "$work/calls" >&2; fail "./run.sh ran apt-get or sudo with all it needs installed"; }
finish "./run.sh: PORT, BUILD_DIR, its banner and logs, the form and the page, a busy port, Ctrl-C"
