#!/bin/sh
# Stands in, in a newcomer root, for invoke-rc.d and deb-systemd-invoke, the
# tools through which a package's maintainer scripts start, stop and restart
# its services (root_session.sh puts it in their place). It asks
# /usr/sbin/policy-rc.d <service> <action> as they do, and instead of acting
# it appends the request and the verdict to /var/log/service-requests:
#   <tool> <service> <actions>: allowed|denied (policy-rc.d <exit status>|none)
# The verdict follows the real tools (invoke-rc.d(8), README.policy-rc.d of
# init-system-helpers, deb-systemd-invoke's source):
#  - no policy-rc.d: allowed, as on a booted machine;
#  - invoke-rc.d: allowed on 0 and 104, and on 1 and 105 ("behaviour
#    undefined", taken as allowed); on 106 the fallback actions the policy
#    prints are allowed instead (denied with --no-fallback); 101 denies
#    unless --force; any other status denies;
#  - deb-systemd-invoke: 101 for any of its units denies them all; any other
#    status allows.
# What else the real tools check (runlevel links, enabled units, the native
# systemd units that invoke-rc.d --skip-systemd-native leaves to
# deb-systemd-invoke) is left out: that can only count more requests as
# allowed, never fewer.
log=/var/log/service-requests
policy=/usr/sbin/policy-rc.d
tool=${0##*/}

# ask <service> <action>: sets status to policy-rc.d's exit status (none
# when there is no policy-rc.d) and fallback to the first line it printed.
ask() {
  status=none fallback=
  if [ -x "$policy" ]; then
    fallback=$("$policy" "$1" "$2")
    status=$?
    fallback=$(printf '%s\n' "$fallback" | head -n 1)
  fi
}
record() { echo "$tool $1 $2: $3 (policy-rc.d $status)" >> "$log"; }

case $tool in
  invoke-rc.d)
    force= query= nofallback=
    while [ $# -gt 0 ]; do
      case $1 in
        --force) force=1 ;;
        --query) query=1 ;;
        --no-fallback) nofallback=1 ;;
        --*) ;; # --quiet, --try-anyway, --disclose-deny, --skip-systemd-native
        *) break ;;
      esac
      shift
    done
    [ $# -ge 2 ] || { echo "invoke-rc.d: syntax error: missing required parameter" >&2; exit 103; }
    service=$1 action=$2
    ask "$service" "$action"
    case $status in
      none | 0 | 104 | 1 | 105) verdict=allowed ;;
      101) verdict=denied; [ -z "$force" ] || verdict=allowed ;;
      106)
        if [ -n "$nofallback" ] && [ -z "$force" ]; then
          verdict=denied
        else
          verdict=allowed
          [ -n "$force" ] || action=$fallback
        fi ;;
      *) verdict=denied ;;
    esac
    if [ -n "$query" ]; then
      [ "$verdict" = allowed ] && exit 104 || exit 101
    fi
    record "$service" "$action" "$verdict"
    ;;
  deb-systemd-invoke)
    case ${1:-} in --user | --system) shift ;; esac
    [ $# -ge 2 ] || { echo "Syntax: $0 <action> <unit file> [<unit file> ...]" >&2; exit 1; }
    action=$1
    shift
    verdict=allowed
    for unit in "$@"; do
      ask "$unit" "$action"
      [ "$status" != 101 ] || { verdict=denied; break; }
    done
    for unit in "$@"; do record "$unit" "$action" "$verdict"; done
    ;;
  *) echo "service_request_recorder.sh: installed as $tool, not invoke-rc.d or deb-systemd-invoke" >&2; exit 2 ;;
esac
exit 0
