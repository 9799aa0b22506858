#!/usr/bin/env bash
# check_files.sh win32|win64 <folder> <file> <objdump> "<entries>" <fixtures folder>
# The program and the DLL in folder are 32-bit (PE32) or 64-bit (PE32+)
# Windows files with ASLR and DEP and no time stamp, that import system DLLs
# only (the compiler's runtimes, libssp included, are linked in), and the
# DLL exports exactly its entries under their plain names (LibVersion, not
# _LibVersion@0), and the program has its message table. The entries come
# from the list the build exports (QUENMARK_ENTRIES in quenmark/CMakeLists.txt), separated by
# spaces. The stand-in DLLs the tests run against export some of them, under
# the same plain names.
. "$(dirname "$0")/../support/common.sh"
arch=$1 folder=$2 file=$3 objdump=$4 entries=$5 fixtures=$6

case $arch in
  win32) format='PE32 executable' machine='Intel 80386' ;;
  win64) format='PE32+ executable' machine='x86-64' ;;
  *) die "check_files.sh: win32 or win64, not $arch" ;;
esac
for f in cgidemo.exe quenmark.dll; do
  [ -f "$folder/$f" ] || { fail "$folder/$f missing"; continue; }
  type=$("$file" -b "$folder/$f")
  echo "$f: $type"
  [[ $type == "$format"*"$machine"* ]] || fail "$f is not a $format for $machine"
  # ASLR (64-bit: with high-entropy addresses), DEP, and no link time
  # stamped in (cmake/Hardening.cmake).
  headers=$("$objdump" -p "$folder/$f")
  marks="DYNAMIC_BASE NX_COMPAT"
  [ "$arch" = x64 ] && marks="$marks HIGH_ENTROPY_VA"
  for mark in $marks; do
    grep -Eq "^\s+$mark\$" <<<"$headers" || fail "$f lacks $mark"
  done
  grep -Eq '^Time/Date\s+Thu Jan  1 00:00:00 1970$' <<<"$headers" || fail "$f has a link time stamped in"
  imports=$("$objdump" -p "$folder/$f" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  echo "$f imports:" $imports
  for dll in $imports; do
    case $dll in
      kernel32.dll | advapi32.dll | oleaut32.dll | msvcrt.dll | api-ms-win-crt-*.dll | ucrtbase.dll) ;;
      *) fail "$f imports $dll, which is not a system DLL" ;;
    esac
  done
done

# The program carries the event log's message table (resource type 11), so
# it can be its event source's message file.
headers=$("$objdump" -p "$folder/cgidemo.exe")
grep -Eq '^[0-9a-f]+ {3}Entry: ID: 0x00000b,' <<<"$headers" || fail "cgidemo.exe has no message table"

exported() {
  "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p' |
    sort | tr '\n' ' '
}
exports=$(exported "$folder/quenmark.dll")
echo "quenmark.dll exports: $exports"
expected=$(printf '%s\n' $entries | sort | tr '\n' ' ')
[ -n "$entries" ] || fail "no entries given"
[ "$exports" = "$expected" ] || fail "quenmark.dll exports [$exports], expected [$expected]"

checked=0
while IFS= read -r -d '' dll; do
  [ "$("$file" -b "$dll")" = ASCII\ text ] && continue  # the fixture that is no library
  checked=$((checked + 1))
  for name in $(exported "$dll"); do
    [[ " $expected" == *" $name "* ]] || fail "$dll exports $name, which is no plain entry name"
  done
done < <(find "$fixtures" -name quenmark.dll -print0)
echo "stand-in DLLs checked: $checked"
[ $checked -gt 0 ] || fail "no stand-in DLLs in $fixtures"
finish "$arch: file types, imports, exports and the message table as expected"
