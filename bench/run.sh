#!/usr/bin/env bash
# Measures what one request costs cgidemo against the smallest C program of
# the same architecture (bench/reference) and /bin/true, side by side in one
# run, and how cgidemo's cost grows with the size of the request.
#
#   bench/run.sh            builds in release mode (build-bench/), measures,
#                           and has bench/report.py write bench/results.md
#                           and docs/performance.md (the tables)
#   bench/run.sh --quick    few runs and small sizes: only shows that the
#                           benchmark still works (CI runs it through CTest)
#
# Options: --cgidemo PATH --reference PATH  measure these builds instead of
# building; --work DIR  scratch folder, where the measurements are left
# (measurements.json and the series, for bench/report.py); --out FILE  where
# the report goes.
#
# The typical request is a POST with 27 CGI variables, the 15-byte body
# item=red+apples and the query string a=1&b=2, the page going to a pipe.
# Figures:
#   instructions  valgrind --tool=callgrind, user space including the loader
#                 (repeatable: the primary figure)
#   wall time     hyperfine, several rounds; the ratio is the median of the
#                 per-round ratios of medians
#   peak memory   /usr/bin/time -v, maximum resident set size, median of runs
#   requests/s    wrk against lighttpd with mod_cgi on loopback
# and the scaling series: a 64 MiB body, 20,000 environment variables and
# 40,000 query entries, each also at a size 64 times smaller. The posted
# bodies are a realistic form body (make_body form): letters and digits, +,
# valid, malformed and multibyte UTF-8 percent escapes, &, markup and quotes,
# raw multibyte text; escaped for the page it grows by a quarter. For it also:
#   instructions per body byte, marginal: (2 MiB - 256 KiB) in instructions
#                 over the same in bytes, in the C locale and in a UTF-8 one;
#                 also for markup-heavy text (make_body markup), where a
#                 quarter of the bytes are markup characters or %XX escapes
#   peak memory of the 64 MiB body against 4 MiB + 2.5 times the body
#   linearity     the 64 MiB body's instructions per byte over the 1 MiB one's
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd -P)
root=$(cd "$here/.." && pwd -P)

quick=0 cgidemo="" reference="" work="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --cgidemo) cgidemo=${2:?}; shift 2 ;;
    --reference) reference=${2:?}; shift 2 ;;
    --work) work=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    -h|--help) sed -n '2,40p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

build="$root/build-bench"
work=${work:-$build/work}
if [ -z "$out" ]; then
  if [ $quick = 1 ]; then out="$work/results.md"; else out="$here/results.md"; fi
fi
update_doc=0
[ $quick = 0 ] && [ "$out" = "$here/results.md" ] && update_doc=1

if [ $quick = 1 ]; then
  rounds=1 runs=5 warmup=2 rss_runs=3 wrk_seconds=1 scale_runs=2
  body_big=$((1024 * 1024)) env_big=2000 query_big=4000
  marginal_small=$((32 * 1024)) marginal_big=$((256 * 1024))
else
  rounds=5 runs=100 warmup=20 rss_runs=21 wrk_seconds=5 scale_runs=5
  body_big=$((64 * 1024 * 1024)) env_big=20000 query_big=40000
  marginal_small=$((256 * 1024)) marginal_big=$((2 * 1024 * 1024))
fi
body_small=$((body_big / 64)) env_small=$(((env_big + 63) / 64)) query_small=$(((query_big + 63) / 64))

say() { printf '== %s\n' "$*" >&2; }
# A missing tool ends the run; in quick mode with status 77, which the suite's
# bench_quick test counts as skipped unless the build requires every test
# tool (CGIDEMO_TESTS_REQUIRED, as ./test.sh sets it), where it fails.
need() {
  command -v "$1" >/dev/null 2>&1 || [ -x "$1" ] || {
    echo "run.sh: $1 is not installed (Debian package $2)" >&2
    if [ $quick = 1 ]; then exit 77; else exit 1; fi
  }
}
need valgrind valgrind
need callgrind_annotate valgrind
need hyperfine hyperfine
need /usr/bin/time time
need wrk wrk
need python3 python3
lighttpd=$(command -v lighttpd || echo /usr/sbin/lighttpd)
need "$lighttpd" lighttpd

