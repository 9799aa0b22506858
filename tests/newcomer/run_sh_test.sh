#!/usr/bin/env bash
# The README's first command the way a newcomer meets it: a fresh, minimal
# Debian of this machine's release (root.sh; no compiler, no CMake, no
# valgrind), the source as a clone of it holds it (tests/support/
# source_tree.sh), and ./run.sh started there as root. It must install what
# it needs with apt without letting a package start a service (the root's
# invoke-rc.d and deb-systemd-invoke record what they are asked), build, and
# serve: the form at / and the page for a POST to /cgi-bin/cgidemo?a=1&b=2,
# both answered on the port it prints.
#   run_sh_test.sh <work folder>
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/tests/support/source_tree.sh"
. "$source_dir/tests/newcomer/root_session.sh"
. "$source_dir/scripts/apt-packages.sh"
work=$1
[ "$(id -u)" = 0 ] || die "needs root (debootstrap, chroot and namespaces)"
mkdir -p "$work"
work=$(cd "$work" && pwd)
started=$SECONDS
root_copy "$work"
echo "root copied: $((SECONDS - started)) s"
copy_source "$ROOT/root/cgidemo"
# Nothing in the root forbids a service start: ./run.sh itself must. The
# maintainer scripts' requests are recorded and carried out by nobody (the
# root shares this machine's network, where a lighttpd service would take
# port 80).
[ ! -e "$ROOT/usr/sbin/policy-rc.d" ] || die "the minimal root has a policy-rc.d: the test shows nothing"
record_service_requests || die "could not put the service request recorders in the root"

port=$("$source_dir/scripts/free-port.py")
log=$work/run.log
# In the background, as in_root.sh itself, so that killing it (SIGKILL)
# ends them all.
"$newcomer_dir/in_root.sh" "$ROOT" PORT="$port" /bin/bash -c 'cd /root/cgidemo && exec ./run.sh' > "$log" 2>&1 &
session=$!
trap 'kill -KILL "$session" 2>/dev/null || true; wait "$session" 2>/dev/null || true' EXIT

# Installing and building take minutes; the banner comes once lighttpd answers.
url=http://127.0.0.1:$port
until grep -qF "Open $url/ (TEST.HTM)" "$log"; do
  if ! kill -0 "$session" 2>/dev/null; then
    tail -n 40 "$log" >&2
    die "./run.sh ended before it served (its output: $log)"
  fi
  sleep 1
done
echo "./run.sh served after $((SECONDS - started)) s"

# What it installed: the four packages the README names, with apt.
grep -qF "Installing g++ make cmake lighttpd (apt-get)" "$log" ||
  fail "./run.sh did not say it installs g++ make cmake lighttpd"
for p in g++ make cmake lighttpd; do
  installed "$p" "$ROOT" || fail "$p is not installed in the root"
done
# A package asked to start its service (lighttpd does), and was refused.
[ -n "$(service_requests)" ] || fail "no package asked for a service: the recorders were not called"
if [ -n "$(service_starts_allowed)" ]; then
  service_starts_allowed >&2
  fail "./run.sh let a package start a service"
fi
[ ! -e "$ROOT/usr/sbin/policy-rc.d" ] || fail "./run.sh left a policy-rc.d behind"
# The plain build needs no valgrind: the root has none.
[ ! -e "$ROOT/usr/include/valgrind" ] || fail "the root has valgrind's headers: the test shows nothing"

form=$(curl -s "$url/")
grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' <<<"$form" || fail "GET / gives no form"
page=$(curl -s -d 'item=red+apples' "$url/cgi-bin/cgidemo?a=1&b=2")
for line in "Running DLL version " "<h2>You input was: [red apples] (URL-decoded)</h2>" \
            "CGI Arg(0)=[a=1]<br>" "CGI Arg(1)=[b=2]<br>"; do
  grep -qF "$line" <<<"$page" || fail "POST: no line with '$line'"
done
[ "$(tail -n 1 <<<"$page")" = "</body></html>" ] || fail "POST: the page does not end with </body></html>"
kill -KILL "$session" 2>/dev/null || true
wait "$session" 2>/dev/null || true
trap - EXIT
if [ "$failures" = 0 ]; then rm -rf "$ROOT"; else tail -n 40 "$log" >&2; fi

finish "./run.sh in a fresh minimal Debian installed, built and served in $((SECONDS - started)) s"
