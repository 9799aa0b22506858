#!/usr/bin/env bash
# The guard of the forced CET marks fails a link with an unmarked input and
# passes one without (see marks_guard/CMakeLists.txt):
#   marks_guard_test.sh <work folder> [cmake configure arguments...]
. "$(dirname "$0")/../support/common.sh"
work=$1
shift
rm -rf "$work" && mkdir -p "$work"
cmake -S "$source_dir/tests/package/marks_guard" -B "$work" -DCMAKE_BUILD_TYPE=Release "$@" > "$work/configure.log" ||
  { cat "$work/configure.log" >&2; die "the guard's project does not configure"; }

# target, file, whether its link passes
while read -r target file passes; do
  if cmake --build "$work" --target "$target" > "$work/$target.log" 2>&1; then
    [ "$passes" = yes ] || fail "$target: linked, although an unmarked object went into it"
    readelf -n "$work/$file" | grep -q 'x86 feature: IBT, SHSTK' || fail "$target: linked without the marks"
  else
    [ "$passes" = no ] || { cat "$work/$target.log" >&2; fail "$target: the link failed"; continue; }
    grep -A3 'marked_link.sh: the link forces the marks IBT SHSTK, but these inputs lack them:' "$work/$target.log" |
      grep -q 'unmarked.c.o' || { cat "$work/$target.log" >&2; fail "$target: failed, but not naming the unmarked object"; }
    [ ! -e "$work/$file" ] || fail "$target: the failed link left $file behind"
  fi
  echo "$target: $(grep -q "lack them" "$work/$target.log" && echo refused || echo linked)"
done <<'TABLE'
marked_program  marked_program        yes
marked_library  libmarked_library.so  yes
planted_program planted_program       no
planted_library libplanted_library.so no
planted_member  planted_member        no
TABLE

finish "the marks are forced only where every input has them or is explained"
