#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when
# they are missing. Safe to run again: it does nothing once all are there.
set -euo pipefail
# clang-14 and libclang-rt-14-dev: the libFuzzer targets of tests/fuzz.
# dpkg-dev, file and lintian: the Debian package (cpack -G DEB) and its check;
# apache2 and curl: the tests that serve the program through Apache;
# iproute2: the network namespaces the package test puts server and client in;
# devscripts: hardening-check, which the package test checks the program and
# library with; strip-nondeterminism: sorts the Windows zips' entries
# (cmake/PackageSortZip.cmake); diffoscope-minimal: shows how two builds'
# packages differ (tests/reproducible).
# faketime: runs at a chosen moment (the dates past 2038 and 2106).
# pkg-config: the outside program built against the installed library
# (tests/library); unzip: the Windows zips unpacked (tests/windows,
# tests/package/plain_toolchain_test.sh).
# debootstrap: the minimal Debian root the newcomer tests run ./run.sh in.
# The mingw-w64 cross compilers and Wine: the Windows builds and their tests
# (tests/windows); Wine's 32-bit loader comes below.
. "$(dirname "$0")/apt-packages.sh"

install_missing cmake g++ make libgtest-dev valgrind rsyslog clang-14 libclang-rt-14-dev \
  python3 hyperfine wrk time dpkg-dev file lintian apache2 curl iproute2 devscripts \
  strip-nondeterminism diffoscope-minimal faketime debootstrap pkg-config unzip \
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine64 wine

# Wine's 32-bit loader, for the 32-bit Windows build's tests: wine32 of the
# i386 architecture, which dpkg learns of first; and libfaketime of it,
# which faketime preloads into that loader (its path names $LIB).
dpkg --print-foreign-architectures | grep -x i386 >/dev/null || dpkg --add-architecture i386
install_missing wine32:i386 libfaketime:i386

# The guest machines runs may go through (tests/guest; tests/runs.cmake
# decides at configure time which run goes through one): qemu for each
# guest's architecture, debootstrap and mkfs.ext4 for their images, kmod and
# cpio for an initramfs made here, and the C compiler of each guest's agent.
# Always installed, so the choice is made in one place.
install_missing qemu-system-x86 qemu-system-arm debootstrap e2fsprogs kmod cpio xz-utils \
  gcc-aarch64-linux-gnu libc6-dev-arm64-cross
# The arm64 and armhf builds' cross compilers (cmake/linux-arm64.cmake,
# cmake/linux-armhf.cmake), and qemu's user-mode emulators, which run their
# unit tables here (cmake/debian-cross.cmake).
install_missing g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user

# Locales the tests name: one with a decimal comma, for the tests of number
# formatting; Japanese and American English, which Wine takes a double-byte
# and a single-byte code page from, for the tests that count characters.
wanted_locales=(de_DE ja_JP en_US)
missing_locales=()
for l in "${wanted_locales[@]}"; do
  locale -a 2>/dev/null | grep -i "^$l\.utf-\?8$" >/dev/null || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  install_missing locales
  for l in "${missing_locales[@]}"; do
    sed -i "s/^# *$l.UTF-8 UTF-8/$l.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" >> /etc/locale.gen
  done
  locale-gen
fi

# The web server for the demo and the web tests, and for the tests the
# browser and its driver (--no-browser leaves those out).
"$(dirname "$0")/install-web-deps.sh" "$@"