# ---------------------------------------------------------------- build
if [ -z "$cgidemo" ] || [ -z "$reference" ]; then
  say "building in release mode in $build"
  cmake -S "$root" -B "$build/main" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build/main" -j"$(nproc)" --target cgidemo quenmark >/dev/null
  cmake -S "$here" -B "$build/reference" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/reference" -j"$(nproc)" >/dev/null
  cgidemo=${cgidemo:-$build/main/cgi-bin/cgidemo}
  reference=${reference:-$build/reference/reference/refcgi}
fi
cgidemo=$(cd "$(dirname "$cgidemo")" && pwd -P)/$(basename "$cgidemo")
reference=$(cd "$(dirname "$reference")" && pwd -P)/$(basename "$reference")
truebin=$(command -v true | grep / || echo /bin/true)
[ -x /bin/true ] && truebin=/bin/true

rm -rf "$work"
mkdir -p "$work"
# The machine's load (1-minute average) when the measuring starts and ends:
# wall times and requests/s suffer under load, instruction counts do not.
load_start=$(cut -d' ' -f1 /proc/loadavg)
${CC:-cc} -O2 -static -Wall -Wextra -Werror "$here/feed.c" -o "$work/feed" 2>/dev/null ||
  ${CC:-cc} -O2 -Wall -Wextra -Werror "$here/feed.c" -o "$work/feed"
feed="$work/feed"
# In front of valgrind: the kernel keeps cgidemo's seccomp filter out, which
# would stop valgrind itself; cgidemo still takes (and counts) every step.
${CC:-cc} -O2 -Wall -Wextra -Werror "$root/tests/support/seccomp_kept_out.c" -o "$work/seccomp_kept_out"
kept_out="$work/seccomp_kept_out"

# ---------------------------------------------------------------- request
# The typical request as a server such as lighttpd hands it over.
typical_env() {
  cat <<'ENV'
GATEWAY_INTERFACE=CGI/1.1
SERVER_SOFTWARE=lighttpd/1.4.69
SERVER_NAME=localhost
SERVER_ADDR=127.0.0.1
SERVER_PORT=8080
SERVER_PROTOCOL=HTTP/1.1
REQUEST_METHOD=POST
REQUEST_URI=/cgi-bin/cgidemo?a=1&b=2
REQUEST_SCHEME=http
SCRIPT_NAME=/cgi-bin/cgidemo
SCRIPT_FILENAME=/srv/www/cgi-bin/cgidemo
DOCUMENT_ROOT=/srv/www
QUERY_STRING=a=1&b=2
CONTENT_TYPE=application/x-www-form-urlencoded
CONTENT_LENGTH=15
REMOTE_ADDR=127.0.0.1
REMOTE_PORT=52814
HTTP_HOST=localhost:8080
HTTP_USER_AGENT=Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0
HTTP_ACCEPT=text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8
HTTP_ACCEPT_LANGUAGE=en-GB,en;q=0.5
HTTP_ACCEPT_ENCODING=gzip, deflate, br
HTTP_REFERER=http://localhost:8080/test.htm
HTTP_ORIGIN=http://localhost:8080
HTTP_CONNECTION=keep-alive
HTTP_CONTENT_LENGTH=15
PATH=/usr/local/bin:/usr/bin:/bin
ENV
}
typical_env >"$work/typical.env"
printf 'item=red+apples' >"$work/typical.body"

# with_env ENVFILE COMMAND...: runs COMMAND with exactly the variables of
# ENVFILE (one NAME=value a line).
with_env() {
  local file=$1
  shift
  local vars=()
  mapfile -t vars <"$file"
  env -i "${vars[@]}" "$@"
}

# Both programs must answer the typical request with a whole page before
# anything is timed.
for program in "$reference" "$cgidemo"; do
  page="$work/$(basename "$program").page"
  with_env "$work/typical.env" "$program" <"$work/typical.body" | cat >"$page"
  grep -q '^Content-Type: text/html' "$page" && grep -q 'red apples' "$page" &&
    grep -q '^PATH=/usr/local/bin:/usr/bin:/bin<br>$' "$page" || {
    echo "run.sh: $program did not answer the typical request with a page:" >&2
    head -20 "$page" >&2
    exit 1
  }
