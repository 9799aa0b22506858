#!/usr/bin/env bash
# The package on this machine, as a user installs it: a2enmod cgid, Debian's
# own Apache started as its service would be (apache2ctl, port 80), apt
# install, after which Apache serves the package's snippet without a reload
# by hand (the package reloads it; the snippet is enabled also when Apache
# comes later), the page through serve-cgi-bin.conf and the form through the
# snippet, then apt remove, after which nothing of the package is left. The
# machine's Apache is left as it was: this test refuses to run while it
# serves, or while cgidemo is installed. A policy-rc.d that forbids the
# reload (as in containers) is moved aside during the test and put back.
#   install_test.sh <build folder> <version> <work folder>
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/scripts/apt-packages.sh"
build=$1 version=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
refuse() { die "$*; the test leaves this machine alone"; }

[ "$(id -u)" = 0 ] || refuse "needs root"
[ -x /usr/sbin/apache2ctl ] || refuse "Debian's apache2 is not installed"
# One run at a time on this machine, also from other checkouts; the checks
# below come after the wait, when another run has put everything back.
exec 9> /run/lock/cgidemo-package-install-test
flock -w 600 9 || refuse "another run of this test holds /run/lock/cgidemo-package-install-test"
if installed cgidemo; then refuse "cgidemo is installed already"; fi
# The machine's Apache service (private instances of other tests have their
# own pid files and ports).
if { [ -f /run/apache2/apache2.pid ] && kill -0 "$(cat /run/apache2/apache2.pid)" 2>/dev/null; } ||
   (exec 3<>/dev/tcp/127.0.0.1/80) 2>/dev/null; then
  refuse "the Apache service runs or port 80 is taken"
