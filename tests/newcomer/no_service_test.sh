#!/usr/bin/env bash
# scripts/apt-packages.sh installs packages without starting their services
# (what ./test.sh promises: it leaves the machine's services alone). In a copy
# of the minimal root (root.sh), with nothing that forbids a start there,
# apache2 installed through install_missing leaves no Apache process behind
# and no trace of a start in its error log, and the policy-rc.d the install
# puts up is gone again; an admin's own policy-rc.d stays as it was.
#   no_service_test.sh <work folder>
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/tests/newcomer/root_session.sh"
. "$source_dir/scripts/apt-packages.sh"
work=$1
[ "$(id -u)" = 0 ] || die "needs root (debootstrap, chroot and namespaces)"
mkdir -p "$work"
work=$(cd "$work" && pwd)
root_copy "$work"
[ ! -e "$ROOT/usr/sbin/policy-rc.d" ] || die "the minimal root has a policy-rc.d: the test shows nothing"
# invoke-rc.d starts nothing where there is no /sbin/init or no runlevel (a
# root made for a chroot); a booted machine has both. Stand-ins for the two
# make it act as on a machine booted with sysvinit into runlevel 5, where it
# starts a service that the package enabled through its init script.
for tool in init runlevel; do
  [ ! -e "$ROOT/sbin/$tool" ] || die "the minimal root has /sbin/$tool: the test would need other stand-ins"
done
printf '#!/bin/sh\nexit 0\n' > "$ROOT/sbin/init"
printf '#!/bin/sh\necho N 5\n' > "$ROOT/sbin/runlevel"
chmod 755 "$ROOT/sbin/init" "$ROOT/sbin/runlevel"
cp "$source_dir/scripts/apt-packages.sh" "$ROOT/root/"

# Processes named apache2, in the namespace of the install.
cat > "$ROOT/root/install.sh" <<'SH'
set -euo pipefail
. /root/apt-packages.sh
install_missing "$@"
for p in /proc/[0-9]*; do
  [ "$(cat "$p/comm" 2>/dev/null)" != apache2 ] || echo "running: $(cat "$p/cmdline" | tr '\0' ' ')"
done
SH
in_root /bin/bash /root/install.sh apache2 > "$work/apache2.log" 2>&1 ||
  { tail -n 30 "$work/apache2.log" >&2; die "installing apache2 failed (see $work/apache2.log)"; }
installed apache2 "$ROOT" || die "apache2 is not installed"
if grep '^running: ' "$work/apache2.log" >&2; then fail "Apache runs after the install"; fi
if [ -s "$ROOT/var/log/apache2/error.log" ]; then
  cat "$ROOT/var/log/apache2/error.log" >&2
  fail "Apache was started (its error log has lines)"
fi
if [ -e "$ROOT/usr/sbin/policy-rc.d" ]; then fail "the install left /usr/sbin/policy-rc.d behind"; fi

# An admin's own policy-rc.d is kept as it is.
admins=$'#!/bin/sh\n# the admin\'s own\nexit 101\n'
printf '%s' "$admins" > "$ROOT/usr/sbin/policy-rc.d"
chmod 755 "$ROOT/usr/sbin/policy-rc.d"
in_root /bin/bash /root/install.sh less > "$work/less.log" 2>&1 ||
  { tail -n 30 "$work/less.log" >&2; die "installing less failed (see $work/less.log)"; }
[ "$(cat "$ROOT/usr/sbin/policy-rc.d"; echo .)" = "$admins." ] || fail "the admin's policy-rc.d was changed or removed"
[ -x "$ROOT/usr/sbin/policy-rc.d" ] || fail "the admin's policy-rc.d is no longer executable"

if [ "$failures" = 0 ]; then rm -rf "$ROOT"; fi
finish "apache2 installed without starting; the policy-rc.d put up for it removed, an admin's kept"
