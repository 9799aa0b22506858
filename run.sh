#!/usr/bin/env bash
# The demo: installs what it needs when missing (a C++ compiler, CMake and
# lighttpd; with sudo when not run as root), builds the program, and serves
# the companion form TEST.HTM and the program through lighttpd on
# 127.0.0.1:${PORT:-8080}. Ctrl-C stops it. BUILD_DIR selects another build
# folder.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}
PORT=${PORT:-8080}
case "$PORT" in '' | *[!0-9]*) echo "PORT must be a number, not '$PORT'" >&2; exit 2 ;; esac

# Something already answering on the port: say so before building anything.
port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
busy_message() {
  echo "Port $PORT on 127.0.0.1 is already in use. Stop what listens there, or pick another port:" >&2
  echo "    PORT=8081 ./run.sh" >&2
}
if port_busy "$PORT"; then busy_message; exit 1; fi

# What the demo needs, from Debian's packages (the test suite needs more:
# ./test.sh installs that).
if command -v dpkg-query >/dev/null; then
  missing=()
  for p in g++ make cmake lighttpd; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    echo "Installing ${missing[*]} (apt-get${sudo:+, with sudo})"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi
export PATH="$PATH:/usr/sbin:/sbin"
for tool in c++ cmake lighttpd; do
  command -v "$tool" >/dev/null || { echo "The demo needs $tool; please install it." >&2; exit 1; }
done

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j"$(nproc)" --target cgidemo quenmark

state="$BUILD_DIR/demo"
mkdir -p "$state"
./scripts/lighttpd-conf.sh --docroot web --cgi-bin "$BUILD_DIR/cgi-bin" --port "$PORT" \
  --state-dir "$state" > "$state/lighttpd.conf"
lighttpd -tt -f "$state/lighttpd.conf"
state=$(cd "$state" && pwd -P)

# The port may have been taken while building.
if port_busy "$PORT"; then busy_message; exit 1; fi
lighttpd -D -f "$state/lighttpd.conf" &
server=$!
# Ctrl-C reaches this script; the server in the background gets a TERM.
trap 'kill -TERM "$server" 2>/dev/null || true' INT TERM

# The banner only once the server answers.
until port_busy "$PORT"; do
  if ! kill -0 "$server" 2>/dev/null; then
    wait "$server" || true
    if grep -q "Address already in use" "$state/lighttpd-error.log" 2>/dev/null; then busy_message; exit 1; fi
    echo "lighttpd did not start; see $state/lighttpd-error.log" >&2
    exit 1
  fi
  sleep 0.1
done
cat <<MSG

  Open http://127.0.0.1:$PORT/ (TEST.HTM) in a browser.
  The program's log entries go to $state/cgidemo.log,
  lighttpd's own messages to $state/lighttpd-error.log.
  Press Ctrl-C to stop.

MSG
# Returns when Ctrl-C stopped the server (then once more for its exit).
wait "$server" || true
wait "$server" 2>/dev/null || true
