# Sourced by the newcomer tests: a fresh copy of the minimal Debian root that
# root.sh keeps, and commands run in it (in_root.sh).
#   root_copy <work folder>      sets ROOT to <work folder>/root, the copy
#   in_root [NAME=VALUE...] <command...>   in_root.sh in ROOT
newcomer_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

root_copy() {
  local cached
  cached=$("$newcomer_dir/root.sh") || return 1
  ROOT=$1/root
  rm -rf "$ROOT"
  cp -a "$cached" "$ROOT"
  # The machine's name service, so the root's apt finds the archive.
  cp -L /etc/resolv.conf "$ROOT/etc/resolv.conf"
}

in_root() { "$newcomer_dir/in_root.sh" "$ROOT" "$@"; }

# record_service_requests: in ROOT, service_request_recorder.sh takes the
# place of invoke-rc.d and deb-systemd-invoke (diverted: an upgrade of
# init-system-helpers puts its own beside it, not over it), and
# /run/systemd/system makes the root look booted with systemd, where
# maintainer scripts call both.
record_service_requests() {
  local tool
  mkdir -p "$ROOT/run/systemd/system"
  for tool in /usr/sbin/invoke-rc.d /usr/bin/deb-systemd-invoke; do
    chroot "$ROOT" dpkg-divert --quiet --local --no-rename --add "$tool" || return 1
    install -m 755 "$newcomer_dir/service_request_recorder.sh" "$ROOT$tool" || return 1
  done
}

# service_requests: what the recorders took down, one request a line.
service_requests() { cat "$ROOT/var/log/service-requests" 2>/dev/null || true; }

# service_starts_allowed: the recorded requests to start or restart a
# service that were allowed, one a line.
service_starts_allowed() {
  service_requests | grep -E '^[^ ]+ [^ ]+ (.* )?\(?(start|restart)\)?( .*)?: allowed ' || true
}