done
page_lines=$(wc -l <"$work/cgidemo.page")
ref_lines=$(wc -l <"$work/refcgi.page")

# ---------------------------------------------------------------- instructions
# instructions NAME ENVFILE BODYFILE PROGRAM: instructions of one run.
instructions() {
  local name=$1 envfile=$2 bodyfile=$3 program=$4
  with_env "$envfile" "$kept_out" valgrind --tool=callgrind --dump-instr=no \
    --callgrind-out-file="$work/$name.callgrind" "$program" <"$bodyfile" 2>"$work/$name.valgrind" | cat >/dev/null
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$name.valgrind"
}

say "instructions (callgrind)"
ir_true=$(instructions true "$work/typical.env" "$work/typical.body" "$truebin")
ir_ref=$(instructions reference "$work/typical.env" "$work/typical.body" "$reference")
ir_cgi=$(instructions cgidemo "$work/typical.env" "$work/typical.body" "$cgidemo")

# ---------------------------------------------------------------- wall time
# One hyperfine round over the four commands, in changing order; prints the
# four medians in seconds, in the fixed order true, feed+true, reference,
# cgidemo.
hyperfine_round() {
  local json=$1 order=$2
  local cmds=("$truebin" "$feed $work/typical.body $truebin" "$feed $work/typical.body $reference"
    "$feed $work/typical.body $cgidemo")
  local run=()
  for i in $order; do run+=("${cmds[$i]}"); done
  with_env "$work/typical.env" hyperfine -N --output=pipe --style none -w "$warmup" -r "$runs" \
    --export-json "$json" "${run[@]}" >/dev/null
  python3 - "$json" "${cmds[@]}" <<'PY'
import json, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print(" ".join(repr(results[c]) for c in sys.argv[2:]))
PY
}

say "wall time (hyperfine, $rounds rounds of $runs runs)"
orders=("0 1 2 3" "3 2 1 0" "1 3 0 2" "2 0 3 1" "0 3 1 2")
: >"$work/wall.txt"
for ((r = 0; r < rounds; r++)); do
  hyperfine_round "$work/hyperfine-$r.json" "${orders[$((r % ${#orders[@]}))]}" >>"$work/wall.txt"
done

