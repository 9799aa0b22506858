#!/usr/bin/env bash
# The program's entries reach a real system log daemon (rsyslog) through
# /dev/log, with ident, process id, facility and priority as documented, each
# entry one line.
# When no daemon owns /dev/log, the test starts its own rsyslogd there and
# stops it afterwards.
#   syslog_test.sh <cgidemo beside its library> <cgidemo alone>
#                  <folder of a library of version 1.18> <work folder>
. "$(dirname "$0")/../support/common.sh"
program=$1 alone=$2 old=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
log="$work/messages"

if [ -S /dev/log ]; then
  die "/dev/log is already served by another daemon; this test needs to own it"
fi
cat > "$work/rsyslog.conf" <<CONF
global(workDirectory="$work")
module(load="imuxsock" SysSock.Name="/dev/log")
template(name="entry" type="string"
         string="%syslogfacility-text%.%syslogpriority-text% %syslogtag%%msg%\n")
user.* action(type="omfile" file="$log" template="entry")
CONF
rsyslogd -n -f "$work/rsyslog.conf" -i "$work/rsyslogd.pid" &
daemon=$!
trap 'kill $daemon 2>/dev/null; wait $daemon 2>/dev/null; rm -f /dev/log' EXIT
for _ in $(seq 100); do [ -S /dev/log ] && break; sleep 0.05; done
[ -S /dev/log ] || die "rsyslogd did not open /dev/log"

# Each run prints its pid first, so its entries can be told from others'.
missing=$(env -i bash -c 'echo $$; exec "$0" 2>/dev/null' "$alone" | head -n 1 || true)
mismatch=$(env -i CONTENT_LENGTH=abc bash -c 'echo $$; exec "$0" >/dev/null 2>&1' "$program" | head -n 1 || true)
wrong=$(env -i LD_LIBRARY_PATH="$old" bash -c 'echo $$; exec "$0" >/dev/null 2>&1' "$program" | head -n 1 || true)

# rsyslog would show a line break inside an entry as #015#012.
expected="user.err cgidemo[$missing]: Error 48 - Error in loading DLL: libquenmark.so: cannot open shared object file: No such file or directory) in IsDLLInstalled()
user.err cgidemo[$missing]: DLL QUENMARK.DLL is not installed or in the PATH
user.info cgidemo[$mismatch]: Error:13 (Type mismatch) at line 20
user.err cgidemo[$wrong]: Wrong DLL version for this test program version v1.18 found; I want version v1.19"

# rsyslog writes asynchronously: wait for the four entries.
for _ in $(seq 100); do
  [ "$(grep -cE "cgidemo\[($missing|$mismatch|$wrong)\]" "$log" 2>/dev/null)" = 4 ] && break
  sleep 0.05
done
actual=$(grep -E "cgidemo\[($missing|$mismatch|$wrong)\]" "$log" || true)
if [ "$actual" != "$expected" ]; then
  echo "FAIL: system log entries differ" >&2
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  exit 1
fi
echo "system log entries as expected:"
echo "$actual"
