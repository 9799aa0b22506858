#!/usr/bin/env bash
# Installs what the demo and the web tests need, when it is missing: lighttpd,
# and nginx with fcgiwrap for the test of the package's nginx example
# (nginx-light, unless some nginx is there); with the browser (the default)
# also Node.js with npm, Debian's chromium and the test driver
# playwright-core (npm ci in tests/web). --no-browser leaves the browser
# parts out.
# Safe to run again: it does nothing once all are there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

browser=1
for arg in "$@"; do
  case "$arg" in
    --no-browser) browser=0 ;;
  esac
done

. "$root/scripts/apt-packages.sh"

missing=()
installed lighttpd || missing+=(lighttpd)
[ -x /usr/sbin/nginx ] || missing+=(nginx-light)
installed fcgiwrap || missing+=(fcgiwrap)
if [ "$browser" = 1 ]; then
  installed chromium || missing+=(chromium)
  # Node may come from elsewhere than Debian (its npm then comes with it).
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
  # Some font, so the screenshots show text.
  # (grep reads the whole list: with -q, fc-list's SIGPIPE fails the pipe.)
  fc-list 2>/dev/null | grep . >/dev/null || missing+=(fonts-dejavu-core)
fi
install_packages "${missing[@]}"

if [ "$browser" = 1 ]; then
  # npm ci again only when the lock file changed since the last install.
  web="$root/tests/web"
  if [ ! -f "$web/node_modules/.package-lock.json" ] ||
     [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    (cd "$web" && npm ci --no-audit --no-fund)
  fi
fi
