#!/usr/bin/env bash
# The demo: installs what it needs when missing (a C++ compiler, make, CMake
# and lighttpd; with sudo when not run as root; starting no service), builds
# the program, and serves the companion form TEST.HTM and the program
# through lighttpd on 127.0.0.1:${PORT:-8080}. Ctrl-C stops it. BUILD_DIR
# selects another build folder.
set -euo pipefail
cd "$(dirname "$0")"
BUILD_DIR=${BUILD_DIR:-build}
PORT=${PORT:-8080}
case "$PORT" in '' | *[!0-9]*) echo "PORT must be a number, not '$PORT'" >&2; exit 2 ;; esac

. scripts/apt-packages.sh
. scripts/lighttpd.sh

# Something already answering on the port: say so before building anything.
busy_message() {
  echo "Port $PORT on 127.0.0.1 is already in use. Stop what listens there, or pick another port:" >&2
  echo "    PORT=8081 ./run.sh" >&2
}
if port_answers "$PORT"; then busy_message; exit 1; fi

# What the demo needs, from Debian's packages (the test suite needs more:
# ./test.sh installs that), installed as ./test.sh installs: no package may
# start its service (lighttpd's would take port 80).
if command -v dpkg-query >/dev/null; then
  mapfile -t missing < <(missing_packages g++ make cmake lighttpd)
  if [ ${#missing[@]} -gt 0 ]; then
    with_sudo=
    [ "$(id -u)" = 0 ] || with_sudo=", with sudo"
    echo "Installing ${missing[*]} (apt-get$with_sudo)"
    install_packages_with_sudo "${missing[@]}"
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
state=$(cd "$state" && pwd -P)
trap lighttpd_stop EXIT
if ! lighttpd_start --port "$PORT" "$state" web "$BUILD_DIR/cgi-bin"; then
  # The port may have been taken while building.
  if port_answers "$PORT"; then busy_message; fi
  exit 1
fi
cat <<MSG

  Open http://127.0.0.1:$PORT/ (TEST.HTM) in a browser.
  The program's log entries go to $state/cgidemo.log,
  lighttpd's own messages to $state/lighttpd-error.log.
  Press Ctrl-C to stop.

MSG
# Until Ctrl-C, which stops the server.
lighttpd_serve
