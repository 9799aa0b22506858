#!/usr/bin/env bash
# Two builds of this source give the same packages, byte for byte: the
# Debian package and, with "windows", the 32-bit and 64-bit zips. The source
# (the files git tracks or would, as they are in the working tree) is copied into two
# folders of different names and depths, and each copy is built in release
# mode and packaged, the second after the first and under another umask,
# both with SOURCE_DATE_EPOCH unset as a user's build has it. Where a
# package differs, diffoscope shows how.
#   reproducible_test.sh <work folder> [windows]
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/tests/support/source_tree.sh"
work=$1 windows=${2:-}
rm -rf "$work" && mkdir -p "$work"
unset SOURCE_DATE_EPOCH

# copy <folder>: the source into <folder>/source.
copy() { copy_source "$1/source"; }

# build <folder> <umask>: the copy in <folder>/source, built in
# <folder>/source/build*, its packages in <folder>/packages.
build() {
  local folder=$1 mask=$2 src=$1/source
  mkdir -p "$folder/packages"
  (
    umask "$mask"
    cd "$src"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCGIDEMO_BUILD_FIXTURES=OFF
    cmake --build build -j2
    (cd build && cpack -G DEB -B "$folder/packages")
    if [ "$windows" = windows ]; then
      for arch in x86_64 i686; do
        cmake -S . -B "build-$arch" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-$arch.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCGIDEMO_BUILD_FIXTURES=OFF
        cmake --build "build-$arch" -j2
        (cd "build-$arch" && cpack -G ZIP -B "$folder/packages")
      done
    fi
  ) > "$folder/build.log" 2>&1 || { tail -n 40 "$folder/build.log" >&2; die "the build in $folder failed"; }
}

first=$work/first
second=$work/the-second-build/elsewhere
# Both copies first: the builds are of the same source, however long they take.
copy "$first"
copy "$second"
echo "building in $first"
build "$first" 022
echo "building in $second, later, with umask 077"
build "$second" 077

packages=("cgidemo_*.deb")
[ "$windows" = windows ] && packages+=("cgidemo-*-win32.zip" "cgidemo-*-win64.zip")
for pattern in "${packages[@]}"; do
  a=$(compgen -G "$first/packages/$pattern" | head -n 1) || true
  b=$(compgen -G "$second/packages/$pattern" | head -n 1) || true
  [ -n "$a" ] && [ -n "$b" ] || { fail "no package $pattern from both builds"; continue; }
  if cmp -s "$a" "$b"; then
    echo "same: $(basename "$a") ($(sha256sum < "$a" | cut -d' ' -f1))"
  else
    fail "$(basename "$a") differs between the two builds"
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress --text - "$a" "$b" | head -n 200 >&2 || true
    else
      echo "(diffoscope, Debian package diffoscope-minimal, would show how)" >&2
    fi
  fi
done
finish "two builds, in two folders at two times, gave the same packages"
