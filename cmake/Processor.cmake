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

# cgidemo_target(<processor variable> <triple variable> <C compiler>): the
# target the compiler builds for, as its -dumpmachine triple
# (arm-linux-gnueabihf, x86_64-w64-mingw32), and our name for that triple's
# processor; both empty for a compiler without -dumpmachine (MSVC). The
# compiler decides what the code is for, so a toolchain file that names
# only the compilers gets the same answer as one that names the processor.
function(cgidemo_target processor_variable triple_variable compiler)
  execute_process(COMMAND ${compiler} -dumpmachine OUTPUT_VARIABLE triple
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  set(processor)
  if(failed)
    set(triple)
  elseif(triple)
    string(REGEX REPLACE "-.*" "" machine "${triple}")
    cgidemo_processor(processor "${machine}")
  endif()
  set(${processor_variable} "${processor}" PARENT_SCOPE)
  set(${triple_variable} "${triple}" PARENT_SCOPE)
endfunction()

# This build's processor: its C compiler's target, or else what CMake was
# told (CMAKE_SYSTEM_PROCESSOR) with the pointer size.
cgidemo_target(CGIDEMO_PROCESSOR CGIDEMO_TARGET ${CMAKE_C_COMPILER})
if(NOT CGIDEMO_PROCESSOR)
  cgidemo_processor(CGIDEMO_PROCESSOR "${CMAKE_SYSTEM_PROCESSOR}" "${CMAKE_SIZEOF_VOID_P}")
endif()
