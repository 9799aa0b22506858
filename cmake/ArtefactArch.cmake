# cgidemo_artefact_arch(<variable> <C compiler>): the name a build's
# artefacts take in their ecosystem, worked out from the target the compiler
# builds for (its -dumpmachine triple and processor, cmake/Processor.cmake),
# so that any toolchain file that names the compilers gives the right one:
#   Windows  the zip's suffix, Windows' own name for the architecture:
#            win64 for x86-64, win32 for x86
#   Linux    the Debian architecture of the .deb, by dpkg-architecture's own
#            table (x86_64-linux-gnu amd64, aarch64-linux-gnu arm64,
#            arm-linux-gnueabihf armhf)
# A compiler with no -dumpmachine (MSVC) builds for this configure's target:
# the pointer size tells win64 from win32. Empty when nothing applies.
function(cgidemo_artefact_arch variable compiler)
  cgidemo_target(processor triple ${compiler})
  set(arch)
  if(NOT triple)
    if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(arch win64)
    elseif(WIN32)
      set(arch win32)
    endif()
  elseif(triple MATCHES "-(mingw32|windows)")
    if(processor STREQUAL "x86_64")
      set(arch win64)
    elseif(processor STREQUAL "x86")
      set(arch win32)
    endif()
  else()
    execute_process(COMMAND dpkg-architecture -t ${triple} -qDEB_HOST_ARCH OUTPUT_VARIABLE arch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(${variable} ${arch} PARENT_SCOPE)
endfunction()
