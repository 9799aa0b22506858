#!/usr/bin/env bash
# image.sh <guest> [--print|--start]: makes, once, the root image of a guest machine
# that runs go through (tests/runs.cmake, GUEST; see guest.sh and
# machine.sh, which gives the guest's qemu, kernel and packages), and prints
# its folder:
#   /var/cache/cgidemo/guest/<release>-<guest>-<hash of this script, machine.sh
#   and tests/support/debian_archive.sh>/
#     vmlinuz, initrd.img  Debian's kernel, with an initramfs of only the
#                          virtio, 9p and ext4 modules
#     root.img             ext4 root: debootstrap --variant=minbase of this
#                          machine's Debian release and archive, for the
#                          guest's architecture, with the row's packages (and,
#                          where the row says wine, a Wine prefix made once at
#                          /var/lib/cgidemo/wine-prefix)
#     build.log, times     the build's output and how long its steps took
# Nothing of a build folder goes in: the tests are built on the host and the
# build folder is shared into the guest. A folder that is there and complete
# is reused; changing this script, machine.sh or debian_archive.sh makes a
# new one (the old ones can be removed). CGIDEMO_GUEST_CACHE overrides
# /var/cache/cgidemo/guest. --print prints the folder without making it.
#
# Where the guest is of another architecture (machine.sh's foreign), this
# machine cannot run its programs: the root is debootstrap's first stage,
# the release's required packages unpacked here (the C library and its
# loader, the shell, coreutils, mount), with the guest's static busybox for
# what the first process needs beyond them (ip); the initramfs is made here
# from the kernel package and that busybox. The second stage (the packages'
# maintainer scripts) is not run: under software emulation it unpacked about
# one package a minute on a loaded machine, and nothing the tests run needs
# it. The row's packages are unpacked the same way, from the archive's index
# of their architecture, without their dependencies (the row names each).
# Otherwise the root is finished here in a chroot, and the initramfs is
# Debian's own (initramfs-tools).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
guest=${1:?usage: image.sh <guest> [--print]}
eval "$("$here/machine.sh" "$guest")"
. "$here/../support/debian_archive.sh"
release=$debian_release
hash=$(cat "$here/image.sh" "$here/machine.sh" "$here/../support/debian_archive.sh" | sha256sum | cut -c1-12)
cache=${CGIDEMO_GUEST_CACHE:-/var/cache/cgidemo/guest}
out=$cache/$release-$guest-$hash
if [ "${2:-}" = --print ] || [ -f "$out/complete" ]; then
  echo "$out"
  exit 0
fi
# --start: makes it in the background (the build starts it so, and the test
# that waits for it, <run>.prepare, runs this script again, which waits for
# that one); its output is in the image's build.log.
if [ "${2:-}" = --start ]; then
  setsid "$0" "$guest" </dev/null >/dev/null 2>&1 &
  exit 0
