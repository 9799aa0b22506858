# The processor a build is for, under one name whatever CMake was told:
# CMAKE_SYSTEM_PROCESSOR is a cross build's toolchain file's word, and for a
# native build the kernel's (uname -m), which the compiler need not share.
# Included by cmake/Hardening.cmake, so every build that is hardened has it.
#   x86_64   x86_64, AMD64, amd64, x64
#   x86      i386 to i686, x86
#   arm64    aarch64, arm64, ARM64
#   arm      arm, armv6l, armv7l, armv8l and the like (32-bit ARM)
# Any other name is kept as it is, and gets none of the per-processor code.

# cgidemo_processor(<variable> <name> [<pointer size>]): our name for a
# processor name. With the pointer size, a 32-bit build on a 64-bit kernel
# (32-bit Raspberry Pi OS has an arm64 kernel, whose uname says aarch64)
# gets the 32-bit name.
function(cgidemo_processor variable name)
  if(name MATCHES "^(x86_64|AMD64|amd64|x64)$")
    set(ours x86_64)
  elseif(name MATCHES "^(i[3-6]86|x86|X86)$")
    set(ours x86)
  elseif(name MATCHES "^(aarch64|arm64|ARM64)$")
    set(ours arm64)
  elseif(name MATCHES "^arm")
    set(ours arm)
  else()
    set(ours ${name})
  endif()
  if(ARGC GREATER 2 AND "${ARGV2}" EQUAL 4)
    if(ours STREQUAL "x86_64")
      set(ours x86)
    elseif(ours STREQUAL "arm64")
      set(ours arm)
    endif()
  endif()
  set(${variable} ${ours} PARENT_SCOPE)
endfunction()

# This build's processor.
cgidemo_processor(CGIDEMO_PROCESSOR "${CMAKE_SYSTEM_PROCESSOR}" "${CMAKE_SIZEOF_VOID_P}")
