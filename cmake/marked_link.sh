#!/usr/bin/env bash
# The link launcher of the Linux builds whose program and library carry the
# control-flow marks (see cmake/Hardening.cmake, control_flow_marked):
#   marked_link.sh <readelf> <explained inputs> <link command...>
# runs the link command, asking the linker for every object and archive
# member it loads (-t -t). When the output then carries a mark in its
# property note (x86: IBT, SHSTK; arm64: BTI, PAC), every relocatable input
# must carry that mark too, each mark on its own, unless it is one of the
# explained inputs: a comma-separated list of files (/…/Scrt1.o) and archive
# members (/…/libc_nonshared.a(atexit.oS)), named by the full path the
# compiler gives (gcc -print-file-name). Otherwise the link fails and its
# output is removed.
#
# The output's note is read, not the command's options: the linker sets a
# mark an input lacks only when told to (-z ibt, -z shstk, -z force-bti,
# whether through -Wl, -Xlinker or a response file), and whatever way it was
# told, the output shows the result. An output without a mark claims nothing
# and is not checked.
set -uo pipefail
readelf=$1 explained=$2
shift 2

# The output file (-o file or -ofile; the linker's default otherwise).
output=a.out
previous=
for arg in "$@"; do
  if [ "$previous" = -o ]; then output=$arg; elif [[ $arg == -o?* ]]; then output=${arg#-o}; fi
  previous=$arg
done

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$@" -Wl,-t,-t > "$work/inputs" || exit

# marks_of [name]: "file<TAB>marks" for each file in readelf -n's listing
# (marks empty where it has none), in the order listed; readelf heads each
# file with its name ("archive(member)" for an archive's members) except a
# lone object, which is given its name here.
marks_of() {
  awk -v file="${1:-}" '
    function flush() { if (file != "") print file "\t" features }
    /^File: / { flush(); file = substr($0, 7); features = ""; next }
    /(x86|AArch64) feature: / { features = $0; sub(/.*(x86|AArch64) feature: /, "", features) }
    END { flush() }'
}
marks=$("$readelf" -n "$output" 2>/dev/null | marks_of "$output" | cut -f2)
if [ -z "$marks" ]; then
  [ -f "$output" ] || { echo "marked_link.sh: the link wrote no $output" >&2; exit 1; }
  exit 0
fi

# The inputs: relocatable objects (not shared libraries or linker scripts,
# which add no code of the output's own) and archives with the names of the
# members loaded from each ("(archive)member" in the linker's list). An
# archive may hold several members of one name, and the list does not say
# which was loaded, so every member of a loaded name is checked: readelf
# reads an archive's members one by one, naming each "archive(member)". A
# few processes in all, not some per input: a link loads dozens.
declare -A loaded
files=() archives=()
while IFS= read -r input; do
  if [[ $input =~ ^\((.*)\)(.*)$ ]]; then
    [ -n "${loaded[${BASH_REMATCH[1]}]:-}" ] || archives+=("${BASH_REMATCH[1]}")
    loaded[${BASH_REMATCH[1]}]+="/${BASH_REMATCH[2]}/"
  else
    magic=
    IFS= read -r -n 7 magic < "$input" 2>/dev/null
    [ "$magic" = '!<arch>' ] || files+=("$input")
  fi
done < <(sort -u "$work/inputs")
objects=()
if [ ${#files[@]} -gt 0 ]; then
  mapfile -t objects < <("$readelf" -h "${files[@]}" 2>/dev/null |
    awk -v file="${files[0]}" '/^File: / { file = substr($0, 7) } /Type: *REL / { print file }')
fi
# Every object and every member of a loaded name, with its marks; none
# would mean the list above was misread.
{
  { [ ${#objects[@]} -eq 0 ] ||
      "$readelf" -n "${objects[@]}" | marks_of "$([ ${#objects[@]} -eq 1 ] && echo "${objects[0]}")"; } &&
    { [ ${#archives[@]} -eq 0 ] || "$readelf" -n "${archives[@]}" | marks_of; }
} > "$work/listing" && [ -s "$work/listing" ] ||
  { echo "marked_link.sh: cannot read the property notes of the inputs of $output" >&2; rm -f "$output"; exit 1; }
# Explained inputs compared by real path: a copy elsewhere, or a file of the
# same name in another folder, is not the one explained.
declare -A is_explained real_of
real_path() { [ -n "${real_of[$1]:-}" ] || real_of[$1]=$(realpath -m "$1"); real=${real_of[$1]}; }
IFS=, read -ra list <<<"$explained"
for item in "${list[@]}"; do
  if [[ $item =~ ^(.*)\((.*)\)$ ]]; then real_path "${BASH_REMATCH[1]}"; real+="(${BASH_REMATCH[2]})"; else real_path "$item"; fi
  is_explained[$real]=1
done

unmarked=()
IFS=', ' read -ra required <<<"$marks"
while IFS=$'\t' read -r file features; do
  # Archive members by their archive's name as the linker gave it; only
  # members of a loaded name count.
  if [[ $file =~ ^(.*)\(([^()]*)\)$ ]] && [ -n "${loaded[${BASH_REMATCH[1]}]+set}" ]; then
    [[ ${loaded[${BASH_REMATCH[1]}]} == *"/${BASH_REMATCH[2]}/"* ]] || continue
    member=${BASH_REMATCH[2]}
    real_path "${BASH_REMATCH[1]}"
    real+="($member)"
  else
    real_path "$file"
  fi
  [ -n "${is_explained[$real]:-}" ] && continue
  lacking=()
  for mark in "${required[@]}"; do
    [[ ", $features," == *", $mark,"* ]] || lacking+=("$mark")
  done
  [ ${#lacking[@]} -eq 0 ] || unmarked+=("$file (no ${lacking[*]})")
done < "$work/listing"

if [ ${#unmarked[@]} -gt 0 ]; then
  echo "marked_link.sh: $output is marked $marks, but these inputs lack a mark:" >&2
  printf '  %s\n' "${unmarked[@]}" | sort >&2
  rm -f "$output"
  exit 1
fi
