#!/usr/bin/env bash
# in_root.sh <root> [NAME=VALUE...] <command...>: runs the command in the
# root folder as root, with an environment of only PATH, HOME, LANG and the
# NAME=VALUE given.
# It runs in mount and pid namespaces of its own, chrooted into the root: its
# own /proc, a /dev of the few device files a program needs (not the
# machine's: a daemon in the root cannot take /dev/log), and the machine's
# network, through which the root's apt reaches the archive. When the
# command ends, or this script is killed with SIGKILL (it becomes unshare,
# which holds off TERM and INT while it waits), every process started in it
# ends too, and its mounts go with the namespace.
set -euo pipefail
root=$1
shift
exec unshare --mount --pid --fork --kill-child -- /bin/bash -c '
  set -e
  root=$1
  shift
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=755 dev "$root/dev"
  for n in null zero full random urandom tty; do
    touch "$root/dev/$n"
    mount --bind "/dev/$n" "$root/dev/$n"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mount -t tmpfs tmpfs "$root/dev/shm"
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 "$@"' in_root "$root" "$@"
