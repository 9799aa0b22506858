#!/usr/bin/env bash
# image.sh [--print]: makes, once, the root image of the guest that runs the
# 32-bit Windows build's tests where this machine's kernel cannot run 32-bit
# programs (see guest.sh), and prints its folder:
#   /var/cache/cgidemo/guest/<release>-<hash of this script>/
#     vmlinuz, initrd.img  Debian's kernel, with an initramfs of only the
#                          virtio, 9p and ext4 modules
#     root.img             ext4 root: debootstrap --variant=minbase of this
#                          machine's Debian release and archive, wine32 of the
#                          i386 architecture, and a 32-bit Wine prefix made
#                          once at /var/lib/cgidemo/wine32-prefix
#     build.log, times     the build's output and how long its steps took
# Nothing of a build folder goes in: the tests are built on the host and the
# build folder is shared into the guest. A folder that is there and complete
# is reused; changing this script or tests/support/debian_archive.sh makes
# a new one (the old ones can be removed). CGIDEMO_GUEST_CACHE overrides /var/cache/cgidemo/guest.
# --print prints the folder without making it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../support/debian_archive.sh"
release=$debian_release
hash=$(cat "$here/image.sh" "$here/../support/debian_archive.sh" | sha256sum | cut -c1-12)
cache=${CGIDEMO_GUEST_CACHE:-/var/cache/cgidemo/guest}
out=$cache/$release-$hash
if [ "${1:-}" = --print ] || [ -f "$out/complete" ]; then
  echo "$out"
  exit 0
fi
for tool in debootstrap qemu-system-x86_64 mkfs.ext4; do
  command -v "$tool" >/dev/null ||
    { echo "image.sh needs $tool (scripts/install-deps.sh installs qemu-system-x86 and debootstrap)" >&2; exit 1; }
done
mkdir -p "$cache"
# One build at a time; a second caller waits for it and reuses its image.
exec 9>"$cache/.lock"
flock 9
if [ -f "$out/complete" ]; then echo "$out"; exit 0; fi
rm -rf "$out"
mkdir -p "$out"
work=$out/work
root=$work/root
exec 3>&1 4>&2 >"$out/build.log" 2>&1
cleanup() {
  local status=$?
  for m in proc sys; do umount "$root/$m" 2>/dev/null || true; done
  [ $status = 0 ] || { tail -20 "$out/build.log"; echo "image.sh failed: $out/build.log"; } >&4
}
trap cleanup EXIT
step_start=$SECONDS
step() {
  echo "$1: $((SECONDS - step_start)) s" >>"$out/times"
  step_start=$SECONDS
}

# The Debian archive this machine installs from (see debian_archive.sh).
mirror=$debian_mirror sources=$debian_sources
[ -n "$mirror" ] || { echo "no Debian archive for $release in /etc/apt/sources.list*"; exit 1; }
echo "archive: $mirror; sources:"
echo "$sources"

