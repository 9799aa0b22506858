# Sourced by the install scripts: Debian packages, installed only when they
# are missing.

# installed <package>: whether dpkg has it installed.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# install_packages <packages...>: installs them (none given: does nothing)
# without starting their services: a package's maintainer scripts start its
# daemon through invoke-rc.d (apache2 would take port 80, rsyslog /dev/log),
# which first asks /usr/sbin/policy-rc.d, and one that exits 101 forbids it.
# Such a file is put there for the install only and removed afterwards; one
# that is there already is left as it is.
install_packages() {
  [ $# -gt 0 ] || return 0
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  (
    policy=/usr/sbin/policy-rc.d
    if [ ! -e "$policy" ] && [ ! -L "$policy" ]; then
      trap 'rm -f "$policy"' EXIT
      trap 'exit 130' INT TERM HUP
      printf '#!/bin/sh\n# No service starts while scripts/apt-packages.sh installs.\nexit 101\n' > "$policy"
      chmod 755 "$policy"
    fi
    apt-get install -y -q --no-install-recommends "$@"
  )
}

# install_missing <packages...>: installs those not installed yet.
install_missing() {
  local missing=() p
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
  install_packages "${missing[@]}"
}
