# Two network namespaces of a test's own, joined by a veth pair, to show which
# clients a server answers: the server's, at 192.0.2.1, and a client's on
# another machine as far as the server can tell, at 192.0.2.2 (a
# documentation network); each has its lo up. Needs root. Sourced by tests:
#   netns_pair      makes them, named after the test's process
#   netns_remove    removes them (does nothing when they are gone)
#   on_server <command...>, from_network <command...>
#                   runs the command in the server's or the client's
# Sets SERVER_NS and CLIENT_NS.
SERVER_NS=cgidemo-server-$$ CLIENT_NS=cgidemo-client-$$

netns_pair() {
  local ns
  for ns in "$SERVER_NS" "$CLIENT_NS"; do
    ip netns add "$ns" ||
      { echo "FAIL: cannot create network namespace $ns (needs root, or CAP_NET_ADMIN and CAP_SYS_ADMIN)" >&2; return 1; }
  done
  ip link add "cgs$$" netns "$SERVER_NS" type veth peer name "cgc$$" netns "$CLIENT_NS"
  ip -n "$SERVER_NS" addr add 192.0.2.1/24 dev "cgs$$"
  ip -n "$CLIENT_NS" addr add 192.0.2.2/24 dev "cgc$$"
  for ns in "$SERVER_NS" "$CLIENT_NS"; do ip -n "$ns" link set lo up; done
  ip -n "$SERVER_NS" link set "cgs$$" up
  ip -n "$CLIENT_NS" link set "cgc$$" up
}

netns_remove() { ip netns del "$SERVER_NS" 2>/dev/null || true; ip netns del "$CLIENT_NS" 2>/dev/null || true; }

on_server() { ip netns exec "$SERVER_NS" "$@"; }
from_network() { ip netns exec "$CLIENT_NS" "$@"; }
