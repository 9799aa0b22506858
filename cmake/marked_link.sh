#!/usr/bin/env bash
# The link launcher of the Linux builds that force the CET marks (see
# cmake/Hardening.cmake, cet_marked):
#   marked_link.sh <readelf> <ar> <explained inputs> <link command...>
# runs the link command. Where the command forces a mark (-z ibt, -z shstk),
# the linker sets it whatever its inputs say, so this then asks the linker
# for every object and archive member it loaded (-t -t) and fails the link,
# removing its output, when one of them lacks the forced mark in its
# property note, unless it is one of the explained inputs: a comma-separated
# list of file names (Scrt1.o) and archive members (libc_nonshared.a:atexit.oS).
set -uo pipefail
readelf=$1 ar=$2 explained=",$3,"
shift 3

forced=()
output=
previous=
for arg in "$@"; do
  [[ $arg =~ (^|,)-z,ibt(,|$) ]] && forced+=(IBT)
  [[ $arg =~ (^|,)-z,shstk(,|$) ]] && forced+=(SHSTK)
  [ "$previous" = -o ] && output=$arg
  previous=$arg
done
[ ${#forced[@]} -eq 0 ] && exec "$@"

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$@" -Wl,-t,-t > "$work/inputs" || { cat "$work/inputs"; exit 1; }

# The objects the linker loaded, each with the name the explained list uses:
# archive members (written "(archive)member") extracted, one folder per
# archive; other inputs kept when they are relocatable objects (not shared
# libraries, linker scripts or whole archives, which carry no code of the
# output). A few processes in all, not some per input: a link loads dozens.
declare -A name_of shown_of members_of
candidates=()
while IFS= read -r input; do
  if [[ $input =~ ^\((.*)\)(.*)$ ]]; then
    members_of[${BASH_REMATCH[1]}]+="${BASH_REMATCH[2]}"$'\n'
  else
    magic=
    IFS= read -r -n 7 magic < "$input" 2>/dev/null
    [ "$magic" = '!<arch>' ] || candidates+=("$input")
  fi
done < <(sort -u "$work/inputs")
objects=()
if [ ${#candidates[@]} -gt 0 ]; then
  while IFS= read -r object; do
    objects+=("$object")
    name_of[$object]=${object##*/}
    shown_of[$object]=$object
  done < <("$readelf" -h "${candidates[@]}" 2>/dev/null |
           awk -v file="${candidates[0]}" '/^File: / { file = substr($0, 7) } /Type: *REL / { print file }')
fi
count=0
for archive in "${!members_of[@]}"; do
  folder="$work/archive$((count += 1))"
  mkdir "$folder"
  mapfile -t list < <(printf '%s' "${members_of[$archive]}")
  [[ $archive == /* ]] || archive="$PWD/$archive"
  (cd "$folder" && "$ar" x "$archive" "${list[@]}") || exit 1
  for member in "${list[@]}"; do
    objects+=("$folder/$member")
    name_of[$folder/$member]="${archive##*/}:$member"
    shown_of[$folder/$member]="$archive($member)"
  done
done

# The objects whose x86 feature property lacks a forced mark (readelf heads
# each file's notes with its name when given more than one).
unmarked=()
while IFS= read -r object; do
  [[ $explained == *",${name_of[$object]},"* ]] && continue
  unmarked+=("${shown_of[$object]}")
done < <("$readelf" -n "${objects[@]}" |
         awk -v file="$([ ${#objects[@]} -eq 1 ] && echo "${objects[0]}")" -v forced="${forced[*]}" '
           function report() { if (file != "" && !marked) print file }
           BEGIN { n = split(forced, marks, " ") }
           /^File: / { report(); file = substr($0, 7); marked = 0; next }
           /x86 feature: / {
             features = ", " substr($0, index($0, "x86 feature: ") + 13) ","
             marked = 1
             for (i = 1; i <= n; i++) if (index(features, ", " marks[i] ",") == 0) marked = 0
           }
           END { report() }')

if [ ${#unmarked[@]} -gt 0 ]; then
  echo "marked_link.sh: the link forces the marks ${forced[*]}, but these inputs lack them:" >&2
  printf '  %s\n' "${unmarked[@]}" >&2
  [ -n "$output" ] && rm -f "$output"
  exit 1
fi
