#!/usr/bin/env bash
# The Debian package: built with CPack, its contents as listed below, no
# lintian errors or warnings, its program and library hardened, and, unpacked into a temporary root, served by
# Apache (mod_cgid, Debian's default, and mod_cgi) through Debian's own
# serve-cgi-bin.conf and the package's own snippet, both pointed at that
# root: the program answers GET and POST with the whole page, the form is at
# /cgidemo/, and nothing else of the package is reachable. Both answer only
# the machine itself: the server runs in a network namespace of the test's
# own, and a client in a second one, joined to it by a veth pair
# (192.0.2.1 and .2, a documentation network), gets 403 for either path
# until an admin's conf sorting after the snippet opens them.
#   package_test.sh <build folder> <version> <library folder under /usr> <work folder> [contents]
# With "contents", the test ends after the package's files (contents,
# lintian, hardening, marks, dependencies, RUNPATH) and serves nothing: for a
# package of an architecture this machine cannot run.
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/tests/support/apache.sh"
. "$source_dir/tests/support/netns.sh"
build=$1 version=$2 private=$3 work=$4 only=${5:-}
rm -rf "$work" && mkdir -p "$work"
served=$(served_folder package)
trap 'apache_stop; netns_remove; rm -rf "$served"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" > "$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; exit 1; }
# The build's Debian architecture (cmake/Package.cmake), which may not be this
# machine's: an arm64 build made here is checked here too.
arch=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$arch" ] || die "$build/CPackConfig.cmake names no Debian architecture"
[ "$only" = contents ] || [ "$arch" = "$(dpkg --print-architecture)" ] ||
  die "an $arch package cannot be served on this $(dpkg --print-architecture) machine; ask for its contents only"
deb="$work/out/cgidemo_${version}_$arch.deb"
[ -f "$deb" ] || { ls "$work/out" >&2; die "cpack did not write $deb"; }
echo "built $(basename "$deb")"

# What dpkg -L will list: mode, path and link target of every entry.
dirs_of() { local d=$1; while [ "$d" != . ]; do echo "$d"; d=$(dirname "$d"); done; }
expected_contents=$(
  {
    printf 'drwxr-xr-x ./%s/\n' $(dirs_of "usr/$private")
    echo "lrwxrwxrwx ./etc/apache2/conf-available/cgidemo.conf -> /usr/share/cgidemo/apache2.conf"
    echo "-rwxr-xr-x ./usr/lib/cgi-bin/cgidemo"
    echo "-rw-r--r-- ./usr/$private/libquenmark.so"
    echo "-rw-r--r-- ./usr/share/cgidemo/TEST.HTM"
    echo "-rw-r--r-- ./usr/share/cgidemo/apache2.conf"
    for f in changelog.gz copyright examples/lighttpd-50-cgidemo.conf examples/nginx-cgidemo.conf; do
      echo "-rw-r--r-- ./usr/share/doc/cgidemo/$f"
    done
    echo "drwxr-xr-x ./"
    printf 'drwxr-xr-x ./%s/\n' etc etc/apache2 etc/apache2/conf-available usr/lib/cgi-bin usr/share \
      usr/share/cgidemo usr/share/doc usr/share/doc/cgidemo usr/share/doc/cgidemo/examples
  } | sort -k 2 -u
)
contents=$(dpkg-deb -c "$deb" | awk '{ $2 = $3 = $4 = $5 = ""; print }' | tr -s ' ' | sort -k 2 -u)
if [ "$contents" != "$expected_contents" ]; then
  fail "package contents differ"
  diff <(echo "$expected_contents") <(echo "$contents") >&2 || true
fi
dpkg-deb -c "$deb" | grep -v ' root/root ' >&2 && fail "entries not owned by root"
dpkg-deb -f "$deb" Version | grep -qx "$version" || fail "the package's version is not $version"
changelog=$(zcat <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/cgidemo/changelog.gz))
head -n 1 <<<"$changelog" | grep -q "^cgidemo ($version) " || fail "the changelog's latest entry is not version $version"
# The changelog names the folder the library is installed in.
grep -qF "support library in /usr/$private," <<<"$changelog" || fail "the changelog does not name /usr/$private"
# (Read whole first: grep -q would leave tar writing into a closed pipe.)
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/cgidemo/copyright)
grep -q '^License: Expat' <<<"$copyright" || fail "the copyright file does not name the MIT (Expat) license"

