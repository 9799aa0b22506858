#!/usr/bin/env bash
# The demo: installs what is missing, builds the program, and serves the
# companion form TEST.HTM and the program through lighttpd in the foreground
# on 127.0.0.1:${PORT:-8080}. Ctrl-C stops it. BUILD_DIR selects another
# build folder.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --no-browser
BUILD_DIR=${BUILD_DIR:-build}
PORT=${PORT:-8080}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j"$(nproc)" --target cgidemo quenmark

state="$BUILD_DIR/demo"
mkdir -p "$state"
./scripts/lighttpd-conf.sh --docroot web --cgi-bin "$BUILD_DIR/cgi-bin" --port "$PORT" \
  --state-dir "$state" > "$state/lighttpd.conf"
lighttpd -tt -f "$state/lighttpd.conf"

state=$(cd "$state" && pwd -P)
cat <<MSG

  Open http://127.0.0.1:$PORT/ (TEST.HTM) in a browser.
  The program's log entries go to $state/cgidemo.log,
  lighttpd's own messages to $state/lighttpd-error.log.
  Press Ctrl-C to stop.

MSG
# lighttpd shuts down on the SIGINT that Ctrl-C sends.
exec lighttpd -D -f "$state/lighttpd.conf"
