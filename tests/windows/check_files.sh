#!/usr/bin/env bash
# check_files.sh <folder> <file> <objdump> "<entries>" <fixtures folder>
# The program and the DLL in folder are both 32-bit (PE32, i386) or both
# 64-bit (PE32+, x86-64) Windows files, as objdump reads them, with ASLR
# (64-bit: with high-entropy addresses) and DEP and no time stamp, with the
# stack protector's and fortify's checks linked in, that import Windows 7's
# known DLLs only (the compiler's runtimes, libssp included, are linked in)
# and no function newer than the oldest Windows README.txt promises, and the DLL
# exports exactly its entries under their plain names (LibVersion, not
# _LibVersion@0), and the program has its message table. The entries come
# from the list the build exports (QUENMARK_ENTRIES in quenmark/CMakeLists.txt), separated by
# spaces. The stand-in DLLs the tests run against export some of them, under
# the same plain names.
. "$(dirname "$0")/../support/common.sh"
folder=$1 file=$2 objdump=$3 entries=$4 fixtures=$5

# Functions newer than Windows 7 and Server 2008 R2, the oldest Windows
# packaging/windows/README.txt promises, with the version that brought each
# (the Requirements of its page in Microsoft's Win32 API reference,
# learn.microsoft.com/windows/win32/api). A static import of one keeps the
# loader from starting the program there at all: no page and no log entry.
# Such a function is looked up at run time (GetProcAddress), as the DLL
# search's SetDefaultDllDirectories is (platform/dynamic_library).
newer_functions=(
  # libloaderapi.h: Windows 8 and Server 2012; on 7 and 2008 R2 only with
  # update KB2533623.
  SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory
  # sysinfoapi.h: Windows 8 and Server 2012.
  GetSystemTimePreciseAsFileTime
  # processthreadsapi.h: Windows 8 and Server 2012.
  GetCurrentThreadStackLimits SetProcessMitigationPolicy GetProcessMitigationPolicy
  # fileapi.h: Windows 8 and Server 2012.
  CreateFile2
  # processthreadsapi.h: Windows 10 1607 and Server 2016.
  SetThreadDescription GetThreadDescription
)

# The DLLs Windows 7 always loads from System32, whatever the search order:
# its known DLLs, the values of the registry key HKLM\System\
# CurrentControlSet\Control\Session Manager\KnownDLLs (as read on a
# 64-bit Windows 7 by github.com/tq5124/autorunForWindow, its
# py/output/knownDlls.js), lower case, and ntdll, which every process has
# loaded before its first import. A DLL the program or the library imports
# that is none of these would be searched for along PATH too on a Windows
# without KB2533623, whose fallback search (platform/dynamic_library)
# narrows only the library's own load. Windows 7 is the oldest Windows
# packaging/windows/README.txt promises; the four DLLs imported today
# (kernel32, advapi32, oleaut32, msvcrt) are known on Windows 10 as well
# (its 64-bit list in github.com/lucasg/Dependencies, issue 113).
known_dlls=(
  advapi32 clbcatq comdlg32 difxapi gdi32 iertutil imagehlp imm32 kernel32 lpk msctf msvcrt normaliz nsi ole32
  oleaut32 psapi rpcrt4 sechost setupapi shell32 shlwapi urlmon user32 usp10 wininet wldap32 ws2_32 ntdll
)

# 32-bit or 64-bit, from the program itself: objdump's file format.
case $("$objdump" -f "$folder/cgidemo.exe" 2>/dev/null | sed -n 's/.*file format //p') in
  pei-i386) bits=32 format='PE32 executable' machine='Intel 80386' ;;
  pei-x86-64) bits=64 format='PE32+ executable' machine='x86-64' ;;
  *) die "$folder/cgidemo.exe is no Windows program objdump knows as pei-i386 or pei-x86-64" ;;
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
  [ $bits = 64 ] && marks="$marks HIGH_ENTROPY_VA"
  for mark in $marks; do
    grep -Eq "^\s+$mark\$" <<<"$headers" || fail "$f lacks $mark"
  done
  grep -Eq '^Time/Date\s+Thu Jan  1 00:00:00 1970$' <<<"$headers" || fail "$f has a link time stamped in"
  imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
  echo "$f imports:" $imports
  for dll in $imports; do
    [[ " ${known_dlls[*]} " == *" ${dll%.dll} "* ]] ||
      fail "$f imports $dll, which is no known DLL of Windows 7: it could be loaded from a folder on PATH"
  done
  # The functions imported, by name: the lines "<address> <hint> <name>"
  # under each DLL Name of the import tables.
  functions=$(sed -n '/^\s*DLL Name: /,/^\s*$/s/^\s*[0-9a-f]\+\s\+[0-9]\+\s\+\([A-Za-z_][A-Za-z0-9_@]*\)$/\1/p' \
    <<<"$headers" | sort -u)
  echo "$f imports" $(wc -l <<<"$functions") "functions:" $functions
  [ -n "$functions" ] || fail "$f: no imported function read from its import tables"
  for newer in "${newer_functions[@]}"; do
    if grep -qx "$newer" <<<"$functions"; then
      fail "$f imports $newer, which Windows 7 and Server 2008 R2 may lack"
    fi
  done
  # The stack protector and fortify: calls from the compiled code to
  # libssp's __stack_chk_fail (a canary found overwritten) and to its
  # checked copies (__memcpy_chk and the like, names ending in _chk), linked
  # in from libssp. objdump names the targets, and the functions they are
  # called from, from the files' symbol tables; calls within libssp itself
  # (its __stack_chk_fail_local calls __stack_chk_fail) do not count.
  calls=$("$objdump" -d "$folder/$f" | awk '
    /^[0-9a-f]+ <.*>:$/ { caller = substr($2, 2, length($2) - 3) }
    /call +[0-9a-f]+ <[^>]+>$/ { target = $NF; gsub(/[<>]/, "", target); print caller, target }' |
    grep -Ev '^_{0,3}(stack_chk_fail_local|chk_fail|[a-z]+_chk) ' | cut -d' ' -f2)
  canaries=$(grep -cx '_\{0,1\}__stack_chk_fail' <<<"$calls" || true)
  fortified=$(grep -Ex '_{0,1}__[a-z]+_chk' <<<"$calls" | sort | uniq -c | tr -s ' ' | tr '\n' ',' || true)
  echo "$f: $canaries calls to __stack_chk_fail, fortify's checked calls:${fortified:- none}"
  [ "$canaries" -gt 0 ] || fail "$f has no stack protector: no call to __stack_chk_fail"
  [ -n "$fortified" ] || fail "$f has no fortify: no call to a checked function (__memcpy_chk and the like)"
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
finish "$bits-bit: file types, marks, the stack protector and fortify, imports, exports and the message table as expected"
