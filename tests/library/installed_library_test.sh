#!/usr/bin/env bash
# The library as another program uses it: installed with cmake --install
# into a folder of the test's own, a small C program outside the source tree
# (outside_program.c) is built against the installed header, found through
# pkg-config, and linked to the installed library alone; it calls every entry,
# checks the answers and releases every result, under valgrind with a full
# leak check. What it wrote through WriteLn must arrive in order. The
# installed tree is what the documents list.
#   installed_library_test.sh <build folder> <version> <C compiler> <work folder>
. "$(dirname "$0")/../support/common.sh"
build=$1 version=$2 cc=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log" >&2; exit 1; }

# The installed files are those the README's "Deploying by hand" and
# docs/library.md list after their "cmake --install build --prefix
# /usr/local", no more and no fewer (their x86_64-linux-gnu read as this
# compiler's multiarch folder).
multiarch=$("$cc" -print-multiarch)
listed=$(for doc in README.md docs/library.md; do
  awk '/^    cmake --install build --prefix \/usr\/local$/ { found = 1; next }
       found && /^    \/usr\/local\// { print $1; listing = 1; next }
       listing && !/^    / { exit }' "$source_dir/$doc"
done | sed "s|^/usr/local/|/|; s|/x86_64-linux-gnu/|/$multiarch/|" | sort -u)
[ -n "$listed" ] || die "no installed files listed after the README's or docs/library.md's cmake --install"
installed=$(cd "$prefix" && find . \( -type f -o -type l \) -printf '/%P\n' | sort)
[ "$listed" = "$installed" ] ||
  fail "cmake --install lays out other files than the README and docs/library.md list: $(diff <(echo "$listed") <(echo "$installed") | grep '^[<>]' | tr '\n' ' ')"
pc=$(find "$prefix" -name quenmark.pc)
[ -n "$pc" ] || die "cmake --install wrote no quenmark.pc"
installed_library=$(dirname "$(dirname "$pc")")/cgidemo/libquenmark.so
# Only the installed tree: no other .pc folder, and the sources copied away.
export PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR=$(dirname "$pc")
pkg-config --exists quenmark || die "pkg-config does not find quenmark in $(dirname "$pc")"
[ "$(pkg-config --modversion quenmark)" = "$version" ] || fail "quenmark.pc's version is not $version"
cp "$source_dir/tests/library/outside_program.c" "$work/"
cflags=$(pkg-config --cflags quenmark) libs=$(pkg-config --libs quenmark)
echo "cflags: $cflags"
echo "libs: $libs"
for flag in $cflags $libs; do
  case $flag in
    -I* | -L*) [[ ${flag:2} == "$prefix"/* ]] || fail "pkg-config gives a folder outside the installed tree: $flag" ;;
  esac
done
(cd "$work" && "$cc" -std=c11 -Wall -Wextra -Werror $cflags outside_program.c $libs -o outside_program) ||
  die "the outside program does not build against the installed library"

# The library's SONAME carries no version (docs/library.md), so the program
# needs libquenmark.so by that name.
soname=$(readelf -d "$installed_library" | sed -n 's/.*(SONAME).*\[\(.*\)\]$/\1/p')
[ "$soname" = libquenmark.so ] || fail "the installed library's SONAME is '$soname', not libquenmark.so"
readelf -d "$work/outside_program" | grep -F '(NEEDED)' | grep -F '[libquenmark.so]' >/dev/null ||
  fail "the outside program does not need libquenmark.so: $(readelf -d "$work/outside_program" | grep -F '(NEEDED)')"

# It finds the installed library by itself (the RUNPATH quenmark.pc gives).
library=$(env -u LD_LIBRARY_PATH ldd "$work/outside_program" | awk '$1 == "libquenmark.so" { print $3 }')
[ "$library" = "$installed_library" ] ||
  fail "the outside program loads libquenmark.so from '${library}', not the installed one"

printf 'hello world' > "$work/input"
if ! env -u LD_LIBRARY_PATH valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=all \
       --errors-for-leak-kinds=all "$work/outside_program" "${version/./}" \
       < "$work/input" > "$work/output" 2> "$work/valgrind.log"; then
  cat "$work/valgrind.log" >&2
  fail "the outside program failed, or valgrind found errors or leaks (above)"
fi
printf 'first line\nlast line\n' | cmp -s - "$work/output" ||
  fail "the outside program's WriteLn lines differ: $(od -c "$work/output" | head -n 5)"

finish "an outside program built against the installed header and library got every entry's answer, valgrind-clean"
