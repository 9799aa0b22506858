#!/usr/bin/env bash
# Two builds of this source give the same packages, byte for byte: the Linux
# build's Debian package and each cross build's package named after it, as
# <build>:<cpack generator> (linux-arm64:DEB, windows-x64:ZIP), from its
# configure, build and package presets <build>. The source (the files git tracks or
# would, as they are in the working tree) is copied into two folders of
# different names and depths, and each copy is built in release mode and
# packaged, the second after the first and under another umask, both with
# SOURCE_DATE_EPOCH unset as a user's build has it; each copy is a git
# checkout of one commit, the same in both. The second copy's Linux
# package is built with the README's own commands for checking a package
# (its block after "build that commit yourself and compare", between the
# git clone and the cmp), as they stand, and so is the zip of the Windows
# build docs/hardening.md's commands for rebuilding a zip name. Where a
# package differs, diffoscope shows how.
#   reproducible_test.sh <work folder> [<build>:<generator>...]
. "$(dirname "$0")/../support/common.sh"
. "$source_dir/tests/support/source_tree.sh"
work=$1
shift
rm -rf "$work" && mkdir -p "$work"
unset SOURCE_DATE_EPOCH

# copy <folder>: the source into <folder>/source, made a git checkout of
# its own, as the README's git clone gives one: a single commit of the copy,
# by the same author at the same time in both (the packages' time stamp is
# then that commit's, cmake/PackageDate.cmake), the time of this source's
# last commit.
commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date -u +%s)
copy() {
  copy_source "$1/source"
  (cd "$1/source" && git init -q && git add -A &&
    GIT_AUTHOR_DATE="@$commit_time +0000" GIT_COMMITTER_DATE="@$commit_time +0000" \
      git -c user.name=cgidemo -c user.email=cgidemo@localhost -c commit.gpgsign=false commit -q -m source) ||
    die "the copy in $1/source is no git checkout"
}

# The builds and their package generators; the Linux build here has no
# toolchain file.
builds=(linux)
declare -A generator=([linux]=DEB)
for cross in "$@"; do
  builds+=("${cross%%:*}")
  generator[${cross%%:*}]=${cross#*:}
done

# The README's commands that build the Debian package to compare.
readme_commands=$(awk '/build that commit yourself and compare/ { found = 1 }
  found && /^    git clone / { inblock = 1; next }
  inblock && /^    cmp / { exit }
  inblock { print substr($0, 5) }' "$source_dir/README.md")
grep -q '^cmake ' <<<"$readme_commands" && grep -q 'cpack -G DEB' <<<"$readme_commands" ||
  die "no commands between the README's git clone and cmp that build and package: '$readme_commands'"

# docs/hardening.md's commands that rebuild a Windows zip to compare: the
# build they name (its --preset) and the zip their cmp compares.
zip_block=$(awk '/^To rebuild a Windows zip of a commit/ { found = 1 }
  found && /^    / { print substr($0, 5); inblock = 1; next }
  inblock { exit }' "$source_dir/docs/hardening.md")
zip_commands=$(grep -v '^cmp ' <<<"$zip_block") || true
zip_build=$(sed -n 's/^cmake --preset \([^ ]*\) .*/\1/p' <<<"$zip_commands")
zip_file=$(sed -n 's/^cmp \([^ ]*\) .*/\1/p' <<<"$zip_block")
[ -n "$zip_build" ] && [ -n "$zip_file" ] && grep -q 'cpack --preset' <<<"$zip_commands" ||
  die "no commands in docs/hardening.md that rebuild and compare a Windows zip: '$zip_block'"

# build <folder> <umask> [readme]: the copy in <folder>/source, the Linux
# build in <folder>/source/build-linux, each cross build in its preset's
# folder <folder>/source/build/<build>, its packages in <folder>/packages/<build>;
# with "readme", the Linux build made by the README's commands, in build/,
# and the Windows build docs/hardening.md names by its commands.
build() {
  local folder=$1 mask=$2 way=${3:-} src=$1/source name toolchain
  (
    umask "$mask"
    cd "$src"
    for name in "${builds[@]}"; do
      mkdir -p "$folder/packages/$name"
      if [ "$name" = linux ] && [ "$way" = readme ]; then
        printf '%s\n' "$readme_commands"
        CMAKE_BUILD_PARALLEL_LEVEL=2 bash -euc "$readme_commands"
        mv build/cgidemo_*.deb "$folder/packages/$name/"
        continue
      fi
      if [ "$name" = "$zip_build" ] && [ "$way" = readme ]; then
        printf '%s\n' "$zip_commands"
        CMAKE_BUILD_PARALLEL_LEVEL=2 bash -euc "$zip_commands"
        mv "$zip_file" "$folder/packages/$name/"
        continue
      fi
      if [ "$name" = linux ]; then
        cmake -S . -B "build-$name" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCGIDEMO_BUILD_FIXTURES=OFF
        cmake --build "build-$name" -j2
        (cd "build-$name" && cpack -G "${generator[$name]}" -B "$folder/packages/$name")
      else
        # A cross build by its presets, as docs/hardening.md has a user
        # rebuild a zip (in build/<build>/).
        cmake --preset "$name"
        cmake --build --preset "$name" -j2
        cpack --preset "$name" -B "$folder/packages/$name"
      fi
    done
  ) > "$folder/build.log" 2>&1 &
  # Waited for, not tested with ||, which would turn off set -e inside.
  wait $! || { tail -n 40 "$folder/build.log" >&2; die "the build in $folder failed"; }
}

first=$work/first
second=$work/the-second-build/elsewhere
# Both copies first: the builds are of the same source, however long they take.
copy "$first"
copy "$second"
echo "building in $first"
build "$first" 022
echo "building in $second, later, with umask 077, the Linux package by the README's commands and $zip_build's zip by docs/hardening.md's"
build "$second" 077 readme

# Each build's package (its name as its ecosystem has it), from both.
for name in "${builds[@]}"; do
  a=$(find "$first/packages/$name" -maxdepth 1 -type f -name 'cgidemo*' | head -n 1)
  b=$(compgen -G "$second/packages/$name/$(basename "${a:-none}")" | head -n 1) || true
  [ -n "$a" ] && [ -n "$b" ] || { fail "no package of the build $name from both builds"; continue; }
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
