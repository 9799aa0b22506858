#!/usr/bin/env bash
# machine.sh <guest> [<column>]: the guest machines' table. A guest is named
# by its Debian architecture; a row gives what image.sh and guest.sh need to
# make and boot it. With a column, prints that column; without, prints the
# row as shell assignments (image.sh and guest.sh evaluate them).
#   qemu      the qemu system emulator
#   machine   qemu's machine and processor (software emulation, TCG)
#   console   the kernel's console device
#   kernel    Debian's kernel package
#   packages  the image's packages beyond debootstrap's minbase, those of
#             another architecture as <package>:<arch>
#   foreign   yes where this machine cannot run the guest's programs
#             (another architecture): the root is then debootstrap's first
#             stage, its second stage never run (image.sh)
#   cc        the C compiler that builds the guest's agent (static)
#   wine      yes where the image holds a Wine prefix, made at its first
#             boot (/var/lib/cgidemo/wine-prefix)
#   cache     the guest's 9p cache of the shared build folder (v9fs's
#             cache=): none where this machine and the guest hand each other
#             files through it while the guest runs (a Windows run's
#             tables, here, start each program there); loose where nothing
#             here writes into it then (the Linux runs' tables run whole in
#             the guest), so that a program started many times is read
#             once (docs/guest.md)
set -euo pipefail
guest=${1:?usage: machine.sh <guest> [<column>]}
host=$(dpkg --print-architecture)
case $guest in
  amd64)
    # -cpu max without SMAP: with it, qemu 7.2's guest kernel kills every
    # 32-bit Wine process (an oops on Wine's iret).
    qemu=qemu-system-x86_64
    machine="-cpu max,-smap"
    console=ttyS0
    kernel=linux-image-amd64
    packages="wine32:i386"
    cc=x86_64-linux-gnu-gcc
    wine=yes
    cache=none
    ;;
  arm64)
    # -cpu max: the branch-target (BTI) and pointer-authentication features
    # of the processors arm64 servers have, which the kernel and the loader
    # enforce for programs marked for them. Its kernel runs 32-bit ARM
    # programs too (AArch32 at EL0, Debian's CONFIG_COMPAT): the armhf C
    # library (unpacked, without its dependencies) lets the linux-armhf run
    # go through it. pauth-impdef=on: pointers signed with qemu's own
    # algorithm, which it computes far faster than the architecture's QARMA
    # (docs/guest.md).
    qemu=qemu-system-aarch64
    machine="-M virt -cpu max,pauth-impdef=on"
    console=ttyAMA0
    kernel=linux-image-arm64
    packages="libc6:armhf"
    cc=aarch64-linux-gnu-gcc
    wine=no
    cache=loose
    ;;
  *) echo "machine.sh: no guest machine $guest (amd64 or arm64)" >&2; exit 2 ;;
esac
foreign=no
[ "$guest" = "$host" ] || foreign=yes
if [ $# -ge 2 ]; then
  eval "echo \"\${$2}\""
else
  for column in qemu machine console kernel packages foreign cc wine cache; do
    printf '%s=%q\n' "$column" "${!column}"
  done
fi