# lintian: no errors and no warnings (informational tags are shown only).
# Its status 1 is its own run-time error (2: tags at --fail-on's level).
lintian "$deb" > "$work/lintian.log" 2>&1 || [ $? = 2 ] || fail "lintian did not run: $(tail -n 1 "$work/lintian.log")"
grep -v '^running with root privileges' "$work/lintian.log" || true
if grep -qE '^[EW]: ' "$work/lintian.log"; then fail "lintian reports errors or warnings"; fi
echo "lintian: $(grep -cE '^E: ' "$work/lintian.log" || true) errors, $(grep -cE '^W: ' "$work/lintian.log" || true) warnings"

# The unpacked tree, where the server's user can reach it.
root="$served/root"
dpkg-deb -x "$deb" "$root"
chmod 755 "$root"

# The program and the library hardened as Debian builds its own (see
# cmake/Hardening.cmake), checked with devscripts' hardening-check: PIE (the
# program), stack protector, fortified functions, RELRO, BIND_NOW and, on
# amd64, the CET marks (IBT and SHSTK); its control-flow check knows only
# those, so on arm64, whose marks are BTI and PAC (read below), it is told
# to skip it (--nocfprotection). Its stack-clash check can only say "unknown"
# where no function has a frame large enough to need probes. Its fortify
# check looks for the checked variants (__memcpy_chk and the like) among the
# imports; the compiler uses one only where it knows the size of the
# destination and cannot prove the write fits, which in the library never
# happens (its buffers come from the heap or the caller, or the write is
# proven to fit), so there it finds only the plain functions: for the
# library the test takes that answer, or "yes", and no other "no".
cet= cfi_option=(--nocfprotection)
[ "$arch" = amd64 ] && cet=yes cfi_option=()
# hardening-check disassembles with objdump (for its stack-clash check); for
# another architecture's binaries, the cross binutils' objdump where there
# is one.
tools="$work/tools"
mkdir -p "$tools"
cross_objdump=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)-objdump
[ "$arch" != "$(dpkg --print-architecture)" ] && command -v "$cross_objdump" >/dev/null &&
  ln -sf "$(command -v "$cross_objdump")" "$tools/objdump"
for f in "usr/lib/cgi-bin/cgidemo" "usr/$private/libquenmark.so"; do
  unfortified=
  [[ $f == */libquenmark.so ]] && unfortified="Fortify Source functions: no, only unprotected functions found!"
  if ! report=$(PATH="$tools:$PATH" hardening-check "${cfi_option[@]}" "$root/$f"); then
    # Only the library's fortify line may say no, and only so (see above).
    grep -v "(ignored)" <<<"$report" | grep -vF "${unfortified:-(none)}" | grep -qF ": no" &&
      fail "hardening-check finds $f not hardened"
  fi
  echo "$report"
  for line in "Stack protected: yes" "Read-only relocations: yes" "Immediate binding: yes" \
              ${cet:+"Control flow integrity: yes"}; do
    grep -qF "$line" <<<"$report" || fail "$f: no '$line'"
  done
  grep -qF "Fortify Source functions: yes" <<<"$report" ||
    { [ -n "$unfortified" ] && grep -qF "$unfortified" <<<"$report"; } ||
    fail "$f: no 'Fortify Source functions: yes'"
  [[ $f == */cgidemo ]] && { grep -qF "Position Independent Executable: yes" <<<"$report" || fail "$f is no PIE"; }
done

