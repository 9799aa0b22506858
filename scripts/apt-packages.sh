# Sourced by the install scripts, ./run.sh and the tests: Debian packages,
# installed only when they are missing, without starting their services.

apt_packages_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/apt-packages.sh

# installed <package> [<root folder>]: whether dpkg has it installed (on this
# machine, or in the Debian root folder given).
installed() {
  [ "$(dpkg-query ${2:+"--root=$2"} -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

# missing_packages <packages...>: those not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    installed "$p" || echo "$p"
  done
}

# install_packages <packages...>: installs them (none given: does nothing)
# without starting their services: a package's maintainer scripts start its
# daemon through invoke-rc.d or deb-systemd-invoke (apache2 would take port
# 80, rsyslog /dev/log), which first ask /usr/sbin/policy-rc.d, and one that
# exits 101 forbids it. Such a file is put there for the install only and
# removed afterwards; one that is there already is left as it is. As root.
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

# install_missing <packages...>: installs those not installed yet. As root.
install_missing() {
  local -a missing
  mapfile -t missing < <(missing_packages "$@")
  install_packages "${missing[@]}"
}

# install_packages_with_sudo <packages...>: install_packages, through sudo
# when this is not root.
install_packages_with_sudo() {
  if [ "$(id -u)" = 0 ]; then
    install_packages "$@"
  else
    sudo bash -c '. "$0" && install_packages "$@"' "$apt_packages_script" "$@"
  fi
}