fi
cgid_was_enabled=no
a2query -q -m cgid && cgid_was_enabled=yes
cgid_markers() { find /var/lib/apache2/module -name cgid 2>/dev/null | sort; }
cgid_markers_before=$(cgid_markers)

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" > "$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/out/cgidemo_${version}_$(dpkg --print-architecture).deb"
files=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -v '/$')

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=300 "$@"; }
policy=/usr/sbin/policy-rc.d
cleanup() {
  local pid
  if [ -e "$work/policy-rc.d" ]; then mv "$work/policy-rc.d" "$policy"; fi
  pid=$(cat /run/apache2/apache2.pid 2>/dev/null || true)
  apache2ctl stop >/dev/null 2>&1 || true
  for _ in $(seq 100); do [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if installed cgidemo; then apt_get remove cgidemo >/dev/null; fi
  if [ "$cgid_was_enabled" = no ]; then
    a2dismod -q cgid >/dev/null 2>&1 || true
    # a2enmod and a2dismod leave markers of who did what; only the old ones stay.
    for marker in $(cgid_markers); do
      grep -qxF "$marker" <<<"$cgid_markers_before" || rm -f "$marker"
    done
  fi
}
trap cleanup EXIT

# Apache runs, with mod_cgid, before the package comes: its install must
# reload Apache for the snippet (and with it the form) to be served.
if [ -e "$policy" ] && ! "$policy" apache2 reload >/dev/null 2>&1; then mv "$policy" "$work/policy-rc.d"; fi
a2enmod -q cgid
log=/var/log/apache2/error.log
log_start=$(stat -c %s "$log" 2>/dev/null || echo 0)
apache2ctl start 2> "$work/apache2ctl.log" || { cat "$work/apache2ctl.log" >&2; exit 1; }
for _ in $(seq 100); do curl -s -o /dev/null http://127.0.0.1/ && break; sleep 0.1; done
url=http://127.0.0.1
code=$(curl -s -o /dev/null -w '%{http_code}' "$url/cgidemo/")
[ "$code" = 404 ] || fail "/cgidemo/ answers $code before the package is installed, not 404"
apt_get install "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
# A graceful reload: the new configuration holds once the children restart.
for _ in $(seq 50); do curl -s "$url/cgidemo/" | grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' && break; sleep 0.1; done
curl -s "$url/cgidemo/" | grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' ||
  fail "after the install, Apache does not serve the form at /cgidemo/: no reload"
# The snippet that keeps the page to this machine is enabled with the package,
# and also when Apache comes after it: the package is then left as where no
# Apache was (no snippet enabled, no record of it), and Apache's installation
# sets off the package's trigger on the file it watches. An admin's
# a2disconf holds against the trigger.
snippet=/etc/apache2/conf-enabled/cgidemo.conf
[ -L "$snippet" ] || fail "the install did not enable the snippet"
apache_arrives() {
  dpkg-trigger --no-await /usr/share/apache2/apache2-maintscript-helper
  dpkg --triggers-only --pending > "$work/trigger.log" 2>&1 || { cat "$work/trigger.log" >&2; fail "trigger failed"; }
}
rm -f "$snippet" /var/lib/apache2/conf/enabled_by_maint/cgidemo
apache_arrives
[ -L "$snippet" ] || fail "Apache installed after the package: the snippet is not enabled"
a2disconf -q cgidemo
apache_arrives
if [ -e "$snippet" ]; then fail "the trigger enabled the snippet an admin had disabled"; fi
# So does an upgrade (the same package installed again).
apt_get install --reinstall "$deb" > "$work/reinstall.log" 2>&1 || { cat "$work/reinstall.log" >&2; exit 1; }
if [ -e "$snippet" ]; then fail "installing the package again enabled the snippet an admin had disabled"; fi
a2enconf -q cgidemo
# The test's own reload, after its a2disconf and a2enconf.
apache2ctl graceful 2> "$work/apache2ctl.log" || { cat "$work/apache2ctl.log" >&2; exit 1; }
sleep 1

curl -s "$url/cgi-bin/cgidemo" | grep -qF "Running DLL version $version - the date is " ||
  fail "GET /cgi-bin/cgidemo gives no page"
page=$(curl -s -d 'item=red+apples' "$url/cgi-bin/cgidemo?a=1&b=2")
for line in "<h2>You input was: [red apples] (URL-decoded)</h2>" "CGI Arg(1)=[b=2]<br>" \
            "SCRIPT_FILENAME=/usr/lib/cgi-bin/cgidemo<br>"; do
  grep -qF "$line" <<<"$page" || fail "POST: no line with '$line'"
done
[ "$(tail -n 1 <<<"$page")" = "</body></html>" ] || fail "POST: the page does not end with </body></html>"
curl -s "$url/cgidemo/" | grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' || fail "the form is not at /cgidemo/"
for path in cgi-bin/ $(xargs -n 1 basename <<<"$files" | grep -vx cgidemo | sed 's|^|cgi-bin/|') \
            cgidemo/apache2.conf cgidemo/libquenmark.so; do
  code=$(curl -s -o /dev/null -w '%{http_code}' "$url/$path")
  case "$code" in 403|404) ;; *) fail "/$path answers $code" ;; esac
done
# A failure's entry in Apache's error log, as one line.
body=$(head -c 40000 /dev/zero | tr '\0' x)=v
curl -s -o /dev/null --data-binary "$body" "$url/cgi-bin/cgidemo"
sleep 0.5
tail -c +$((log_start + 1)) "$log" | grep -qE '^cgidemo\[[0-9]+\]: Error:6 \(Overflow\) at line 60$' ||
  fail "no one-line entry in $log"

cleanup
trap - EXIT
# Nothing of the package is left: no files, no links, no record in dpkg or
# in Apache's state.
if dpkg-query -W cgidemo >/dev/null 2>&1; then fail "dpkg still knows cgidemo: $(dpkg -l cgidemo | tail -n 1)"; fi
for f in $files /etc/apache2/conf-enabled/cgidemo.conf; do
  if [ -e "$f" ] || [ -L "$f" ]; then fail "$f is left"; fi
done
left=$(find /var/lib/apache2 /var/lib/dpkg/info -name 'cgidemo*' 2>/dev/null)
[ -z "$left" ] || fail "left: $left"

finish "installed, served by the stock Apache, removed without a trace"