# The control-flow marks each binary carries (cmake/Hardening.cmake,
# control_flow_marked): on amd64 IBT and SHSTK, both; on arm64 BTI and PAC,
# both.
# Each mark true: where a binary is marked for indirect-branch tracking
# (x86 IBT, arm64 BTI), each address the loader or the C library enters it
# at by an indirect branch starts with a landing pad (ENDBR64; BTI c or
# jc): the program's entry point, DT_INIT and DT_FINI, and every entry of
# .init_array and .fini_array (the start files' frame_dummy and
# __do_global_dtors_aux among them). Read as bytes, whatever the
# architecture.
# file_offset <file> <address>: where a loaded virtual address lies in the file.
file_offset() {
  local type offset vaddr paddr size rest address=$(($2))
  while read -r type offset vaddr paddr size rest; do
    [ "$type" = LOAD ] && ((address >= vaddr && address < vaddr + size)) || continue
    echo $((address - vaddr + offset))
    return
  done < <(readelf -lW "$1")
  return 1
}
# bytes_at <file> <address>: the four bytes at a virtual address, in hex.
bytes_at() {
  local at
  at=$(file_offset "$1" "$2") || { echo "(no loaded byte)"; return; }
  od -An -tx1 -j "$at" -N 4 "$1" | tr -d ' \n'
}
# pointers_at <file> <address> <size>: the addresses in a table of pointers,
# each where the loader puts it: a relative relocation's addend, or (packed
# relative relocations) the value in the file.
pointers_at() {
  local file=$1 address=$(($2)) size=$(($3)) slot at
  declare -A addend
  while read -r offset value; do addend[$((0x$offset))]=0x$value; done < <(
    readelf -rW "$file" | awk '$3 ~ /_RELATIVE$/ { print $1, $4 }')
  for ((slot = address; slot < address + size; slot += 8)); do
    if [ -n "${addend[$slot]:-}" ]; then
      printf '0x%x\n' "${addend[$slot]}"
    else
      at=$(file_offset "$file" "$slot") || { echo "(no loaded byte)"; continue; }
      printf '0x%x\n' "$((0x$(od -An -tx8 -j "$at" -N 8 "$file" | tr -d ' ')))"
    fi
  done
}
for f in "usr/lib/cgi-bin/cgidemo" "usr/$private/libquenmark.so"; do
  features=$(readelf -n "$root/$f" | sed -n 's/.*\(x86\|AArch64\) feature: //p')
  case "$arch:$f" in
    amd64:*) expected="IBT, SHSTK" ;;
    arm64:*) expected="BTI, PAC" ;;
    *) expected= ;;
  esac
  [ "$features" = "$expected" ] || fail "$f carries the marks '$features', not '$expected'"
  case "$features" in
    *IBT*) pads="f30f1efa" ;;           # endbr64
    *BTI*) pads="5f2403d5 df2403d5" ;;  # bti c, bti jc
    *) continue ;;
  esac
  dynamic=$(readelf -dW "$root/$f")
  value() { awk -v tag="($1)" '$2 == tag { print $3 }' <<<"$dynamic"; }
  entries=$(awk '$2 == "(INIT)" || $2 == "(FINI)" { print $2, $3 }' <<<"$dynamic")
  [[ $f == */cgidemo ]] && entries+=$'\n'"entry $(readelf -hW "$root/$f" | awk '/Entry point address:/ { print $4 }')"
  for table in INIT_ARRAY FINI_ARRAY; do
    [ -n "$(value $table)" ] || continue
    entries+=$'\n'"$(pointers_at "$root/$f" "$(value $table)" "$(value ${table}SZ)" | sed "s/^/$table /")"
  done
  while read -r what address; do
    [ -n "$address" ] || continue
    bytes=$(bytes_at "$root/$f" "$address")
    if [[ " $pads " == *" $bytes "* ]]; then
      echo "$f: marked ($features), its $what at $address starts with a landing pad"
    else
      fail "$f is marked ($features), but its $what at $address starts with $bytes, not a landing pad"
    fi
  done <<<"$entries"
done

