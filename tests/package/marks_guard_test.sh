#!/usr/bin/env bash
# The guard of the control-flow marks fails a link whose output carries a
# mark an input lacks, naming that input and the mark, and passes a link
# whose inputs all carry the marks or are explained (see
# marks_guard/CMakeLists.txt):
#   marks_guard_test.sh <work folder> <x86_64|arm64> (cmake/Processor.cmake's names) [cmake configure arguments...]
. "$(dirname "$0")/../support/common.sh"
work=$1 arch=$2
shift 2
rm -rf "$work" && mkdir -p "$work"
cmake -S "$source_dir/tests/package/marks_guard" -B "$work" -DCMAKE_BUILD_TYPE=Release "$@" > "$work/configure.log" ||
  { cat "$work/configure.log" >&2; die "the guard's project does not configure"; }

# architecture, target, its file, and "marked" with the output's marks, or
# the line of the guard's message that names the planted input.
while IFS='|' read -r row_arch target file expected; do
  [ "$row_arch" = "$arch" ] || continue
  if cmake --build "$work" --target "$target" > "$work/$target.log" 2>&1; then
    if [[ $expected == marked* ]]; then
      readelf -n "$work/$file" | grep -qF "${expected#marked }" || fail "$target: linked without '${expected#marked }'"
    else
      fail "$target: linked, although an input lacks a mark it carries"
    fi
  elif [[ $expected == marked* ]]; then
    cat "$work/$target.log" >&2
    fail "$target: the link failed"
  else
    grep -A20 "marked_link.sh: $file is marked .*, but these inputs lack a mark:" "$work/$target.log" |
      grep -qF "$expected" || { cat "$work/$target.log" >&2; fail "$target: failed, but not naming '$expected'"; }
    [ ! -e "$work/$file" ] || fail "$target: the failed link left $file behind"
  fi
  echo "$target: $(grep -q "lack a mark" "$work/$target.log" && echo refused || echo linked)"
done <<'TABLE'
x86_64|marked_program|marked_program|marked x86 feature: IBT, SHSTK
x86_64|marked_library|libmarked_library.so|marked x86 feature: IBT, SHSTK
x86_64|program_with_unmarked|program_with_unmarked|unmarked.dir/unmarked.c.o (no IBT SHSTK)
x86_64|library_with_unmarked|liblibrary_with_unmarked.so|unmarked.dir/unmarked.c.o (no IBT SHSTK)
x86_64|program_with_ibt_only|program_with_ibt_only|ibt_only.dir/unmarked.c.o (no SHSTK)
x86_64|library_with_ibt_only|liblibrary_with_ibt_only.so|ibt_only.dir/unmarked.c.o (no SHSTK)
x86_64|program_with_shstk_only|program_with_shstk_only|shstk_only.dir/unmarked.c.o (no IBT)
x86_64|library_with_shstk_only|liblibrary_with_shstk_only.so|shstk_only.dir/unmarked.c.o (no IBT)
x86_64|program_with_unmarked_member|program_with_unmarked_member|libunmarked_archive.a(unmarked.c.o) (no IBT SHSTK)
x86_64|program_with_unmarked_twin|program_with_unmarked_twin|libtwins.a(twin.o) (no IBT SHSTK)
x86_64|program_with_unmarked_crti|program_with_unmarked_crti|crti.o (no IBT SHSTK)
x86_64|library_forced_otherwise|liblibrary_forced_otherwise.so|unmarked.dir/unmarked.c.o (no IBT SHSTK)
arm64|marked_program|marked_program|marked AArch64 feature: BTI, PAC
arm64|marked_library|libmarked_library.so|marked AArch64 feature: BTI, PAC
arm64|program_with_unmarked|program_with_unmarked|unmarked.dir/unmarked.c.o (no BTI)
arm64|library_with_unmarked|liblibrary_with_unmarked.so|unmarked.dir/unmarked.c.o (no BTI)
arm64|program_with_pac_only|program_with_pac_only|pac_only.dir/unmarked.c.o (no BTI)
arm64|library_with_pac_only|liblibrary_with_pac_only.so|pac_only.dir/unmarked.c.o (no BTI)
arm64|program_with_unmarked_member|program_with_unmarked_member|libunmarked_archive.a(unmarked.c.o) (no BTI)
arm64|program_with_unmarked_twin|program_with_unmarked_twin|libtwins.a(twin.o) (no BTI)
arm64|program_with_unmarked_crti|program_with_unmarked_crti|crti.o (no BTI)
arm64|library_forced_otherwise|liblibrary_forced_otherwise.so|unmarked.dir/unmarked.c.o (no BTI)
TABLE

finish "a link is marked only where every input carries its marks or is explained"
