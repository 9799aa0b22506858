# Sourced by the install scripts: Debian packages, installed only when they
# are missing.

# installed <package>: whether dpkg has it installed.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# install_packages <packages...>: installs them (none given: does nothing).
install_packages() {
  [ $# -gt 0 ] || return 0
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "$@"
}

# install_missing <packages...>: installs those not installed yet.
install_missing() {
  local missing=() p
  for p in "$@"; do
    installed "$p" || missing+=("$p")
  done
  install_packages "${missing[@]}"
}
