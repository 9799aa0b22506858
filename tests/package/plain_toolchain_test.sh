#!/usr/bin/env bash
# plain_toolchain_test.sh <source> <work> <version> <run>:<system>:<C compiler>:<C++ compiler>...
# For each cross build given, a packager's own toolchain file that names only
# the system and that build's compilers configures the program, and its
# package takes its ecosystem's name for the compiler's target, worked out
# here apart from the build: a Windows zip cgidemo-<version>-win64.zip for a
# compiler of 64-bit pointers, -win32.zip for 32-bit ones (built and packed);
# a Linux .deb of the Debian architecture dpkg-architecture gives the
# compiler's triple (configured only: each build's own run packs it).
set -euo pipefail
source=$1 work=$2 version=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
failed=0

plain_toolchain() {  # <file> <system> <C compiler> <C++ compiler>
  printf 'set(CMAKE_SYSTEM_NAME %s)\nset(CMAKE_C_COMPILER %s)\nset(CMAKE_CXX_COMPILER %s)\n' "$2" "$3" "$4" > "$1"
}

for spec in "$@"; do
  IFS=: read -r run system cc cxx <<<"$spec"
  build=$work/$run
  plain_toolchain "$work/$run.cmake" "$system" "$cc" "$cxx"
  case $system in
    Windows)
      pointer=$("$cc" -dM -E -x c /dev/null | sed -n 's/^#define __SIZEOF_POINTER__ //p')
      case $pointer in
        8) suffix=win64 ;;
        4) suffix=win32 ;;
        *) echo "FAIL: $cc gives pointers of '$pointer' bytes"; failed=1; continue ;;
      esac
      cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$work/$run.cmake" -DBUILD_TESTING=OFF >"$build.log" 2>&1 &&
        cmake --build "$build" >>"$build.log" 2>&1 &&
        (cd "$build" && cpack -G ZIP >>"$build.log" 2>&1) || { cat "$build.log"; echo "FAIL: the $run build"; failed=1; continue; }
      zip=$build/cgidemo-$version-$suffix.zip
      # The listing is read whole: grep -q would stop reading at the first
      # match, and under pipefail unzip's SIGPIPE would fail the check.
      if [ -f "$zip" ] && unzip -l "$zip" | grep ' cgidemo\.exe$' >/dev/null; then
        echo "ok: $run's $cc with a plain toolchain file gives $(basename "$zip")"
      else
        echo "FAIL: no $zip with cgidemo.exe; the $run build made: $(cd "$build" && ls ./*.zip 2>/dev/null)"
        failed=1
      fi
      ;;
    Linux)
      triple=$("$cc" -dumpmachine)
      expected=$(dpkg-architecture -t "$triple" -qDEB_HOST_ARCH 2>/dev/null)
      if cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$work/$run.cmake" -DBUILD_TESTING=OFF >"$build.log" 2>&1; then
        arch=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
        if [ -n "$expected" ] && [ "$arch" = "$expected" ]; then
          echo "ok: $run's $cc ($triple) with a plain toolchain file packs for Debian's $expected"
        else
          echo "FAIL: the $run build ($triple) packs for '$arch', dpkg-architecture says '$expected'"
          failed=1
        fi
      else
        cat "$build.log"; echo "FAIL: configuring the $run build"; failed=1
      fi
      ;;
    *) echo "FAIL: $run: no check for the system '$system'"; failed=1 ;;
  esac
done
exit $failed
