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
