# This machine's Debian release and the archive it installs from, for the
# roots made with debootstrap (tests/guest/image.sh, tests/newcomer).
# Sourced by scripts; sets
#   debian_release  the release's code name (bookworm)
#   debian_sources  one line "<URI> <suite>" for each of the release's own
#                   suites this machine's apt sources name (one-line or
#                   deb822): the release, its updates and security suites
#   debian_mirror   the URI of the release's own suite, for debootstrap
#                   (empty when the sources name none)
# debian_sources_list prints the lines of a sources.list for a root: the
# same suites, component main.

. /etc/os-release
debian_release=$VERSION_CODENAME
debian_sources=$(
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk -v r="$debian_release" '$1 == "deb" && $3 ~ "^" r "(-|$)" { print $2 " " $3 }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk -v r="$debian_release" '
      function flush() { if (uris != "" && types ~ /(^| )deb( |$)/) { n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) if (s[j] ~ "^" r "(-|$)") print u[i] " " s[j] }
        uris = ""; suites = ""; types = "" }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types) }
      /^URIs:/ { uris = $0; sub(/^URIs:[ \t]*/, "", uris) }
      /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
      END { flush() }' "$f"
  done | sort -u)
debian_mirror=$(awk -v r="$debian_release" '$2 == r { print $1; exit }' <<<"$debian_sources")

debian_sources_list() { awk '{ print "deb " $1 " " $2 " main" }' <<<"$debian_sources"; }
