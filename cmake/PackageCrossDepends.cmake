# Run by CPack on the staged tree of a cross build (an arm64 package made on
# an amd64 machine), where dpkg-shlibdeps cannot work out the dependencies:
# the target's C library is not installed as a Debian package of its
# architecture, only as the cross compiler's copy. The dependency on libc6
# is at the newest symbol version the binaries ask for, which is what
# dpkg-shlibdeps derives from libc6's symbols file. Where the program takes
# the shared C++ runtime (arm64; elsewhere it is linked in, see
# cmake/Hardening.cmake), the package depends on libstdc++6 and libgcc-s1 at
# the GCC release of the cross compiler's runtime it was linked against (a
# later one keeps every symbol version; dpkg-shlibdeps, from their symbols
# files, may ask for an earlier one).
set(newest 0)
set(runtime_depends)
foreach(file usr/lib/cgi-bin/cgidemo ${CPACK_CGIDEMO_PRIVATE_DIR}/libquenmark.so)
  execute_process(COMMAND ${CPACK_CGIDEMO_READELF} -VW -d ${CPACK_TEMPORARY_DIRECTORY}/${file}
                  OUTPUT_VARIABLE versions COMMAND_ERROR_IS_FATAL ANY)
  foreach(pair "libstdc++.so.6:libstdc++6" "libgcc_s.so.1:libgcc-s1")
    string(REGEX REPLACE ":.*" "" soname "${pair}")
    string(REGEX REPLACE ".*:" "" package "${pair}")
    string(FIND "${versions}" "Shared library: [${soname}]" at)
    if(NOT at EQUAL -1)
      list(APPEND runtime_depends "${package} (>= ${CPACK_CGIDEMO_CXX_RUNTIME_VERSION})")
    endif()
  endforeach()
  string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" names "${versions}")
  foreach(name ${names})
    string(REPLACE "Name: GLIBC_" "" version "${name}")
    if(version VERSION_GREATER newest)
      set(newest ${version})
    endif()
  endforeach()
endforeach()
if(newest STREQUAL "0")
  message(FATAL_ERROR "The staged binaries ask for no version of the C library")
endif()
list(REMOVE_DUPLICATES runtime_depends)
list(PREPEND runtime_depends "libc6 (>= ${newest})")
list(JOIN runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