# The library needs neither the shared C++ runtime nor GCC's shared runtime
# library, and the program needs them only on arm64: elsewhere it carries
# its C++ runtime; on arm64 it takes the shared one, whose landing pads it
# does not need, and the package depends on its packages
# (cmake/Hardening.cmake, the start-up link and control_flow_marked).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The packages depended on at a least version, one a line.
versioned=$(sed -n 's/^\(.*\) (>= [0-9][0-9.]*)$/\1/p' <<<"${depends//, /$'\n'}")
for f in "usr/lib/cgi-bin/cgidemo" "usr/$private/libquenmark.so"; do
  needed=$(readelf -dW "$root/$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | tr '\n' ' ')
  echo "$f needs: $needed"
  if [ "$arch:$f" = arm64:usr/lib/cgi-bin/cgidemo ]; then
    for pair in libstdc++.so.6:libstdc++6 libgcc_s.so.1:libgcc-s1; do
      [[ " $needed" == *" ${pair%%:*} "* ]] || fail "$f does not need ${pair%%:*}: $needed"
      grep -qxF "${pair#*:}" <<<"$versioned" ||
        fail "the package does not depend on ${pair#*:} at a version: $depends"
    done
  else
    [[ " $needed" == *" libstdc++"* || " $needed" == *" libgcc_s"* ]] && fail "$f needs a shared C++ runtime: $needed"
  fi
done
# The program finds the library through one RUNPATH folder, the library's own:
# the loader looks for libc in each folder (and its hardware subfolders)
# before its cache at every start, and an empty entry would add the current
# folder.
runpath=$(readelf -d "$root/usr/lib/cgi-bin/cgidemo" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
expected=$(realpath -m --relative-to=/usr/lib/cgi-bin "/usr/$private")
[ "$runpath" = "\$ORIGIN/$expected" ] || fail "the program's RUNPATH is '$runpath', not '\$ORIGIN/$expected'"
echo "RUNPATH: $runpath"
if [ "$only" = contents ]; then
  finish "the $arch package's files are as listed, lintian-clean and hardened (not served: contents only)"
  exit 0
fi
# Debian's serve-cgi-bin.conf and the snippet the package links into
# conf-available, each pointed at the unpacked tree, in a conf-enabled
# folder that Apache reads in its own order.
snippet=$(readlink "$root/etc/apache2/conf-available/cgidemo.conf")
enabled="$served/conf-enabled"
mkdir "$enabled"
sed "s|/usr/lib/cgi-bin|$root/usr/lib/cgi-bin|g" /etc/apache2/conf-available/serve-cgi-bin.conf \
  > "$enabled/serve-cgi-bin.conf"
sed "s|/usr/share/cgidemo|$root/usr/share/cgidemo|g" "$root$snippet" > "$enabled/cgidemo.conf"
site="$served/site.conf"
echo "Include $enabled/*.conf" > "$site"

# The server's namespace (its lo for the local client) and the client's,
# joined by a veth pair. Without them the test cannot show who is refused.
netns_pair
export APACHE_NETNS=$SERVER_NS
network_url() { echo "http://192.0.2.1:$APACHE_PORT/$1"; }

status() { on_server curl -s --path-as-is -o /dev/null -w '%{http_code}' "$(apache_url "$1")"; }
network_status() { from_network curl -s -o /dev/null -w '%{http_code}' "$@"; }
# The paths that answer a local client and must refuse any other, with
# path info, a query and a post.
guarded_paths=(cgi-bin/cgidemo 'cgi-bin/cgidemo?a=1&b=2' cgi-bin/cgidemo/more cgidemo/ cgidemo/TEST.HTM)

for module in cgid cgi; do
  apache_start "$served/apache-$module" "$module" "$site"
  echo "--- Apache mod_$module on port $APACHE_PORT"

  page=$(on_server curl -s "$(apache_url cgi-bin/cgidemo)")
  for line in "Running DLL version $version - the date is " \
              "Error - CGI_CONTENT_LENGTH environment variable not set!"; do
    grep -qF "$line" <<<"$page" || fail "mod_$module GET: no line with '$line'"
  done

  page=$(on_server curl -s -H 'Content-Type: application/x-www-form-urlencoded' --data-binary 'item=red+apples' \
    "$(apache_url 'cgi-bin/cgidemo?a=1&b=2')")
  for line in "CGI content length = 15 characters - " \
              "<h2>You input was: [red apples] (URL-decoded)</h2>" \
              "<b>You input was: [red+apples] (non-decoded)</b><p>" \
              "<hr>The CGI QUERY_STRING was [a=1&amp;b=2]<br>" \
              "CGI Arg(0)=[a=1]<br>" "CGI Arg(1)=[b=2]<br>" \
              "SCRIPT_FILENAME=$root/usr/lib/cgi-bin/cgidemo<br>" "REQUEST_METHOD=POST<br>"; do
    grep -qF "$line" <<<"$page" || fail "mod_$module POST: no line with '$line'"
  done
  [ "$(tail -n 1 <<<"$page")" = "</body></html>" ] || fail "mod_$module POST: the page does not end with </body></html>"
  # Apache passes a query string without "=" as the program's argument.
  on_server curl -s --data-binary 'item=v' "$(apache_url 'cgi-bin/cgidemo?hello')" |
    grep -qF 'The command string argument (Command$) is [hello]<p>' ||
    fail "mod_$module: /cgi-bin/cgidemo?hello does not show hello as the argument"

  for path in cgidemo/ cgidemo/TEST.HTM; do
    on_server curl -s "$(apache_url "$path")" | grep -qF 'action="/cgi-bin/cgidemo?a=1&amp;b=2"' ||
      fail "mod_$module: the form is not at /$path"
  done
  [ "$(on_server curl -s -o /dev/null -w '%{http_code} %{redirect_url}' "$(apache_url cgidemo)")" = "301 $(apache_url cgidemo/)" ] ||
    fail "mod_$module: /cgidemo does not lead to /cgidemo/"

  # Under /cgi-bin/ only the program answers: no listing, and no other file
  # of the package by its name, nor through a path that climbs out.
  [ "$(status cgi-bin/cgidemo)" = 200 ] || fail "mod_$module: /cgi-bin/cgidemo does not answer 200"
  for path in cgi-bin/ $(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | xargs -n 1 basename |
                         grep -vx cgidemo | sed 's|^|cgi-bin/|') \
              "cgi-bin/../$(basename "$private")/libquenmark.so" "cgi-bin/../../$private/libquenmark.so" \
              cgidemo/libquenmark.so cgidemo/apache2.conf cgidemo/../cgidemo/apache2.conf; do
    code=$(status "$path")
    case "$code" in
      403|404|400) ;;
      *) fail "mod_$module: /$path answers $code" ;;
    esac
  done

  # A client on the network is refused, whatever it asks for.
  for path in "${guarded_paths[@]}"; do
    code=$(network_status "$(network_url "$path")")
    [ "$code" = 403 ] || fail "mod_$module: /$path answers $code to a client on the network, not 403"
  done
  code=$(network_status --data-binary 'item=red+apples' "$(network_url cgi-bin/cgidemo)")
  [ "$code" = 403 ] || fail "mod_$module: a POST from the network answers $code, not 403"
  grep -qF "AH01630: client denied by server configuration: $root/usr/lib/cgi-bin/cgidemo" "$APACHE_ERROR_LOG" ||
    fail "mod_$module: no AH01630 entry in Apache's log for the refused client"
  apache_stop
  cp "$APACHE_ERROR_LOG" "$work/apache-$module-error.log"