# ---------------------------------------------------------------- peak memory
# peak_kib RUNS ENVFILE BODYFILE PROGRAM: median maximum resident set size.
peak_kib() {
  local n=$1 envfile=$2 bodyfile=$3 program=$4
  for ((i = 0; i < n; i++)); do
    with_env "$envfile" /usr/bin/time -v -o "$work/time.txt" "$program" <"$bodyfile" | cat >/dev/null
    sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/time.txt"
  done | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

say "peak memory (/usr/bin/time -v, $rss_runs runs)"
# Interleaved, so that a change of the machine's state hits all three alike.
: >"$work/rss.txt"
for ((i = 0; i < rss_runs; i++)); do
  echo "$(peak_kib 1 "$work/typical.env" "$work/typical.body" "$truebin")" \
    "$(peak_kib 1 "$work/typical.env" "$work/typical.body" "$reference")" \
    "$(peak_kib 1 "$work/typical.env" "$work/typical.body" "$cgidemo")" >>"$work/rss.txt"
done

# ---------------------------------------------------------------- requests/s
say "requests per second (wrk, lighttpd mod_cgi, ${wrk_seconds}s each)"
www="$work/www"
mkdir -p "$www/cgi-bin"
cp "$cgidemo" "$(dirname "$cgidemo")/libquenmark.so" "$www/cgi-bin/"
cp "$reference" "$(dirname "$reference")/librefcgi.so" "$www/cgi-bin/"
cat >"$work/post.lua" <<'LUA'
wrk.method = "POST"
wrk.body = "item=red+apples"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
# The server the tests use (scripts/lighttpd.sh), without the access log's
# write per request.
. "$root/scripts/lighttpd.sh"
trap lighttpd_stop EXIT
lighttpd_start "$work/lighttpd" "$www" "$www/cgi-bin" --no-access-log
port=$LIGHTTPD_PORT
# wrk_rate PROGRAM: requests per second; fails when any answer is no page.
wrk_rate() {
  local log="$work/wrk-$1.txt"
  wrk -t2 -c4 -d"${wrk_seconds}s" -s "$work/post.lua" "http://127.0.0.1:$port/cgi-bin/$1?a=1&b=2" >"$log"
  if grep -q 'Non-2xx' "$log" || ! grep -q 'Requests/sec' "$log"; then
    echo "run.sh: lighttpd did not serve $1:" >&2
    cat "$log" "$work/lighttpd/lighttpd-error.log" >&2
    return 1
  fi
  sed -n 's/^Requests\/sec: *//p' "$log"
}
rps_ref=$(wrk_rate refcgi)
rps_cgi=$(wrk_rate cgidemo)
rps_ref2=$(wrk_rate refcgi)
rps_cgi2=$(wrk_rate cgidemo)
lighttpd_stop

# ---------------------------------------------------------------- scaling
# A request that differs from the typical one in one dimension.
# make_body KIND BYTES FILE: a posted body of that many bytes, of one kind:
# form, a realistic form body; markup, markup-heavy text with escapes.
make_body() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys
kind, size, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if kind == "form":
    # A message form as a browser posts it, with markup and quotes typed raw.
    unit = ("name=Ren%C3%A9e+O%27Brien&email=renee%40example.org&subject=Caf%C3%A9+order+%2312"
            "&message=Hello%2C+I+would+like+<b>two</b>+\"large\"+coffees+&+a+croissant+for+'tomorrow'"
            "+at+9%3A30.+Gr%C3%BC%C3%9Fe+aus+Z\u00fcrich+und+\u6771\u4eac+-+50%+off?+%ZZ+%4+<i>ok</i>&").encode()
else:
    # Markup pasted into a form, raw and escaped: a quarter of the bytes
    # are & < > " ' or part of a %XX escape.
    unit = ("snippet=<p class=\"note\">Tom & Jerry's <a href=\"/x?a=1&b=2\">page</a></p> "
            "%3Cdiv%3Eescaped text%3C%2Fdiv%3E <br/> 'quoted' and \"double\" words <em>emphasis</em>&").encode()
head = b"item="
data = head + unit * ((size - len(head)) // len(unit) + 1)
open(path, "wb").write(data[:size])
PY
}
body_env() {  # body_env BYTES FILE
  sed "s/^CONTENT_LENGTH=.*/CONTENT_LENGTH=$1/; s/^HTTP_CONTENT_LENGTH=.*/HTTP_CONTENT_LENGTH=$1/" \
    "$work/typical.env" >"$2"
}
many_env() {  # many_env COUNT FILE: the typical variables and COUNT more headers
  { typical_env; seq -f 'HTTP_X_FORWARDED_%05g=proxy.example.net' 1 "$1"; } >"$2"
}
query_env() {  # query_env ENTRIES FILE: a query string of that many entries
  python3 - "$1" "$work/typical.env" "$2" <<'PY'
import sys
count, source, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
query = "&".join(["k"] * count)
lines = []
for line in open(source).read().splitlines():
    if line.startswith("QUERY_STRING="):
        line = "QUERY_STRING=" + query
    elif line.startswith("REQUEST_URI="):
        line = "REQUEST_URI=/cgi-bin/cgidemo?" + query
    lines.append(line)
open(target, "w").write("\n".join(lines) + "\n")
PY
}

# wall_median ENVFILE BODYFILE PROGRAM: median seconds over scale_runs runs.
wall_median() {
  with_env "$1" hyperfine -N --output=pipe --style none -w 1 -r "$scale_runs" \
    --export-json "$work/scale.json" "$feed $2 $3" >/dev/null
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/scale.json"
}

say "scaling series"
: >"$work/scale.txt"
typical_wall=$(wall_median "$work/typical.env" "$work/typical.body" "$cgidemo")
# scale_point KIND SIZE ENVFILE BODYFILE [peak]: instructions, wall time and,
# when asked, peak memory of cgidemo for one request.
scale_point() {
  local ir t m=-
  ir=$(instructions "$1-$2" "$3" "$4" "$cgidemo")
  t=$(wall_median "$3" "$4" "$cgidemo")
  [ "${5:-}" = peak ] && m=$(peak_kib "$scale_runs" "$3" "$4" "$cgidemo")
  rm -f "$work/$1-$2.callgrind"
  echo "$1 $2 $ir $t $m" >>"$work/scale.txt"
}
for size in $body_small $body_big; do
  make_body form "$size" "$work/body-$size"
  body_env "$size" "$work/body-$size.env"
  scale_point body "$size" "$work/body-$size.env" "$work/body-$size" peak
  rm -f "$work/body-$size"
done
# Instructions per body byte, marginal, for both kinds of body, in the C
# locale (no locale named, as under a web server) and in a UTF-8 one.
say "instructions per body byte ($marginal_small and $marginal_big bytes, form and markup, C and UTF-8 locale)"
: >"$work/marginal.txt"
for kind in form markup; do
  for size in $marginal_small $marginal_big; do
    make_body "$kind" "$size" "$work/body-$size"
    body_env "$size" "$work/body-$size.env"
    { cat "$work/body-$size.env"; echo LC_ALL=C.UTF-8; } >"$work/body-$size-utf8.env"
    for locale in C UTF-8; do
      envfile="$work/body-$size.env"
      [ $locale = UTF-8 ] && envfile="$work/body-$size-utf8.env"
      echo "$kind $locale $size $(instructions "marginal-$kind-$locale-$size" "$envfile" "$work/body-$size" "$cgidemo")" \
        >>"$work/marginal.txt"
    done
    rm -f "$work/body-$size" "$work/marginal-$kind-"*"-$size.callgrind"
  done
done
for count in $env_small $env_big; do
  many_env "$count" "$work/env-$count.env"
  scale_point env "$count" "$work/env-$count.env" "$work/typical.body"
done
for count in $query_small $query_big; do
  query_env "$count" "$work/query-$count.env"
  scale_point query "$count" "$work/query-$count.env" "$work/typical.body"
done

# ---------------------------------------------------------------- report
say "writing $out"
# Where cgidemo's start-up instructions go: the callgrind profile, inclusive.
for name in reference cgidemo; do
  callgrind_annotate --inclusive=yes --threshold=100 "$work/$name.callgrind" 2>/dev/null |
    awk '/^-+$/ {rule++} rule >= 3 && /[0-9] \(/ {print}' >"$work/$name.profile"
done

machine="$(uname -srm), $(sed -n 's/^model name[[:space:]]*: //{p;q}' /proc/cpuinfo), $(nproc) cores"
# json_text TEXT: TEXT as a JSON string.
json_text() {
  local text=${1//\\/\\\\}
  printf '"%s"' "${text//\"/\\\"}"
}
cat >"$work/measurements.json" <<JSON
{
  "quick": $([ $quick = 1 ] && echo true || echo false),
  "machine": $(json_text "$machine"),
  "date": $(json_text "$(date -u '+%Y-%m-%d %H:%M UTC')"),
  "instructions": {"true": $ir_true, "reference": $ir_ref, "cgidemo": $ir_cgi},
  "requests_per_second": {"reference": [$rps_ref, $rps_ref2], "cgidemo": [$rps_cgi, $rps_cgi2]},
  "typical_wall_with_feed": $typical_wall,
  "page_lines": $page_lines,
  "reference_lines": $ref_lines,
  "rounds": $rounds,
  "runs": $runs,
  "rss_runs": $rss_runs,
  "wrk_seconds": $wrk_seconds,
  "load_average": [$load_start, $(cut -d' ' -f1 /proc/loadavg)],
  "cores": $(nproc)
}
JSON
doc_args=()
if [ $update_doc = 1 ]; then
  say "updating docs/performance.md"
  doc_args=(--doc "$root/docs/performance.md")
fi
python3 "$here/report.py" "$work" "$out" "${doc_args[@]}"
cat "$out"
