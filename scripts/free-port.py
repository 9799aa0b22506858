#!/usr/bin/env python3
"""Prints a TCP port on 127.0.0.1 that nothing listens on now: the one the
kernel picks for a bind to port 0. Another process may take it before the
caller binds it, so a caller that can tries again with another.

Used by scripts/lighttpd.sh and the tests; a command rather than a shell
function, so that it also runs inside a network namespace (ip netns exec)."""
import socket

with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    print(s.getsockname()[1])