done

# An admin opens the page to a network with a conf of their own that sorts
# after the snippet: the sample in the snippet's own comment, enabled as
# local-cgidemo.conf. Both the network and the machine itself get the page.
sample=$(sed -n 's/^#   //p' "$root$snippet")
grep -q 'Require ip 192.0.2.0/24' <<<"$sample" ||
  fail "the snippet's comment has no sample that opens the page to 192.0.2.0/24"
# The README gives the same file.
readme_sample=$(awk '/local-cgidemo.conf`:$/ { on = 1; next } on && /a2enconf local-cgidemo/ { exit } on && NF' \
  "$source_dir/README.md" | sed 's/^ *//')
[ "$readme_sample" = "$(sed 's/^ *//' <<<"$sample")" ] ||
  fail "the README's local-cgidemo.conf is not the sample in the snippet's comment"
# Named so that it sorts before cgidemo.conf, it changes nothing.
echo "$sample" > "$enabled/cgidemo-local.conf"
apache_start "$served/apache-misnamed" cgid "$site"
code=$(network_status "$(network_url cgi-bin/cgidemo)")
[ "$code" = 403 ] || fail "cgidemo-local.conf: /cgi-bin/cgidemo answers $code to a client on the network, not 403"
apache_stop
rm "$enabled/cgidemo-local.conf"
echo "$sample" > "$enabled/local-cgidemo.conf"
apache_start "$served/apache-opened" cgid "$site"
echo "--- Apache mod_cgid with local-cgidemo.conf, port $APACHE_PORT"
for path in "${guarded_paths[@]}"; do
  code=$(network_status "$(network_url "$path")")
  [ "$code" = 200 ] || fail "opened: /$path answers $code to a client on the network, not 200"
  [ "$(status "$path")" = 200 ] || fail "opened: /$path no longer answers the machine itself"
done
from_network curl -s --data-binary 'item=red+apples' "$(network_url cgi-bin/cgidemo)" |
  grep -qF 'REMOTE_ADDR=192.0.2.2<br>' || fail "opened: a POST from the network gives no page"
apache_stop

# The snippet disabled (a2disconf cgidemo): /cgi-bin/cgidemo is left to
# serve-cgi-bin.conf, which lets every client in, and the form is gone. A
# conf of the admin's that maps /cgi-bin/ elsewhere but sorts after
# serve-cgi-bin.conf never gets it, and Apache says so at start.
rm "$enabled/cgidemo.conf" "$enabled/local-cgidemo.conf"
mkdir "$served/elsewhere"
printf 'ScriptAlias /cgi-bin/ %s/\n' "$served/elsewhere" > "$enabled/zz-cgidemo.conf"
apache_start "$served/apache-disabled" cgid "$site"
echo "--- Apache mod_cgid without the snippet, port $APACHE_PORT"
[ "$(network_status "$(network_url cgi-bin/cgidemo)")" = 200 ] ||
  fail "without the snippet: /cgi-bin/cgidemo does not answer a client on the network"
# (404 on Debian's own site; 403 here, where the test's server grants no folder
# of its own.)
for path in cgidemo/ cgidemo/TEST.HTM; do
  code=$(status "$path")
  case "$code" in 403|404) ;; *) fail "without the snippet: /$path answers $code" ;; esac
done
grep -qE "AH00671: The ScriptAlias directive in $enabled/zz-cgidemo.conf at line 1 will probably never match because it overlaps an earlier ScriptAlias" \
  "$APACHE_ERROR_LOG" || fail "no AH00671 warning for a ScriptAlias that sorts after serve-cgi-bin.conf"
apache_stop

finish "the package serves the page and the form to this machine only, and nothing else"
