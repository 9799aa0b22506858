#!/usr/bin/env bash
# The program's log entries in real web servers' error logs, each one line:
# Apache under mod_cgid (Debian's default, event MPM) and under mod_cgi
# (prefork), and lighttpd's breakage log. Three requests cover the entries'
# forms: the library missing (two entries, the second written with a leading
# line break), a library too old (an entry with a line break inside) and a
# CONTENT_LENGTH that is no number (a trap entry; the page goes on). Each
# line as the README says the server writes it: as the program wrote it
# (mod_cgid, lighttpd), or after mod_cgi's "AH01215: stderr from <program>: ".
#   error_log_test.sh <cgidemo beside its library> <cgidemo alone>
#                     <folder of a library of version 1.18> <folder for the logs>
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/tests/support/apache.sh"
. "$source_dir/scripts/lighttpd.sh"
program=$1 alone=$2 old=$3 logs=$4
rm -rf "$logs" && mkdir -p "$logs"
# The servers' user must reach what they run: the programs and libraries are
# copied to a folder under /tmp.
work=$(served_folder servers)
trap 'apache_stop; lighttpd_stop; rm -rf "$work"' EXIT
mkdir -p "$work/cgi-bin" "$work/bin" "$work/alone" "$work/old"
cp "$program" "$(dirname "$program")/libquenmark.so" "$work/bin/"
cp "$alone" "$work/alone/"
cp "$old/libquenmark.so" "$work/old/"
chmod 755 "$work"/*

# Each case a small script in the served folder that starts the program the
# way the case needs.
cat > "$work/cgi-bin/missing" <<SH
#!/bin/sh
exec "$work/alone/cgidemo"
SH
cat > "$work/cgi-bin/old" <<SH
#!/bin/sh
LD_LIBRARY_PATH="$work/old" exec "$work/bin/cgidemo"
SH
cat > "$work/cgi-bin/mismatch" <<SH
#!/bin/sh
CONTENT_LENGTH=abc exec "$work/bin/cgidemo"
SH
chmod 755 "$work/cgi-bin/"*

expected=(
  "Error 48 - Error in loading DLL: libquenmark.so: cannot open shared object file: No such file or directory) in IsDLLInstalled()"
  "DLL QUENMARK.DLL is not installed or in the PATH"
  "Wrong DLL version for this test program version v1.18 found; I want version v1.19"
  "Error:13 (Type mismatch) at line 20"
)
# The request each entry comes from.
expected_from=(missing missing old mismatch)


# Sends the three requests to $base and checks the log file $1, each entry a
# line that starts with $line_start (a regular expression; PROGRAM stands for
# the path of the request's program). A start-up failure writes nothing: the
# server answers 500.
check_log() {
  local log=$1 text pattern i code start
  for name in missing old mismatch; do
    code=$(curl -s -o "$work/page" -w '%{http_code}' "$base/cgi-bin/$name") || fail "no answer for /cgi-bin/$name"
    [ "$name" = mismatch ] || [ "$code" = 500 ] || fail "/cgi-bin/$name answers $code, not 500"
  done
  # The length stays 0 after the failed conversion: the page for no body.
  grep -q 'You need to <b>POST</b> data' "$work/page" || fail "no page from /cgi-bin/mismatch"
  # The server may still be copying the program's standard error.
  for i in $(seq 100); do
    [ -f "$log" ] && [ "$(grep -c 'cgidemo\[[0-9]*\]: ' "$log")" -ge ${#expected[@]} ] && break
    sleep 0.05
  done
  for i in "${!expected[@]}"; do
    text=${expected[$i]} start=${line_start//PROGRAM/$work/cgi-bin/${expected_from[$i]}}
    pattern="${start}cgidemo\\[[0-9]+\\]: $(printf '%s' "$text" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$"
    [ "$(grep -cE "$pattern" "$log")" = 1 ] || fail "no line '${start}cgidemo[PID]: $text'"
  done
  if grep -qE 'cgidemo\[[0-9]+\]: ?$' "$log"; then fail "a line holds the tag alone"; fi
  if grep -q $'\r' "$log"; then fail "a carriage return in the log"; fi
  echo "--- $server: $log"
  grep 'cgidemo\[' "$log" || true
  cp "$log" "$logs/$(tr ' ' '-' <<<"$server").log"
}

for module in cgid cgi; do
  server="Apache mod_$module" fail_context=$server line_start="^"
  [ "$module" = cgi ] && line_start=" AH01215: stderr from PROGRAM: "
  cat > "$work/site-$module.conf" <<CONF
ScriptAlias /cgi-bin/ $work/cgi-bin/
<Directory $work/cgi-bin>
  Require all granted
</Directory>
# Two mistakes the README's troubleshooting names: the program's folder
# served as files (Alias), and handed to CGI without ExecCGI.
Alias /files/ $work/bin/
Alias /noexec/ $work/bin/
<Directory $work/bin>
  Require all granted
</Directory>
<Location /noexec/>
  SetHandler cgi-script
</Location>
CONF
  apache_start "$work/apache-$module" "$module" "$work/site-$module.conf"
  base="http://127.0.0.1:$APACHE_PORT"
  check_log "$APACHE_ERROR_LOG"
  # Served through Alias, the program is a download; as CGI without
  # ExecCGI, a 403 and Apache says why.
  curl -s -o "$work/download" "$base/files/cgidemo"
  cmp -s "$work/download" "$work/bin/cgidemo" || fail "/files/cgidemo is not the program's file"
  code=$(curl -s -o /dev/null -w '%{http_code}' "$base/noexec/cgidemo")
  [ "$code" = 403 ] || fail "/noexec/cgidemo answers $code, not 403"
  grep -q "$work/bin/cgidemo: Options ExecCGI is off in this directory" "$APACHE_ERROR_LOG" ||
    fail "no 'Options ExecCGI is off' in Apache's log"
  # Apache's own line for a program that wrote nothing, beside the entries.
  for name in missing old; do
    grep -q "End of script output before headers: $name" "$APACHE_ERROR_LOG" ||
      fail "no 'End of script output before headers: $name' in Apache's log"
  done
  apache_stop
done

# Run by hand as the servers' user, the program shows the same entries on
# standard error.
fail_context="by hand as www-data"
by_hand=$(cd / && runuser -u www-data -- "$work/alone/cgidemo" 2>&1 >/dev/null) && fail "the run did not fail"
for text in "${expected[@]:0:2}"; do
  grep -qxF "$text" <<<"$(sed -E 's/^cgidemo\[[0-9]+\]: //' <<<"$by_hand")" || fail "no entry '$text' in: $by_hand"
done

server=lighttpd fail_context=lighttpd line_start="^"
mkdir -p "$work/htdocs"
lighttpd_start "$work/lighttpd" "$work/htdocs" "$work/cgi-bin"
base="http://127.0.0.1:$LIGHTTPD_PORT"
check_log "$LIGHTTPD_BREAKAGE_LOG"
lighttpd_stop

finish "log entries are one line each in every server's log"