debootstrap --variant=minbase --arch=amd64 --include=iproute2 "$release" "$root" "$mirror"
step debootstrap
debian_sources_list >"$root/etc/apt/sources.list"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
in_root dpkg --add-architecture i386
in_root apt-get update -q
# The initramfs holds only what mounts the root and the shares.
in_root apt-get install -y -q --no-install-recommends initramfs-tools
echo 'MODULES=list' >"$root/etc/initramfs-tools/conf.d/cgidemo"
printf '%s\n' virtio_pci virtio_blk virtio_net ext4 9p 9pnet_virtio >>"$root/etc/initramfs-tools/modules"
in_root apt-get install -y -q --no-install-recommends linux-image-amd64 wine32:i386
step packages
cp -L "$root/vmlinuz" "$out/vmlinuz"
cp -L "$root/initrd.img" "$out/initrd.img"
# Kept small: no kernel (it boots from outside), no modules beyond the
# initramfs's, no documentation, no package lists.
in_root apt-get clean
rm -rf "$root"/boot/* "$root"/lib/modules "$root"/var/lib/apt/lists/* "$root"/usr/share/doc \
  "$root"/usr/share/man "$root"/usr/share/info
umount "$root/sys" "$root/proc"

# The guest's first process: mounts, the network of qemu's user networking,
# the build folder shared at its host path, then either makes the Wine
# prefix and powers off, or runs the agent that runs the tests' commands
# (see guest.sh). Its settings come on the kernel's command line:
#   cgidemo.share=<tag>:<path>  a 9p share mounted at <path> (repeated)
#   cgidemo.agent=<path> cgidemo.port=<port>  the agent and its port
#   cgidemo.make_prefix=1       make the Wine prefix, then power off
mkdir -p "$root/usr/local/sbin" "$root/var/lib/cgidemo"
cat >"$root/usr/local/sbin/cgidemo-init" <<'INIT'
#!/bin/sh
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
mount -o remount,rw /
ip link set lo up
ip link set eth0 up
ip addr add 10.0.2.15/24 dev eth0
ip route add default via 10.0.2.2
agent= port= make_prefix=
for word in $(cat /proc/cmdline); do
  case $word in
    cgidemo.share=*)
      share=${word#cgidemo.share=}
      mkdir -p "${share#*:}"
      mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288,access=client "${share%%:*}" "${share#*:}" ||
        echo "cgidemo-init: could not mount ${share%%:*} at ${share#*:}" ;;
    cgidemo.agent=*) agent=${word#cgidemo.agent=} ;;
    cgidemo.port=*) port=${word#cgidemo.port=} ;;
    cgidemo.make_prefix=1) make_prefix=1 ;;
  esac
done
poweroff() {
  sync
  mount -o remount,ro / 2>/dev/null
  echo o >/proc/sysrq-trigger
  sleep 60
}
if [ -n "$make_prefix" ]; then
  export WINEPREFIX=/var/lib/cgidemo/wine32-prefix WINEARCH=win32 WINEDEBUG=-all
  rm -rf "$WINEPREFIX"
  if /usr/lib/wine/wine wineboot --init </dev/null && /usr/lib/wine/wineserver --wait &&
     [ -f "$WINEPREFIX/system.reg" ]; then
    echo "cgidemo-init: prefix made"
  else
    echo "cgidemo-init: prefix failed"
  fi
  poweroff
fi
echo "cgidemo-init: starting $agent on port $port"
exec "$agent" "$port"
INIT
chmod 755 "$root/usr/local/sbin/cgidemo-init"
echo cgidemo-guest >"$root/etc/hostname"
step "root folder"

size=$(( $(du -sm "$root" | cut -f1) + 1536 ))
mkfs.ext4 -q -F -L cgidemo-root -d "$root" "$out/root.img" "${size}M"
rm -rf "$work"
step "ext4 image"

# The prefix, made in the guest itself (the only place its 32-bit loader runs).
timeout 3600 qemu-system-x86_64 -nodefaults -no-user-config -nographic -no-reboot \
  -accel tcg,thread=multi,tb-size=512 -cpu max,-smap -smp 2 -m 3G \
  -kernel "$out/vmlinuz" -initrd "$out/initrd.img" \
  -append "root=/dev/vda rw console=ttyS0 panic=-1 init=/usr/local/sbin/cgidemo-init cgidemo.make_prefix=1" \
  -drive file="$out/root.img",format=raw,if=virtio,cache=unsafe \
  -serial file:"$out/prefix.log" -monitor none
grep -q 'cgidemo-init: prefix made' "$out/prefix.log" ||
  { echo "the Wine prefix was not made (see $out/prefix.log)"; exit 1; }
step "Wine prefix"
du -sh --apparent-size "$out/root.img" >>"$out/times"
du -sh "$out/root.img" >>"$out/times"
touch "$out/complete"
echo "$out" >&3