fi
for tool in debootstrap "$qemu" mkfs.ext4; do
  command -v "$tool" >/dev/null ||
    { echo "image.sh needs $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
mkdir -p "$cache"
# One build of a guest at a time; a second caller waits for it and reuses its image.
exec 9>"$cache/.lock-$guest"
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

# The Debian archive this machine installs from: the release's own suite
# and its updates and security suites (tests/support/debian_archive.sh,
# sourced above).
sources=$debian_sources
mirror=$debian_mirror
[ -n "$mirror" ] || { echo "no Debian archive for $release in /etc/apt/sources.list*"; exit 1; }
echo "guest: $guest; archive: $mirror; sources:"
echo "$sources"

# The first process (see the end of this script) and the guest's share of
# the boot: qemu for this guest, from its image, with a kernel command line.
boot() {
  local log=$1 append=$2
  timeout 3600 "$qemu" -nodefaults -no-user-config -nographic -no-reboot \
    -accel tcg,thread=multi,tb-size=512 $machine -smp 2 -m 3G \
    -kernel "$out/vmlinuz" -initrd "$out/initrd.img" \
    -append "root=/dev/vda rw console=$console panic=-1 init=/usr/local/sbin/cgidemo-init $append" \
    -drive file="$out/root.img",format=raw,if=virtio,cache=unsafe \
    -serial file:"$log" -monitor none
}

if [ "$foreign" = no ]; then
  debootstrap --variant=minbase --arch="$guest" --include=iproute2 "$release" "$root" "$mirror"
  step debootstrap
  debian_sources_list >"$root/etc/apt/sources.list"
  mount -t proc proc "$root/proc"
  mount -t sysfs sys "$root/sys"
  in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
  for arch in $(tr ' ' '\n' <<<"$packages" | sed -n 's/.*:\(.*\)/\1/p' | sort -u); do
    in_root dpkg --add-architecture "$arch"
  done
  in_root apt-get update -q
  # The initramfs holds only what mounts the root and the shares.
  in_root apt-get install -y -q --no-install-recommends initramfs-tools
  echo 'MODULES=list' >"$root/etc/initramfs-tools/conf.d/cgidemo"
  printf '%s\n' virtio_pci virtio_blk virtio_net ext4 9p 9pnet_virtio >>"$root/etc/initramfs-tools/modules"
  # shellcheck disable=SC2086
  in_root apt-get install -y -q --no-install-recommends "$kernel" $packages
  step packages
  cp -L "$root/vmlinuz" "$out/vmlinuz"
  cp -L "$root/initrd.img" "$out/initrd.img"
  # Kept small: no kernel (it boots from outside), no modules beyond the
  # initramfs's, no documentation, no package lists.
  in_root apt-get clean
  rm -rf "$root"/boot/* "$root"/lib/modules "$root"/var/lib/apt/lists/*
  umount "$root/sys" "$root/proc"
else
  # The kernel package's file in the release's archive, found through the
  # metapackage's dependency in the index.
  mkdir -p "$work"
  # field <architecture> <package> <field>: the field of the package in the
  # release's index of that architecture (fetched once).
  field() {
    local index=$work/Packages-$1
    [ -s "$index" ] || curl -fsSL "$mirror/dists/$release/main/binary-$1/Packages.xz" | xz -d >"$index"
    awk -v p="$2" -v f="$3" '$1 == "Package:" { in_p = ($2 == p) } in_p && $1 == f ":" { sub(/^[^:]*: */, ""); print; exit }' "$index"
  }
  image_package=$(field "$guest" "$kernel" Depends | sed 's/[ ,(].*//')
  curl -fsSL -o "$work/kernel.deb" "$mirror/$(field "$guest" "$image_package" Filename)"
  debootstrap --foreign --variant=minbase --arch="$guest" --include=busybox-static "$release" "$root" "$mirror"
  debian_sources_list >"$root/etc/apt/sources.list"
  step "debootstrap, first stage"
  # The initramfs: the guest's static busybox, the modules that mount the
  # root and the shares (with those they need, in order), and an /init that
  # loads them and starts the root's own first process.
  kernel_tree=$work/kernel
  dpkg-deb -x "$work/kernel.deb" "$kernel_tree"
  version=$(ls "$kernel_tree/lib/modules")
  depmod -b "$kernel_tree" "$version"
  cp "$kernel_tree"/boot/vmlinuz-* "$out/vmlinuz"
  initramfs=$work/initramfs
  mkdir -p "$initramfs"/{bin,dev,proc,sys,newroot,modules}
  dpkg-deb --fsys-tarfile "$root"/var/cache/apt/archives/busybox-static_*.deb | tar -xf - -C "$work" ./bin/busybox
  cp "$work/bin/busybox" "$initramfs/bin/busybox"
  # The root as the first stage left it, with what the second stage would
  # have set up that the first process and the tests use: /bin/sh, the
  # system's users and groups, busybox for ip; no package archives.
  mkdir -p "$root/usr/local/bin"
  cp "$work/bin/busybox" "$root/usr/local/bin/busybox"
  [ -e "$root/usr/bin/sh" ] || ln -s dash "$root/usr/bin/sh"
  # (debootstrap leaves /proc a link to the host's in a container.)
  if [ -L "$root/proc" ]; then rm "$root/proc"; mkdir "$root/proc"; fi
  for f in passwd group; do
    [ -s "$root/etc/$f" ] || cp "$root/usr/share/base-passwd/$f.master" "$root/etc/$f"
  done
  # The row's packages (<package>[:<architecture>]), unpacked into the root
  # through its merged-/usr links.
  for p in $packages; do
    name=${p%%:*} arch=$guest
    [ "$name" = "$p" ] || arch=${p#*:}
    file=$(field "$arch" "$name" Filename)
    [ -n "$file" ] || { echo "no package $name for $arch in $mirror ($release)"; exit 1; }
    curl -fsSL -o "$work/package.deb" "$mirror/$file"
    dpkg-deb --fsys-tarfile "$work/package.deb" | tar -xf - -C "$root" --keep-directory-symlink
    rm "$work/package.deb"
  done
  [ -z "$packages" ] || step "packages: $packages"
  rm -rf "$root/var/cache/apt/archives"/*.deb
  : >"$initramfs/modules/order"
  for module in virtio_mmio virtio_pci virtio_blk virtio_net ext4 9p 9pnet_virtio; do
    modprobe -d "$kernel_tree" -S "$version" --show-depends "$module" | while read -r how path _; do
      [ "$how" = insmod ] || continue
      name=$(basename "$path")
      grep -qx "$name" "$initramfs/modules/order" && continue
      cp "$path" "$initramfs/modules/$name"
      echo "$name" >>"$initramfs/modules/order"
    done
  done
  cat >"$initramfs/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for module in $(cat /modules/order); do
  case $module in *.xz) xz -d -c "/modules/$module" >/tmp.ko; insmod /tmp.ko; rm /tmp.ko ;;
                  *) insmod "/modules/$module" ;; esac
done
for _ in $(seq 100); do [ -b /dev/vda ] && break; sleep 0.1; done
mount -t ext4 -o rw /dev/vda /newroot || { echo "initramfs: no root"; poweroff -f; }
init=/sbin/init
for word in $(cat /proc/cmdline); do
  case $word in init=*) init=${word#init=} ;; esac
done
umount /proc /sys /dev
exec switch_root /newroot "$init"
INIT
  chmod 755 "$initramfs/init"
  (cd "$initramfs" && find . | LC_ALL=C sort | cpio -o -H newc --quiet | gzip -1) >"$out/initrd.img"
  step "kernel and initramfs"
fi
rm -rf "$root"/usr/share/doc "$root"/usr/share/man "$root"/usr/share/info

# The guest's first process: mounts, the network of qemu's user networking,
# the build folder shared at its host path, then either makes the Wine
# prefix and powers off, or runs the agent that runs the tests' commands
# (see guest.sh). Its settings come on the kernel's command line:
#   cgidemo.share=<tag>:<path>  a 9p share mounted at <path> (repeated)
#   cgidemo.cache=<mode>        the shares' 9p cache mode (cache=), none unless given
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
command -v ip >/dev/null || ip() { busybox ip "$@"; }
ip link set lo up
ip link set eth0 up
ip addr add 10.0.2.15/24 dev eth0
ip route add default via 10.0.2.2
agent= port= make_prefix= shares= cache=none
for word in $(cat /proc/cmdline); do
  case $word in
    cgidemo.share=*) shares="$shares ${word#cgidemo.share=}" ;;
    cgidemo.cache=*) cache=${word#cgidemo.cache=} ;;
    cgidemo.agent=*) agent=${word#cgidemo.agent=} ;;
    cgidemo.port=*) port=${word#cgidemo.port=} ;;
    cgidemo.make_prefix=1) make_prefix=1 ;;
  esac
done
for share in $shares; do
  mkdir -p "${share#*:}"
  mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288,access=client,cache=$cache "${share%%:*}" "${share#*:}" ||
    echo "cgidemo-init: could not mount ${share%%:*} at ${share#*:}"
done
poweroff() {
  sync
  mount -o remount,ro / 2>/dev/null
  echo o >/proc/sysrq-trigger
  sleep 60
}
if [ -n "$make_prefix" ]; then
  export WINEPREFIX=/var/lib/cgidemo/wine-prefix WINEARCH=win32 WINEDEBUG=-all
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

if [ "$wine" = yes ]; then
  # The prefix, made in the guest itself (the only place its 32-bit loader runs).
  # wineboot gives up on a service that takes minutes to start, which it
  # may under software emulation on a busy machine: a second boot starts
  # afresh (the init script removes a half-made prefix).
  for attempt in 1 2; do
    boot "$out/prefix.log" "cgidemo.make_prefix=1"
    grep -q 'cgidemo-init: prefix made' "$out/prefix.log" && break
    cp "$out/prefix.log" "$out/prefix-$attempt.log"
    [ "$attempt" = 1 ] || { echo "the Wine prefix was not made (see $out/prefix-*.log)"; exit 1; }
  done
  step "Wine prefix"
fi
du -sh --apparent-size "$out/root.img" >>"$out/times"
du -sh "$out/root.img" >>"$out/times"
touch "$out/complete"
echo "$out" >&3
