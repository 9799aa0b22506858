#!/usr/bin/env bash
# check_zip.sh <zip> win64|win32 <version text> <cmake> <work folder>
# Unpacks a Windows zip into a fresh folder and checks what a Windows user
# gets: its files, README.txt, the script and LICENSE with CR LF line ends,
# the form posting to cgidemo.exe, the unpacked program answering a POST
# with the whole page under the run's Wine, and the registration script
# writing the event source's registry values. Runs in a Wine prefix of its
# own, made in the work folder (in the build tree, which a launcher's guest
# machine shares), or through a launcher copied from the run's, so the
# registration leaves the run's prefix alone. Skipped, with the reason,
# where this machine cannot run the run.
. "$(dirname "$0")/../support/common.sh"
. "$(dirname "$0")/wine.sh"
zip=$1 arch=$2 version=$3 cmake=$4 work=$5

rm -rf "$work"
mkdir -p "$work"
# Through a launcher (a guest machine, where making a prefix takes minutes
# under emulation), the zip's prefix is a copy of the run's, made where the
# loader runs, in that machine's own temporary folder.
run_prefix=${WINEPREFIX:-}
export WINEPREFIX=$work/prefix WINEDEBUG=-all
[ ${#wine_launcher[@]} = 0 ] || WINEPREFIX=/tmp/cgidemo-$(basename "$work")-prefix
clean_up() {
  wineserver --kill </dev/null >/dev/null 2>&1 || true
  [ ${#wine_launcher[@]} = 0 ] || "${wine_launcher[@]}" rm -rf "$WINEPREFIX" </dev/null || true
  rm -rf "$work"
}
trap clean_up EXIT

# The files, at the zip's top.
mkdir "$work/unpacked"
(cd "$work/unpacked" && "$cmake" -E tar xf "$zip")
files=$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
expected="LICENSE README.txt TEST.HTM cgidemo.exe quenmark.dll register-event-source.cmd "
echo "$(basename "$zip"): $files"
[ "$files" = "$expected" ] || fail "the zip holds [$files], expected [$expected]"

for text in README.txt register-event-source.cmd LICENSE; do
  [ -s "$work/unpacked/$text" ] || { fail "$text is missing or empty"; continue; }
  bare=$(LC_ALL=C grep -c -v $'\r$' "$work/unpacked/$text" || true)
  [ "$bare" = 0 ] || fail "$text has $bare lines that do not end in CR LF"
done
grep -q 'action="/cgi-bin/cgidemo.exe?a=1&amp;b=2"' "$work/unpacked/TEST.HTM" ||
  fail "TEST.HTM does not post to /cgi-bin/cgidemo.exe?a=1&amp;b=2"
grep -q 'href="/cgi-bin/cgidemo.exe"' "$work/unpacked/TEST.HTM" || fail "TEST.HTM's GET link is not cgidemo.exe"

if [ ${#wine_launcher[@]} = 0 ]; then
  WINEARCH=$arch wine wineboot --init </dev/null >/dev/null 2>&1
  wineserver --wait </dev/null >/dev/null 2>&1 || true
else
  [ -n "$run_prefix" ] || die "WINEPREFIX is not set: run this test through ctest"
  # The run's Wine server saves its registry now and then through a
  # temporary file that may vanish while it is copied: copied again then.
  tries=5
  until "${wine_launcher[@]}" rm -rf "$WINEPREFIX" </dev/null &&
        "${wine_launcher[@]}" cp -a "$run_prefix" "$WINEPREFIX" </dev/null; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || die "could not copy the run's prefix $run_prefix"
    sleep 1
  done
fi

# The unpacked program answers a POST with the whole page.
set +e
(cd "$work/unpacked" && printf 'item=red+apples' |
  REQUEST_METHOD=POST CONTENT_LENGTH=15 QUERY_STRING='a=1&b=2' GATEWAY_INTERFACE=CGI/1.1 \
    SCRIPT_NAME=/cgi-bin/cgidemo.exe wine ./cgidemo.exe >"$work/page" 2>"$work/log")
status=$?
set -e
[ $status = 0 ] || fail "cgidemo.exe exited with $status: $(cat "$work/log")"
lines=(
  'Content-Type: text/html'
  '<h2>This is a demo CGI program for Tessaline (QUENMARK.DLL) - a VB 5/6 add-in DLL</h2><p>'
  " - Running DLL version $version - the date is "
  'CGI content length = 15 characters - '
  '<h2>You input was: [red apples] (URL-decoded)</h2>'
  '<b>You input was: [red+apples] (non-decoded)</b><p>'
  'CGI Arg(0)=[a=1]<br>'
  'CGI Arg(1)=[b=2]<br>'
  'QUERY_STRING=a=1&amp;b=2<br>'
  'SCRIPT_NAME=/cgi-bin/cgidemo.exe<br>'
)
for line in "${lines[@]}"; do
  grep -qF -- "$line" "$work/page" || fail "the page lacks the line [$line]"
done
cmp -s <(head -c 24 "$work/page") <(printf 'Content-Type: text/html\n') || fail "the page does not start with its header"
cmp -s <(tail -c 15 "$work/page") <(printf '</body></html>\n') ||
  fail "the page does not end with </body></html>: $(tail -c 80 "$work/page")"

# The registration script, beside the program, writes the event source.
key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\cgidemo'
set +e
said=$(cd "$work/unpacked" && wine cmd /c register-event-source.cmd </dev/null 2>&1)
status=$?
set -e
echo "register-event-source.cmd: $said"
[ $status = 0 ] || fail "register-event-source.cmd exited with $status"
exe=$(wine winepath -w "$work/unpacked/cgidemo.exe" 2>/dev/null | tr -d '\r')
values=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
echo "$values"
grep -qiF "EventMessageFile    REG_EXPAND_SZ    $exe" <<<"$values" ||
  fail "$key has no EventMessageFile REG_EXPAND_SZ $exe"
grep -qiE 'TypesSupported +REG_DWORD +0x0*7$' <<<"$values" || fail "$key has no TypesSupported REG_DWORD 7"

# Away from the program it refuses, saying why.
mkdir "$work/alone"
cp "$work/unpacked/register-event-source.cmd" "$work/alone/"
set +e
said=$(cd "$work/alone" && wine cmd /c register-event-source.cmd </dev/null 2>&1)
status=$?
set -e
[ $status = 2 ] || fail "register-event-source.cmd without cgidemo.exe exited with $status, not 2"
grep -q 'keep this script in the folder of cgidemo.exe' <<<"$said" || fail "no reason given without cgidemo.exe: $said"
finish "$(basename "$zip"): unpacked, the program answers a POST, the registration script writes the event source"
