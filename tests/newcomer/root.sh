#!/usr/bin/env bash
# root.sh [--print]: makes, once, a minimal Debian root for the newcomer
# tests (debootstrap --variant=minbase of this machine's release, from the
# archive its apt sources name, the same suites in the root's sources.list)
# and prints its folder:
#   /var/cache/cgidemo/newcomer/<release>-<hash of this script>/root
# The tests copy it and change only their copies. A root that is there and
# complete is reused; changing this script or tests/support/debian_archive.sh
# makes a new one (the old ones can be removed). CGIDEMO_NEWCOMER_CACHE
# overrides /var/cache/cgidemo/newcomer. --print prints the folder without
# making it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../support/debian_archive.sh"
hash=$(cat "$here/root.sh" "$here/../support/debian_archive.sh" | sha256sum | cut -c1-12)
cache=${CGIDEMO_NEWCOMER_CACHE:-/var/cache/cgidemo/newcomer}
out=$cache/$debian_release-$hash
if [ "${1:-}" = --print ] || [ -f "$out/complete" ]; then
  echo "$out/root"
  exit 0
fi
export PATH="$PATH:/usr/sbin:/sbin"
command -v debootstrap >/dev/null ||
  { echo "root.sh needs debootstrap (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -n "$debian_mirror" ] || { echo "no Debian archive for $debian_release in /etc/apt/sources.list*" >&2; exit 1; }
mkdir -p "$cache"
# One build at a time; a second caller waits for it and reuses its root.
exec 9>"$cache/.lock"
flock 9
if [ -f "$out/complete" ]; then echo "$out/root"; exit 0; fi
rm -rf "$out"
mkdir -p "$out"
started=$SECONDS
if ! debootstrap --variant=minbase "$debian_release" "$out/root" "$debian_mirror" >"$out/build.log" 2>&1; then
  tail -20 "$out/build.log" >&2
  echo "root.sh: debootstrap failed: $out/build.log" >&2
  exit 1
fi
debian_sources_list >"$out/root/etc/apt/sources.list"
echo "debootstrap: $((SECONDS - started)) s" >"$out/times"
touch "$out/complete"
echo "$out/root"
