#!/usr/bin/env bash
# plain_toolchain_test.sh <source> <work> <version>: a packager's own toolchain
# file, which names only the system and the compilers, configures and builds
# the program, and its package takes its ecosystem's name for the compiler's
# target: the Windows zips cgidemo-<version>-win64.zip and -win32.zip (both
# built and packed), the arm64 and armhf .debs' architectures (configured
# only: each build's own run packs it).
set -euo pipefail
source=$1 work=$2 version=$3
rm -rf "$work"
mkdir -p "$work"
failed=0

plain_toolchain() {  # <file> <system> <C compiler> <C++ compiler>
  printf 'set(CMAKE_SYSTEM_NAME %s)\nset(CMAKE_C_COMPILER %s)\nset(CMAKE_CXX_COMPILER %s)\n' "$2" "$3" "$4" > "$1"
}

for target in x86_64-w64-mingw32:win64 i686-w64-mingw32:win32; do
  triple=${target%%:*} suffix=${target#*:}
  build=$work/$suffix
  plain_toolchain "$work/$suffix.cmake" Windows "$triple-gcc" "$triple-g++"
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$work/$suffix.cmake" -DBUILD_TESTING=OFF >"$build.log" 2>&1 &&
    cmake --build "$build" >>"$build.log" 2>&1 &&
    (cd "$build" && cpack -G ZIP >>"$build.log" 2>&1) || { cat "$build.log"; echo "FAIL: the $suffix build"; failed=1; continue; }
  zip=$build/cgidemo-$version-$suffix.zip
  # The listing is read whole: grep -q would stop reading at the first match,
  # and under pipefail unzip's SIGPIPE would fail the check.
  if [ -f "$zip" ] && unzip -l "$zip" | grep ' cgidemo\.exe$' >/dev/null; then
    echo "ok: $triple with a plain toolchain file gives $(basename "$zip")"
  else
    echo "FAIL: no $zip with cgidemo.exe; the build made: $(cd "$build" && ls ./*.zip 2>/dev/null)"
    failed=1
  fi
done

# The Linux cross builds: configured only, each checked for the Debian
# architecture its package takes from the compiler's target.
for target in aarch64-linux-gnu:arm64 arm-linux-gnueabihf:armhf; do
  triple=${target%%:*} expected=${target#*:}
  build=$work/$expected
  plain_toolchain "$work/$expected.cmake" Linux "$triple-gcc" "$triple-g++"
  if cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$work/$expected.cmake" -DBUILD_TESTING=OFF >"$build.log" 2>&1; then
    arch=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
    if [ "$arch" = "$expected" ]; then
      echo "ok: $triple with a plain toolchain file packs for Debian's $expected"
    else
      echo "FAIL: the $triple build's package architecture is '$arch', not $expected"
      failed=1
    fi
  else
    cat "$build.log"; echo "FAIL: configuring the $triple build"; failed=1
  fi
done
exit $failed
