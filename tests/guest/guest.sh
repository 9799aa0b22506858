#!/usr/bin/env bash
# guest.sh start|stop <guest> <state folder> <build folder> [<wine_session.exe>]
# A guest machine a run goes through (tests/runs.cmake, GUEST; machine.sh
# gives its qemu and console): qemu under software emulation, booted once
# for a whole test run, from the image image.sh made (its root through a
# snapshot, so the cached image never changes), with the build folder shared
# at its own path (9p). Commands run in it through guest_run_<guest> (see
# guest_run.c), which the build puts beside guest_agent_<guest> in
# <build folder>/tests/guest.
# start: boots it (at most CGIDEMO_GUEST_BOOT_TIMEOUT seconds, 300 unless
# set), waits until its agent answers, sets its clock to this machine's, and,
# given <wine_session.exe>, starts a persistent Wine server and Wine's
# services in the image's Wine prefix, kept up by that program. The state folder gets the
# agent's port (port), qemu's process (qemu.pid), the guest's console
# (console.log) and a temporary folder the guest sees too (tmp).
# stop: shuts the guest down, killing qemu when it does not end in time.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
action=$1 guest=$2 state=$3 build=${4:-}
eval "$("$here/machine.sh" "$guest")"
prefix=/var/lib/cgidemo/wine-prefix
wine_env=(env -i HOME=/root PATH=/usr/bin:/bin WINEPREFIX=$prefix WINEDEBUG=-all)
guest_port=7000
run() { "$build/tests/guest/guest_run_$guest" --state "$state" "$@"; }

stop() {
  local pid
  pid=$(cat "$state/qemu.pid" 2>/dev/null) || return 0
  if kill -0 "$pid" 2>/dev/null; then
    # The agent gets no answer back: the guest powers off under it.
    run --timeout 20 /bin/sh -c \
      "[ ! -x /usr/lib/wine/wineserver ] || WINEPREFIX=$prefix /usr/lib/wine/wineserver --kill; sync; echo o >/proc/sysrq-trigger" \
      </dev/null >/dev/null 2>&1 || true
    for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
    if kill -0 "$pid" 2>/dev/null; then
      echo "the guest did not power off in 30 s: killing qemu ($pid)"
      kill "$pid"
    fi
  fi
  rm -f "$state/qemu.pid" "$state/port"
}

case $action in
  start)
    [ -d "$build" ] || { echo "no build folder $build"; exit 1; }
    agent=$build/tests/guest/guest_agent_$guest
    [ -x "$agent" ] || { echo "no $agent: build the target guest_agent_$guest"; exit 1; }
    session=${5:-}
    image=$("$here/image.sh" "$guest" --print)
    [ -f "$image/complete" ] || { echo "no guest image in $image: run $here/image.sh $guest"; exit 1; }
    mkdir -p "$state"
    state=$(cd "$state" && pwd)
    build=$(cd "$build" && pwd)
    stop
    rm -rf "$state/tmp"
    mkdir -p "$state/tmp"
    # A free port on this machine for the agent's forwarded one.
    port=$("$here/../../scripts/free-port.py")
    shares=(-virtfs "local,path=$build,mount_tag=build,security_model=passthrough,id=build")
    append="cgidemo.cache=$cache cgidemo.share=build:$build"
    case "$state/" in
      "$build/"*) ;;
      *) shares+=(-virtfs "local,path=$state,mount_tag=state,security_model=passthrough,id=state")
         append+=" cgidemo.share=state:$state" ;;
    esac
    rm -f "$state/console.log"
    started=$SECONDS
    # shellcheck disable=SC2086
    "$qemu" -nodefaults -no-user-config -display none -daemonize -pidfile "$state/qemu.pid" \
      -accel tcg,thread=multi,tb-size=1024 $machine -smp 2 -m 4G \
      -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
      -append "root=/dev/vda rw console=$console quiet panic=-1 net.ifnames=0 init=/usr/local/sbin/cgidemo-init $append cgidemo.agent=$agent cgidemo.port=$guest_port" \
      -drive "file=$image/root.img,format=raw,if=virtio,snapshot=on,cache=unsafe" \
      "${shares[@]}" \
      -netdev "user,id=net,restrict=on,hostfwd=tcp:127.0.0.1:$port-10.0.2.15:$guest_port" \
      -device virtio-net-pci,netdev=net \
      -serial "file:$state/console.log" -monitor none
    echo "$port" >"$state/port"
    pid=$(cat "$state/qemu.pid")
    limit=${CGIDEMO_GUEST_BOOT_TIMEOUT:-300}
    until run --timeout 10 /bin/true </dev/null >/dev/null 2>&1; do
      if ! kill -0 "$pid" 2>/dev/null; then
        echo "the guest stopped while booting; its console:"
        tail -40 "$state/console.log"
        exit 1
      fi
      if [ $((SECONDS - started)) -ge "$limit" ]; then
        echo "the guest's agent did not answer within $limit s; its console:"
        tail -40 "$state/console.log"
        stop
        exit 1
      fi
      sleep 0.5
    done
    echo "guest booted in $((SECONDS - started)) s (image $image, agent on 127.0.0.1:$port)"
    # The clock as here; no access times: a run at a clock past 2038
    # (clock_at) would leave them on every file it reads, and a
    # 32-bit program's stat() fails on those (EOVERFLOW), Wine's among them.
    run /bin/sh -c 'date -u -s "@$1" >/dev/null && for m in / /tmp /dev/shm /run; do mount -o remount,noatime $m; done' \
      sh "$(date +%s.%N)" </dev/null
    # The locales the tests name (install-deps.sh makes them here), which
    # Wine takes its code pages from: this machine's archive, the same glibc
    # release as the guest's, copied into the guest's root (a snapshot).
    cp /usr/lib/locale/locale-archive "$state/locale-archive"
    run /bin/sh -c 'mkdir -p /usr/lib/locale && cp "$1" /usr/lib/locale/locale-archive' sh "$state/locale-archive" \
      </dev/null
    [ -n "$session" ] || exit 0
    started=$SECONDS
    # The server and the services run as long as the guest; their output goes
    # nowhere, or the agent would wait for it.
    script='/usr/lib/wine/wineserver --persistent </dev/null >/dev/null 2>&1
      /usr/lib/wine/wine wineboot </dev/null >/tmp/wineboot.log 2>&1 || { cat /tmp/wineboot.log; exit 1; }
      [ -z "$1" ] || /usr/lib/wine/wine "$1" 86400 </dev/null >/dev/null 2>&1 &'
    if ! run "${wine_env[@]}" /bin/sh -c "$script" sh "$session" </dev/null; then
      echo "Wine's server and services did not start in the guest's prefix $prefix"
      exit 1
    fi
    echo "Wine started in $((SECONDS - started)) s"
    ;;
  stop)
    [ -d "$state" ] || exit 0
    stop
    ;;
  *)
    echo "usage: guest.sh start|stop <guest> <state folder> <build folder> [<wine_session.exe>]"
    exit 2
    ;;
esac
